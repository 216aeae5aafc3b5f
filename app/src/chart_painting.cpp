#include "chart_painting.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <optional>

#include "app/xp_style.h"
#include "fonts.h"
#include "qt_text.h"

namespace app {
namespace {

using statement::AxisScale;
using statement::ChartMonth;
using statement::Charts;
using statement::LawClass;

// The classes as the work calendar colours their days: working days in the
// scheme's blue, rest days green, statutory holidays red.
const QColor kWorking{76, 97, 152};
const QColor kRest{64, 146, 88};
const QColor kStatutory{200, 62, 50};
const QColor kPersonalLeave{222, 152, 40};
const QColor kSickLeave{124, 146, 178};
const QColor kEarned = kRest;
const QColor kTaken = kPersonalLeave;
const QColor kBalance{40, 40, 48};
const QColor kPay = kWorking;
const QColor kGrid{228, 228, 234};
const QColor kAxis{120, 120, 132};
const QColor kLimit{176, 0, 0};
const QColor kOverMonth{192, 0, 0};
const QColor kMuted{96, 96, 104};

constexpr int kPadding = 8;
constexpr int kSwatch = 10;
constexpr int kLegendGap = 14;

// One series of bars or of a line: its name and colour.
struct Series {
  QString name;
  QColor colour;
};

// What one chart draws: the series stacked (or side by side) in each month's
// bar, and at most one line.
struct ChartData {
  std::vector<Series> bars;
  bool sideBySide = false;
  // values[month][series], in the axis's units; none for a month without
  // a bar (pay without a rate).
  std::vector<std::optional<std::vector<double>>> values;
  std::optional<Series> line;
  std::vector<double> lineValues;
  AxisScale scale;
  // A line across at this value, with its label (the 36 hours).
  std::optional<double> limit;
  QString limitLabel;
  // Where nothing can be drawn: why, in the middle.
  QString emptyText;
};

double Hours(statement::HourHundredths h) {
  return static_cast<double>(h) / statement::kHundredthsPerHour;
}

ChartData DataOf(const Charts& charts, ChartKind kind) {
  ChartData d;
  switch (kind) {
    case ChartKind::Hours: {
      // Bottom to top: 1.5倍, 2倍, 3倍; the legend's names in the same order.
      const LawClass order[] = {LawClass::Working, LawClass::Rest, LawClass::Statutory};
      const QColor colours[] = {kWorking, kRest, kStatutory};
      for (int i = 0; i < 3; ++i) {
        d.bars.push_back(
            {ToQString(charts.classLegend[static_cast<size_t>(order[i])]), colours[i]});
      }
      for (const ChartMonth& m : charts.months) {
        std::vector<double> v;
        for (LawClass c : order) v.push_back(Hours(m.figures.overtime.Of(c)));
        d.values.emplace_back(std::move(v));
      }
      d.scale = charts.hoursScale;
      d.limit = statement::kMonthlyOvertimeLimit;
      d.limitLabel = ToQString(charts.limitLabel);
      break;
    }
    case ChartKind::Pay:
      d.bars.push_back({QStringLiteral("加班工资"), kPay});
      for (const ChartMonth& m : charts.months) {
        if (m.pay) {
          d.values.emplace_back(std::vector<double>{static_cast<double>(m.pay->fen) / 100.0});
        } else {
          d.values.emplace_back(std::nullopt);
        }
      }
      d.scale = charts.payScale;
      if (!charts.totalPay) d.emptyText = QStringLiteral("未设时薪：先按“结果输出”得出时薪");
      break;
    case ChartKind::Leave:
      d.bars.push_back(
          {ToQString(statement::CategoryName(statement::Category::PersonalLeave)), kPersonalLeave});
      d.bars.push_back(
          {ToQString(statement::CategoryName(statement::Category::SickLeave)), kSickLeave});
      for (const ChartMonth& m : charts.months) {
        d.values.emplace_back(
            std::vector<double>{double(m.figures.personalLeave), double(m.figures.sickLeave)});
      }
      d.scale = charts.leaveScale;
      break;
    case ChartKind::TimeOff:
      d.bars.push_back({QStringLiteral("获得"), kEarned});
      d.bars.push_back({QStringLiteral("使用"), kTaken});
      d.sideBySide = true;
      d.line = Series{QStringLiteral("月末余额"), kBalance};
      for (const ChartMonth& m : charts.months) {
        d.values.emplace_back(std::vector<double>{Hours(m.timeOffEarned), Hours(m.timeOffTaken)});
        d.lineValues.push_back(Hours(m.timeOffLeft));
      }
      d.scale = charts.timeOffScale;
      break;
  }
  return d;
}

// The pixel row of a value on the plot `plot` (its bottom row the scale's
// bottom, its top row the scale's top).
int RowOf(double value, const QRect& plot, const AxisScale& scale) {
  const double span = static_cast<double>(scale.top - scale.bottom);
  if (span <= 0) return plot.bottom();
  const double share = (value - static_cast<double>(scale.bottom)) / span;
  return plot.bottom() - static_cast<int>(std::lround(share * (plot.height() - 1)));
}

void SolidLine(QPainter& p, const QColor& colour, QPoint from, QPoint to) {
  p.setPen(QPen(colour, 1, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(from, to);
}

// A legend: a swatch (or a line's sample) and a name for each item, from
// `at` on; returns the width taken.
struct LegendItem {
  QString name;
  QColor colour;
  enum class Mark { Swatch, Line, Dashed } mark = Mark::Swatch;
};

int LegendWidth(const std::vector<LegendItem>& items, const QFontMetrics& fm) {
  int width = 0;
  for (const LegendItem& item : items) {
    width += kSwatch + 4 + fm.horizontalAdvance(item.name) + kLegendGap;
  }
  return std::max(0, width - kLegendGap);
}

void PaintLegend(QPainter& p, const std::vector<LegendItem>& items, QPoint at,
                 const QFontMetrics& fm) {
  int x = at.x();
  const int middle = at.y() + fm.height() / 2;
  for (const LegendItem& item : items) {
    switch (item.mark) {
      case LegendItem::Mark::Swatch:
        p.fillRect(QRect(x, middle - kSwatch / 2, kSwatch, kSwatch), item.colour);
        break;
      case LegendItem::Mark::Line:
        p.fillRect(QRect(x, middle - 1, kSwatch, 2), item.colour);
        break;
      case LegendItem::Mark::Dashed:
        p.fillRect(QRect(x, middle, 4, 1), item.colour);
        p.fillRect(QRect(x + 6, middle, 4, 1), item.colour);
        break;
    }
    x += kSwatch + 4;
    p.setPen(Qt::black);
    p.drawText(QRect(x, at.y(), fm.horizontalAdvance(item.name) + 2, fm.height()),
               Qt::AlignLeft | Qt::AlignVCenter, item.name);
    x += fm.horizontalAdvance(item.name) + kLegendGap;
  }
}

}  // namespace

ChartFaces ScreenChartFaces() {
  return {UiFont(12), UiFont(14)};
}

std::vector<ChartKind> ChartKindsOf(const Charts& charts) {
  std::vector<ChartKind> kinds = {ChartKind::Hours, ChartKind::Pay, ChartKind::Leave};
  if (charts.showsTimeOff) kinds.push_back(ChartKind::TimeOff);
  return kinds;
}

QString ChartTitle(const Charts& charts, ChartKind kind) {
  switch (kind) {
    case ChartKind::Hours:
      return ToQString(charts.hoursTitle);
    case ChartKind::Pay:
      return ToQString(charts.payTitle);
    case ChartKind::Leave:
      return ToQString(charts.leaveTitle);
    case ChartKind::TimeOff:
      break;
  }
  return ToQString(charts.timeOffTitle);
}

void PaintChart(QPainter& p, const QRect& area, const Charts& charts, ChartKind kind,
                const ChartFaces& faces) {
  const ChartData d = DataOf(charts, kind);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setClipRect(area);
  p.fillRect(area, Qt::white);
  p.setPen(QPen(kControlFrame, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(area.adjusted(0, 0, -1, -1));

  const QRect inner = area.adjusted(kPadding, kPadding - 2, -kPadding - 2, -kPadding + 2);
  const QFontMetrics titleMetrics(faces.title, p.device());
  const QFontMetrics fm(faces.text, p.device());

  // The title, and the legend beside it or, where it does not fit, under it.
  const QString title = ChartTitle(charts, kind);
  p.setFont(faces.title);
  p.setPen(Qt::black);
  p.drawText(QRect(inner.left(), inner.top(), inner.width(), titleMetrics.height()),
             Qt::AlignLeft | Qt::AlignVCenter, title);
  std::vector<LegendItem> legend;
  for (const Series& s : d.bars) legend.push_back({s.name, s.colour});
  if (d.line) legend.push_back({d.line->name, d.line->colour, LegendItem::Mark::Line});
  if (d.limit) legend.push_back({d.limitLabel, kLimit, LegendItem::Mark::Dashed});
  if (d.bars.size() == 1 && !d.line && !d.limit) legend.clear();  // the title names it
  p.setFont(faces.text);
  const int titleRight = inner.left() + titleMetrics.horizontalAdvance(title) + 2 * kLegendGap;
  const int legendWidth = LegendWidth(legend, fm);
  int top = inner.top() + titleMetrics.height();
  if (!legend.empty()) {
    if (titleRight + legendWidth <= inner.right()) {
      PaintLegend(p, legend,
                  QPoint(inner.right() - legendWidth,
                         inner.top() + (titleMetrics.height() - fm.height()) / 2),
                  fm);
    } else {
      PaintLegend(p, legend, QPoint(inner.left(), top + 2), fm);
      top += fm.height() + 2;
    }
  }
  top += fm.height() / 2 + 6;

  // The axis: its labels at the left, the month labels under the plot.
  int labelWidth = 0;
  for (int64_t v = d.scale.bottom; v <= d.scale.top; v += d.scale.step) {
    labelWidth = std::max(labelWidth, fm.horizontalAdvance(QString::number(v)));
  }
  const QRect plot(QPoint(inner.left() + labelWidth + 6, top),
                   QPoint(inner.right(), inner.bottom() - fm.height() - 3));
  const int months = static_cast<int>(charts.months.size());
  if (plot.height() < 10 || plot.width() < months || months == 0) {
    p.restore();
    return;
  }
  for (int64_t v = d.scale.bottom; v <= d.scale.top; v += d.scale.step) {
    const int y = RowOf(static_cast<double>(v), plot, d.scale);
    SolidLine(p, v == 0 ? kAxis : kGrid, QPoint(plot.left(), y), QPoint(plot.right(), y));
    p.setPen(kMuted);
    p.drawText(QRect(inner.left(), y - fm.height() / 2, labelWidth, fm.height()),
               Qt::AlignRight | Qt::AlignVCenter, QString::number(v));
  }
  SolidLine(p, kAxis, QPoint(plot.left(), plot.top()), QPoint(plot.left(), plot.bottom()));

  // The bars: each month a slot, the bar in its middle.
  const double slot = static_cast<double>(plot.width()) / months;
  const int barWidth = std::max(2, static_cast<int>(slot * 0.62));
  const int zero = RowOf(0, plot, d.scale);
  const auto slotLeft = [&](int i) {
    return plot.left() + static_cast<int>(std::lround(i * slot));
  };
  const auto slotMiddle = [&](int i) {
    return plot.left() + static_cast<int>(std::lround((i + 0.5) * slot));
  };
  for (int i = 0; i < months; ++i) {
    if (!d.values[static_cast<size_t>(i)]) continue;
    const std::vector<double>& v = *d.values[static_cast<size_t>(i)];
    const int left = slotMiddle(i) - barWidth / 2;
    if (d.sideBySide) {
      const int each = std::max(1, barWidth / static_cast<int>(v.size()));
      for (size_t s = 0; s < v.size(); ++s) {
        const int y = RowOf(v[s], plot, d.scale);
        const QRect bar(QPoint(left + static_cast<int>(s) * each, std::min(y, zero)),
                        QPoint(left + static_cast<int>(s + 1) * each - 1, std::max(y, zero) - 1));
        if (v[s] != 0) p.fillRect(bar, d.bars[s].colour);
      }
      continue;
    }
    double base = 0;
    for (size_t s = 0; s < v.size(); ++s) {
      if (v[s] <= 0) continue;
      const int bottom = RowOf(base, plot, d.scale);
      const int topRow = RowOf(base + v[s], plot, d.scale);
      base += v[s];
      if (topRow >= bottom) continue;
      p.fillRect(QRect(QPoint(left, topRow), QPoint(left + barWidth - 1, bottom - 1)),
                 d.bars[s].colour);
    }
  }
  // The balance of time off: a line through each month's middle, a point on
  // each month.
  if (d.line && !d.lineValues.empty()) {
    p.setPen(QPen(d.line->colour, 1));
    QPoint previous;
    for (int i = 0; i < months; ++i) {
      const QPoint point(slotMiddle(i), RowOf(d.lineValues[static_cast<size_t>(i)], plot, d.scale));
      if (i > 0) p.drawLine(previous, point);
      p.fillRect(QRect(point.x() - 2, point.y() - 2, 5, 5), d.line->colour);
      previous = point;
    }
  }
  // The limit: a dashed line across, over the bars; the legend names it.
  if (d.limit) {
    const int y = RowOf(*d.limit, plot, d.scale);
    for (int x = plot.left() + 1; x <= plot.right(); x += 6) {
      p.fillRect(QRect(x, y, std::min(4, plot.right() - x + 1), 1), kLimit);
    }
  }
  if (!d.emptyText.isEmpty()) {
    p.setPen(kMuted);
    p.drawText(plot, Qt::AlignCenter | Qt::TextWordWrap, d.emptyText);
  }

  // The months under the plot, each under its bar. Those that name their
  // year (the first month and each January) are placed first; any other is
  // left out where it would touch one placed. A month over 36 hours in red.
  std::vector<std::pair<int, int>> placed;  // left and right of each label placed
  const auto place = [&](int i) {
    const ChartMonth& m = charts.months[static_cast<size_t>(i)];
    const QString label = ToQString(m.shortLabel);
    const int width = fm.horizontalAdvance(label);
    const int left =
        std::max(slotLeft(0), std::min(slotMiddle(i) - width / 2, plot.right() - width));
    for (const auto& [l, r] : placed) {
      if (left < r + 6 && l < left + width + 6) return;
    }
    placed.push_back({left, left + width});
    p.setPen(kind == ChartKind::Hours && m.overLimit ? kOverMonth : Qt::black);
    p.drawText(QRect(left, plot.bottom() + 3, width + 1, fm.height()),
               Qt::AlignLeft | Qt::AlignVCenter, label);
  };
  const auto namesYear = [&](int i) { return i == 0 || charts.months[size_t(i)].month.month == 1; };
  for (int i = 0; i < months; ++i) {
    if (namesYear(i)) place(i);
  }
  for (int i = 0; i < months; ++i) {
    if (!namesYear(i)) place(i);
  }
  p.restore();
}

}  // namespace app
