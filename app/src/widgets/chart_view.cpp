#include "widgets/chart_view.h"

#include <QAccessible>
#include <QPainter>

#include "accessibility.h"

namespace app {

ChartView::ChartView(ChartKind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setProperty(kAccessibleRoleProperty, int(QAccessible::Graphic));
  setAccessibleDescription(QStringLiteral("各月的数字在下面的表格“统计数字”中"));
}

void ChartView::SetCharts(std::shared_ptr<const statement::Charts> charts) {
  charts_ = std::move(charts);
  setAccessibleName(charts_ ? ChartTitle(*charts_, kind_) : QString());
  update();
}

QImage ChartView::Picture() const {
  constexpr int kRatio = 2;
  QImage image(size() * kRatio, QImage::Format_RGB32);
  image.setDevicePixelRatio(kRatio);
  image.fill(Qt::white);
  if (charts_) {
    ChartFaces faces = ScreenChartFaces();
    faces.text.setStyleStrategy(QFont::PreferAntialias);
    faces.title.setStyleStrategy(QFont::PreferAntialias);
    QPainter painter(&image);
    PaintChart(painter, QRect(QPoint(0, 0), size()), *charts_, kind_, faces);
  }
  return image;
}

void ChartView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!charts_) {
    painter.fillRect(rect(), palette().window());
    return;
  }
  PaintChart(painter, rect(), *charts_, kind_, ScreenChartFaces());
}

}  // namespace app
