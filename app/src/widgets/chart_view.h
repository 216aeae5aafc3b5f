// One chart of 统计 on the screen (chart_painting.h), named for a screen
// reader by its title; the figures it draws are read from the table beside
// it.
#pragma once

#include <QImage>
#include <QWidget>
#include <memory>

#include "chart_painting.h"
#include "statement/charts.h"

namespace app {

class ChartView : public QWidget {
  Q_OBJECT

 public:
  ChartView(ChartKind kind, QWidget* parent = nullptr);

  // The figures drawn; none draws an empty frame.
  void SetCharts(std::shared_ptr<const statement::Charts> charts);
  [[nodiscard]] ChartKind kind() const { return kind_; }

  // The chart as a picture of twice its size on the screen, in outlines,
  // so that it stays crisp wherever it is put.
  [[nodiscard]] QImage Picture() const;

  QSize sizeHint() const override { return kChartSize; }
  QSize minimumSizeHint() const override { return kChartSize; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ChartKind kind_;
  std::shared_ptr<const statement::Charts> charts_;
};

}  // namespace app
