#include "statement_pages.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QStringList>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <utility>

#include "qt_text.h"

namespace app {
namespace {

using statement::Column;
using statement::RowKind;

constexpr double kLeft = 400;
constexpr double kRight = kPageWidth - 400;
constexpr double kContentWidth = kRight - kLeft;
constexpr double kTop = 520;
// Where the content ends, and the footer's rule and baseline.
constexpr double kBottom = kPageHeight - 600;
constexpr double kFooterRule = kPageHeight - 470;
constexpr double kFooterBaseline = kPageHeight - 360;
constexpr double kRunningBaseline = 380;

// A table cell's room around its text.
constexpr double kCellPadX = 32;
constexpr double kCellPadY = 20;
// A wrapping column is never narrower than this (about three characters).
constexpr double kNarrowest = 240 + 2 * kCellPadX;

// The charts on paper: drawn as on the screen, this wide in their own
// pixels, scaled to the page's width.
constexpr int kChartPixels = 720;
constexpr double kChartHeight = 2250;

const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kMutedText = qRgb(90, 90, 96);
const QRgb kMarkedText = qRgb(170, 0, 0);
const QRgb kHeadFill = qRgb(230, 230, 238);
const QRgb kMonthFill = qRgb(240, 240, 245);
const QRgb kMarkedFill = qRgb(253, 232, 230);
const QRgb kTotalFill = qRgb(246, 246, 249);
const QRgb kThinRule = qRgb(205, 205, 212);
const QRgb kRule = qRgb(60, 60, 66);

const QStringList& SongFaces() {
  static const QStringList faces = {
      QStringLiteral("AR PL UMing CN"), QStringLiteral("WenQuanYi Zen Hei"),
      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Serif CJK SC")};
  return faces;
}

const QStringList& HeiFaces() {
  static const QStringList faces = {
      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei"),
      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("AR PL UMing CN")};
  return faces;
}

// A face for paper: outlines, unhinted, so that what is measured once is
// what any device draws.
QFont PaperFont(const QStringList& families, int units) {
  QFont font(families.front());
  font.setFamilies(families);
  font.setPixelSize(units);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::PreferOutline);
  return font;
}

const QFont& FaceFont(StatementPages::Face face) {
  using Face = StatementPages::Face;
  static const std::array<QFont, 5> fonts = {
      PaperFont(SongFaces(), 80),  // Body: 8 pt
      PaperFont(HeiFaces(), 84),   // Heading
      PaperFont(HeiFaces(), 170),  // Title: 17 pt
      PaperFont(SongFaces(), 68),  // Small
      PaperFont(HeiFaces(), 80),   // Bold: the totals
  };
  switch (face) {
    case Face::Body:
      return fonts[0];
    case Face::Heading:
      return fonts[1];
    case Face::Title:
      return fonts[2];
    case Face::Small:
      return fonts[3];
    case Face::Bold:
      break;
  }
  return fonts[4];
}

ChartFaces PaperChartFaces() {
  return {PaperFont(SongFaces(), 12), PaperFont(HeiFaces(), 13)};
}

constexpr size_t Index(Column c) {
  return static_cast<size_t>(c);
}

}  // namespace

// Places everything on pages, top to bottom.
class StatementPages::Layout {
 public:
  Layout(const statement::Statement& s, const std::optional<statement::Charts>& charts,
         std::vector<Page>& pages)
      : s_(s), pages_(pages) {
    for (size_t f = 0; f < metrics_.size(); ++f) {
      metrics_[f].emplace(FaceFont(static_cast<Face>(f)));
    }
    NewPage();
    Heading();
    Table();
    Under();
    if (charts) Charts(*charts);
    Footers();
  }

 private:
  const QFontMetricsF& Metrics(Face face) const { return *metrics_[static_cast<size_t>(face)]; }

  double Width(Face face, const QString& text) {
    QHash<QString, double>& cache = widthCache_[static_cast<size_t>(face)];
    if (const auto it = cache.constFind(text); it != cache.constEnd()) return *it;
    const double width = Metrics(face).horizontalAdvance(text);
    cache.insert(text, width);
    return width;
  }

  double LineHeight(Face face) const {
    const QFontMetricsF& m = Metrics(face);
    return std::max(m.height(), FaceFont(face).pixelSize() * 1.3);
  }
  // From a line's top to its baseline.
  double Baseline(Face face) const {
    const QFontMetricsF& m = Metrics(face);
    return (LineHeight(face) - m.height()) / 2 + m.ascent();
  }

  // The lines of `text` in `width`, broken where Chinese text may break.
  QStringList Wrap(Face face, const QString& text, double width) {
    if (text.isEmpty() || Width(face, text) <= width) return {text};
    QStringList lines;
    QTextLayout layout(text, FaceFont(face));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
  }

  Page& Current() { return pages_.back(); }

  void Put(Face face, QPointF at, const QString& text, QRgb colour = kBlack) {
    Current().texts.push_back({at, text, face, colour});
  }
  void PutRule(double y, double width, QRgb colour, double from = kLeft, double to = kRight) {
    Current().rules.push_back({QLineF(from, y, to, y), width, colour});
  }

  void NewPage() {
    pages_.emplace_back();
    y_ = kTop;
    if (pages_.size() > 1) {
      Put(Face::Small, {kLeft, kRunningBaseline},
          ToQString(s_.title) + QStringLiteral("　") + ToQString(s_.period), kMutedText);
    }
    if (inTable_) ColumnTitles();
  }

  // Room for `height` more on this page, or a new one.
  void Need(double height) {
    if (y_ + height > kBottom && y_ > kTop + 1) NewPage();
  }

  // One paragraph, wrapped, placed line by line after `before` of space; a
  // line that does not fit starts a new page.
  void Paragraph(Face face, const QString& text, QRgb colour = kBlack, double indent = 0,
                 double before = 0) {
    const QStringList lines = Wrap(face, text, kContentWidth - indent);
    const double height = LineHeight(face);
    Need(before + height);
    y_ += before;
    for (const QString& line : lines) {
      Need(height);
      Put(face, {kLeft + indent, y_ + Baseline(face)}, line, colour);
      y_ += height;
    }
  }

  // A title with the first line of what follows it on the same page.
  void BlockTitle(const QString& title) {
    Need(160 + LineHeight(Face::Heading) + 2 * LineHeight(Face::Body));
    Paragraph(Face::Heading, title, kBlack, 0, 160);
    y_ += 20;
  }

  // ---- The first page's heading ---------------------------------------------
  void Heading() {
    const QString title = ToQString(s_.title);
    const double width = Width(Face::Title, title);
    Put(Face::Title, {kLeft + (kContentWidth - width) / 2, y_ + Baseline(Face::Title)}, title);
    y_ += LineHeight(Face::Title) + 60;
    QString names = ToQString(s_.nameLine);
    if (!s_.employerLine.empty()) {
      if (!names.isEmpty()) names += QStringLiteral("　　");
      names += ToQString(s_.employerLine);
    }
    for (const QString& line :
         {ToQString(s_.period), names, ToQString(s_.scheduleLine), ToQString(s_.madeLine)}) {
      if (line.isEmpty()) continue;
      Paragraph(Face::Body, line);
      y_ += 10;
    }
    y_ += 90;
  }

  // ---- The table ------------------------------------------------------------
  void ColumnWidths() {
    std::array<double, statement::kColumnCount> natural{};
    for (size_t c = 0; c < natural.size(); ++c) {
      natural[c] = Width(Face::Heading, ToQString(s_.columnTitles[c]));
    }
    for (size_t r = 0; r < s_.rows.size(); ++r) {
      if (s_.rows[r].kind != RowKind::Entry) continue;
      for (size_t c = 0; c < natural.size(); ++c) {
        natural[c] = std::max(natural[c], Width(Face::Body, texts_[r][c]));
      }
    }
    for (double& w : natural) w += 2 * kCellPadX;
    double total = 0;
    for (double w : natural) total += w;
    widths_ = natural;
    if (total <= kContentWidth) {
      // The room left is shared in proportion: the table spans the page.
      for (double& w : widths_) w *= kContentWidth / total;
    } else {
      // The columns of words wrap: the day's kind, the class and the moment
      // give up room in proportion, down to a few characters each.
      const Column wrapping[] = {Column::DayKind, Column::Class, Column::RecordedAt};
      double flexible = 0;
      for (Column c : wrapping) flexible += natural[Index(c)];
      const double room = kContentWidth - (total - flexible);
      for (Column c : wrapping) {
        widths_[Index(c)] = std::max(kNarrowest, natural[Index(c)] * room / flexible);
      }
      double now = 0;
      for (double w : widths_) now += w;
      if (now > kContentWidth) {
        for (double& w : widths_) w *= kContentWidth / now;
      }
    }
    double x = kLeft;
    for (size_t c = 0; c < widths_.size(); ++c) {
      lefts_[c] = x;
      x += widths_[c];
    }
  }

  // The rows' cells, converted once.
  void ConvertCells() {
    texts_.resize(s_.rows.size());
    for (size_t r = 0; r < s_.rows.size(); ++r) {
      for (size_t c = 0; c < statement::kColumnCount; ++c) {
        if (!s_.rows[r].cells[c].empty()) texts_[r][c] = ToQString(s_.rows[r].cells[c]);
      }
    }
  }

  // The height of a row whose cells have these lines.
  double RowHeight(Face face, int lines) const { return lines * LineHeight(face) + 2 * kCellPadY; }

  // Places a cell's lines in the columns `first` to `last`.
  void PutCell(Face face, const QStringList& lines, size_t first, size_t last, double top,
               bool right, QRgb colour) {
    const double cellLeft = lefts_[first] + kCellPadX;
    const double cellRight = lefts_[last] + widths_[last] - kCellPadX;
    double y = top + kCellPadY + Baseline(face);
    for (const QString& line : lines) {
      const double x = right ? cellRight - Width(face, line) : cellLeft;
      Put(face, {x, y}, line, colour);
      y += LineHeight(face);
    }
  }

  void ColumnTitles() {
    std::array<QStringList, statement::kColumnCount> lines;
    int most = 1;
    for (size_t c = 0; c < lines.size(); ++c) {
      lines[c] = Wrap(Face::Heading, ToQString(s_.columnTitles[c]), widths_[c] - 2 * kCellPadX);
      most = std::max(most, static_cast<int>(lines[c].size()));
    }
    const double height = RowHeight(Face::Heading, most);
    Current().fills.push_back({QRectF(kLeft, y_, kContentWidth, height), kHeadFill});
    PutRule(y_, 6, kRule);
    for (size_t c = 0; c < lines.size(); ++c) {
      PutCell(Face::Heading, lines[c], c, c, y_, statement::IsFigureColumn(Column(c)), kBlack);
    }
    y_ += height;
    PutRule(y_, 4, kRule);
  }

  // What a row is drawn like.
  struct Look {
    Face face = Face::Body;
    QRgb text = kBlack;
    std::optional<QRgb> fill;
    double ruleAbove = 0;  // width; 0: none
    QRgb ruleColour = kRule;
    double ruleBelow = 3;
  };

  Look LookOf(const statement::Row& row) const {
    Look look;
    look.ruleColour = kThinRule;
    switch (row.kind) {
      case RowKind::MonthHeading:
      case RowKind::TotalsHeading:
        look.face = Face::Heading;
        look.fill = kMonthFill;
        break;
      case RowKind::Entry:
        if (row.marked) {
          look.text = kMarkedText;
          look.fill = kMarkedFill;
        }
        break;
      case RowKind::NoEntries:
        look.text = kMutedText;
        break;
      case RowKind::MonthTotal:
      case RowKind::GrandTotal:
        look.face = Face::Bold;
        look.fill = kTotalFill;
        look.ruleAbove = row.kind == RowKind::GrandTotal ? 8 : 4;
        look.ruleBelow = row.kind == RowKind::GrandTotal ? 8 : 4;
        if (row.marked) look.text = kMarkedText;
        break;
      default:
        break;
    }
    return look;
  }

  // The lines of each cell of a row, by its first column; a heading spans
  // every column, a total's label its label span.
  struct Cells {
    std::vector<std::pair<std::pair<size_t, size_t>, QStringList>> cells;  // (first, last), lines
    int lines = 1;
  };
  Cells CellsOf(size_t index, Face face) {
    const statement::Row& row = s_.rows[index];
    Cells out;
    const size_t span =
        std::clamp<size_t>(static_cast<size_t>(row.labelSpan), 1, statement::kColumnCount);
    for (size_t c = 0; c < statement::kColumnCount;) {
      const size_t last = c == 0 ? span - 1 : c;
      const QString& text = texts_[index][c];
      if (!text.isEmpty()) {
        double width = lefts_[last] + widths_[last] - lefts_[c] - 2 * kCellPadX;
        QStringList lines = statement::IsFigureColumn(Column(c)) && c != 0
                                ? QStringList{text}
                                : Wrap(face, text, width);
        out.lines = std::max(out.lines, static_cast<int>(lines.size()));
        out.cells.push_back({{c, last}, std::move(lines)});
      }
      c = last + 1;
    }
    return out;
  }

  void Table() {
    ConvertCells();
    ColumnWidths();
    inTable_ = true;
    ColumnTitles();
    for (size_t i = 0; i < s_.rows.size(); ++i) {
      const statement::Row& row = s_.rows[i];
      const Look look = LookOf(row);
      const Cells cells = CellsOf(i, look.face);
      const double height = RowHeight(look.face, cells.lines);
      // A heading stays with the row after it.
      double keep = height;
      if ((row.kind == RowKind::MonthHeading || row.kind == RowKind::TotalsHeading) &&
          i + 1 < s_.rows.size()) {
        keep += RowHeight(Face::Body, 1);
      }
      Need(keep);
      if (look.fill)
        Current().fills.push_back({QRectF(kLeft, y_, kContentWidth, height), *look.fill});
      if (look.ruleAbove > 0) PutRule(y_, look.ruleAbove, kRule);
      for (const auto& [columns, lines] : cells.cells) {
        const bool right = columns.first != 0 && statement::IsFigureColumn(Column(columns.first));
        PutCell(look.face, lines, columns.first, columns.second, y_, right, look.text);
      }
      y_ += height;
      PutRule(y_, look.ruleBelow, look.ruleAbove > 0 ? kRule : look.ruleColour);
    }
    inTable_ = false;
    y_ += 60;
  }

  // ---- Under the table --------------------------------------------------------
  void Under() {
    for (const values::Text& line : s_.summaryLines)
      Paragraph(Face::Body, ToQString(line), kBlack, 0, 30);
    if (!s_.warnings.empty()) {
      BlockTitle(ToQString(s_.warningsTitle));
      for (const values::Text& w : s_.warnings)
        Paragraph(Face::Body, ToQString(w), kMarkedText, 0, 10);
    }
    if (!s_.notes.empty()) {
      BlockTitle(ToQString(s_.notesTitle));
      for (const values::Text& n : s_.notes) Paragraph(Face::Body, ToQString(n), kBlack, 0, 10);
    }
    if (!s_.law.empty()) {
      BlockTitle(ToQString(s_.lawTitle));
      for (const statement::CitedLaw& law : s_.law) {
        Need(LineHeight(Face::Heading) + 2 * LineHeight(Face::Body) + 40);
        Paragraph(Face::Heading, ToQString(law.heading), kBlack, 0, 40);
        Paragraph(Face::Body, ToQString(law.text), kBlack, 0, 10);
      }
    }
    // The digest on one line of its own where the line does not fit, so
    // that its 64 digits are never broken.
    y_ += 120;
    const QString line = ToQString(s_.digestLine);
    const QString digest = QString::fromStdString(s_.digest);
    if (Width(Face::Body, line) <= kContentWidth || !line.endsWith(digest)) {
      Paragraph(Face::Body, line);
    } else {
      Need(2 * LineHeight(Face::Body));
      Paragraph(Face::Body, line.left(line.size() - digest.size()));
      Paragraph(Face::Body, digest);
    }
    Paragraph(Face::Small, ToQString(s_.digestNote), kMutedText, 0, 20);
  }

  // ---- The charts -------------------------------------------------------------
  void Charts(const statement::Charts& charts) {
    NewPage();
    Paragraph(Face::Heading, QStringLiteral("附：统计图　") + ToQString(charts.title));
    y_ += 80;
    for (ChartKind kind : ChartKindsOf(charts)) {
      Need(kChartHeight);
      Current().charts.push_back({QRectF(kLeft, y_, kContentWidth, kChartHeight), kind});
      y_ += kChartHeight + 140;
    }
  }

  // ---- The footers --------------------------------------------------------------
  void Footers() {
    const int count = static_cast<int>(pages_.size());
    for (int i = 0; i < count; ++i) {
      Page& page = pages_[static_cast<size_t>(i)];
      page.rules.push_back({QLineF(kLeft, kFooterRule, kRight, kFooterRule), 3, kThinRule});
      const QString footer = ToQString(statement::PageFooter(s_, i + 1, count));
      QStringList lines{footer};
      if (Width(Face::Small, footer) > kContentWidth) {
        const qsizetype cut = footer.lastIndexOf(QStringLiteral("　"));
        if (cut > 0) lines = QStringList{footer.left(cut), footer.mid(cut + 1)};
      }
      double y = kFooterBaseline - static_cast<double>(lines.size() - 1) * LineHeight(Face::Small) / 2;
      for (const QString& line : lines) {
        const double x = kLeft + (kContentWidth - Width(Face::Small, line)) / 2;
        page.texts.push_back({{x, y}, line, Face::Small, kMutedText});
        y += LineHeight(Face::Small);
      }
    }
  }

  const statement::Statement& s_;
  std::vector<Page>& pages_;
  std::array<std::optional<QFontMetricsF>, 5> metrics_;
  std::array<QHash<QString, double>, 5> widthCache_;
  std::array<double, statement::kColumnCount> widths_{};  // of the columns
  std::array<double, statement::kColumnCount> lefts_{};
  std::vector<std::array<QString, statement::kColumnCount>> texts_;
  double y_ = kTop;
  bool inTable_ = false;
};

StatementPages::StatementPages(const statement::Statement& statement,
                               std::optional<statement::Charts> charts)
    : charts_(std::move(charts)) {
  Layout layout(statement, charts_, pages_);
}

void StatementPages::Paint(QPainter& painter, int index) const {
  if (index < 0 || index >= PageCount()) return;
  const Page& page = pages_[static_cast<size_t>(index)];
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  for (const Fill& f : page.fills) painter.fillRect(f.rect, QColor(f.colour));
  for (const Rule& r : page.rules) {
    painter.setPen(QPen(QColor(r.colour), r.width, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(r.line);
  }
  std::optional<Face> face;
  QRgb colour = 0;
  bool colourSet = false;
  for (const Text& t : page.texts) {
    if (face != t.face) {
      painter.setFont(FaceFont(t.face));
      face = t.face;
    }
    if (!colourSet || colour != t.colour) {
      painter.setPen(QColor(t.colour));
      colour = t.colour;
      colourSet = true;
    }
    painter.drawText(t.at, t.text);
  }
  if (charts_) {
    const ChartFaces faces = PaperChartFaces();
    for (const Chart& c : page.charts) {
      painter.save();
      painter.translate(c.rect.topLeft());
      const double scale = c.rect.width() / kChartPixels;
      painter.scale(scale, scale);
      PaintChart(painter, QRect(0, 0, kChartPixels, static_cast<int>(c.rect.height() / scale)),
                 *charts_, c.kind, faces);
      painter.restore();
    }
  }
  painter.restore();
}

}  // namespace app
