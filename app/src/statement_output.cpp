#include "app/statement_output.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>

#include "durable_output.h"
#include "qt_text.h"
#include "statement_pages.h"

namespace app {
namespace {

const QString kCreator = QStringLiteral("VandrelQuorvin");

QString DocumentTitle(const statement::Statement& statement) {
  return ToQString(statement.title) + QStringLiteral(" ") + ToQString(statement.period);
}

}  // namespace

bool WritePagesPdf(const QString& path, const StatementPages& pages, const QString& title) {
  return WriteDurably(path, [&](QIODevice& file) {
    QPdfWriter writer(&file);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    // A device pixel is a page unit: a tenth of a point.
    writer.setResolution(static_cast<int>(kPageUnitsPerInch));
    writer.setTitle(title);
    writer.setCreator(kCreator);
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    for (int i = 0; i < pages.PageCount(); ++i) {
      if (i > 0 && !writer.newPage()) return false;
      pages.Paint(painter, i);
    }
    return painter.end();
  });
}

bool PrintPages(QPrinter& printer, const StatementPages& pages) {
  printer.setFullPage(true);
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  // The pages fill an A4 sheet; a smaller one gets them scaled down to fit,
  // centred across.
  const QRectF paper = printer.pageLayout().fullRect(QPageLayout::Point);
  const double fit =
      std::min({1.0, paper.width() * 10 / kPageWidth, paper.height() * 10 / kPageHeight});
  const double scale = fit * printer.resolution() / kPageUnitsPerInch;
  const double across =
      (paper.width() * 10 - kPageWidth * fit) / 2 * printer.resolution() / kPageUnitsPerInch;
  int first = 0;
  int last = pages.PageCount() - 1;
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    first = std::max(first, printer.fromPage() - 1);
    last = std::min(last, printer.toPage() > 0 ? printer.toPage() - 1 : last);
  }
  // Copies the printer does not make itself are printed one after another.
  const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
  bool firstPage = true;
  for (int copy = 0; copy < copies; ++copy) {
    for (int i = first; i <= last; ++i) {
      if (!firstPage && !printer.newPage()) return false;
      firstPage = false;
      painter.save();
      painter.translate(std::max(0.0, across), 0);
      painter.scale(scale, scale);
      pages.Paint(painter, i);
      painter.restore();
    }
  }
  return painter.end();
}

bool WriteStatementPdf(const QString& path, const statement::Statement& statement,
                       const std::optional<statement::Charts>& charts) {
  const StatementPages pages(statement, charts);
  return WritePagesPdf(path, pages, DocumentTitle(statement));
}

bool PrintStatement(QPrinter& printer, const statement::Statement& statement,
                    const std::optional<statement::Charts>& charts) {
  const StatementPages pages(statement, charts);
  return PrintPages(printer, pages);
}

}  // namespace app
