// The charts of 统计 as drawn: on the screen, into a PNG and onto a page of
// 加班费明细单, all by the same painting. The figures, the scales and the
// titles are statement::Charts'; this only draws them.
//
//   加班小时   stacked bars of the overtime hours by the law's class per month
//              (1.5倍 at the bottom, then 2倍 and 3倍), the dashed line of 36
//              hours, the months over it named in red;
//   加班工资   a bar of the overtime pay per month (none for a month without a
//              rate; a line in the middle where no month has one);
//   请假小时   stacked bars of 事假旷工 and 病假;
//   调休       the hours earned and taken side by side, the balance at each
//              month's end as a line (only with time off in lieu).
//
// On the screen every edge lies on a whole pixel and the labels use the
// window's face, from its bitmap strikes at 100 %: crisp at 100 % and, with
// twice the pixels, at 200 %. On paper the outlines of the page's faces.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <vector>

#include "statement/charts.h"

class QPainter;

namespace app {

enum class ChartKind { Hours, Pay, Leave, TimeOff };

// The faces of a chart's labels and its title.
struct ChartFaces {
  QFont text;
  QFont title;
};
// The window's faces, for the screen and its pictures.
[[nodiscard]] ChartFaces ScreenChartFaces();

// The charts `charts` has: three, four with time off in lieu.
[[nodiscard]] std::vector<ChartKind> ChartKindsOf(const statement::Charts& charts);

// "加班小时（按法定类别）", … as the chart shows it.
[[nodiscard]] QString ChartTitle(const statement::Charts& charts, ChartKind kind);

// The size a chart is drawn at on the screen.
inline constexpr QSize kChartSize{470, 220};

// Paints one chart into `area` (logical pixels of the painter).
void PaintChart(QPainter& painter, const QRect& area, const statement::Charts& charts,
                ChartKind kind, const ChartFaces& faces);

}  // namespace app
