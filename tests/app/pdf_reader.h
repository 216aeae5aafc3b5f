// A PDF read back by the outside tools of poppler-utils, as any reader of it
// would: its text (pdftotext), its fonts (pdffonts) and a page as a picture
// (pdftoppm).
#pragma once

#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace testing_app {

// What a tool printed; empty where it failed.
inline QString ToolOutput(const QString& program, const QStringList& arguments) {
  QProcess tool;
  tool.start(program, arguments);
  if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit ||
      tool.exitCode() != 0) {
    return QString();
  }
  return QString::fromUtf8(tool.readAllStandardOutput());
}

// The text of each page, in reading order, or laid out as on the page
// (`layout`: the cells of a table's row on one line).
inline QStringList PdfPages(const QString& path, bool layout = true) {
  QStringList arguments;
  if (layout) arguments << QStringLiteral("-layout");
  arguments << QStringLiteral("-enc") << QStringLiteral("UTF-8") << path << QStringLiteral("-");
  QStringList pages = ToolOutput(QStringLiteral(PDFTOTEXT_PROGRAM), arguments).split(u'\f');
  // pdftotext ends every page, the last one too, with a form feed.
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

inline QString PdfText(const QString& path, bool layout = true) {
  return PdfPages(path, layout).join(u'\n');
}

// The lines of pdffonts after its two heading lines: one per font.
inline QStringList PdfFonts(const QString& path) {
  QStringList lines = ToolOutput(QStringLiteral(PDFFONTS_PROGRAM), {path}).split(u'\n');
  lines.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
  return lines.mid(2);
}

// Page `page` (1 for the first) rendered at `dpi` by pdftoppm into `png`.
inline QImage PdfPageImage(const QString& path, int page, int dpi, const QString& png) {
  QString stem = png;
  stem.chop(4);  // pdftoppm adds ".png"
  ToolOutput(QStringLiteral(PDFTOPPM_PROGRAM),
             {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
              QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
              QString::number(page), QStringLiteral("-singlefile"), path, stem});
  return QImage(png);
}

}  // namespace testing_app
