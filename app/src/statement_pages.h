// 加班费明细单 on A4 pages, as the PDF, the printer and the preview draw it.
// The statement (statement::Statement) is laid out once: its rows walked top
// to bottom and broken into pages where they fall, every text measured,
// wrapped and placed; each page is then painted from what was placed, on any
// device.
//
// A page, in tenths of a point (1/720 inch; A4 is 5953 × 8419):
//
//   - the first page opens with the title, the period, the name and employer
//     lines, the working schedule and the moment it was made; the others
//     with a running line of the title and the period;
//   - the table, its column titles repeated at the top of every page: a
//     month's heading, its entries, its subtotals and total; the period's
//     totals; a row never splits, a heading never ends a page;
//   - under the table the totals in words, the entries whose category does
//     not fit their day, the notes, the lines of law and the digest;
//   - with the charts asked for, they follow on pages of their own;
//   - on every page the footer: page, the moment made and the digest.
//
// Texts are set in AR PL UMing (a Song face) and headings in WenQuanYi Micro
// Hei, both embedded in a PDF, whose text can then be selected and searched.
#pragma once

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "chart_painting.h"
#include "statement/charts.h"
#include "statement/statement.h"

class QPainter;
class QPrinter;

namespace app {

// Lengths on a page: tenths of a point.
inline constexpr double kPageUnitsPerInch = 720;
inline constexpr double kPageWidth = 5952.76;   // 210 mm
inline constexpr double kPageHeight = 8418.90;  // 297 mm

class StatementPages {
 public:
  // Lays out `statement`, and `charts` after it where given.
  explicit StatementPages(const statement::Statement& statement,
                          std::optional<statement::Charts> charts = std::nullopt);

  [[nodiscard]] int PageCount() const { return static_cast<int>(pages_.size()); }

  // Paints page `index` (0 for the first) with `painter`, whose coordinates
  // are page units from the page's top left corner.
  void Paint(QPainter& painter, int index) const;

  // The faces: body text, headings, the title.
  enum class Face : uint8_t { Body, Heading, Title, Small, Bold };

 private:
  struct Text {
    QPointF at;  // the left end of the baseline
    QString text;
    Face face;
    QRgb colour;
  };
  struct Fill {
    QRectF rect;
    QRgb colour;
  };
  struct Rule {
    QLineF line;
    double width;
    QRgb colour;
  };
  struct Chart {
    QRectF rect;
    ChartKind kind;
  };
  struct Page {
    std::vector<Fill> fills;
    std::vector<Rule> rules;
    std::vector<Text> texts;
    std::vector<Chart> charts;
  };
  class Layout;

  std::vector<Page> pages_;
  std::optional<statement::Charts> charts_;
};

// The pages as a PDF at `path`, its document title `title`; and on a
// printer (app/statement_output.h).
[[nodiscard]] bool WritePagesPdf(const QString& path, const StatementPages& pages,
                                 const QString& title);
[[nodiscard]] bool PrintPages(QPrinter& printer, const StatementPages& pages);

}  // namespace app
