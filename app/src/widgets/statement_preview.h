// The preview of 加班费明细单: its pages one under another on a grey ground,
// each drawn as the printer draws it, at its size on paper on a screen of
// 96 dots an inch. Only the pages in view are painted.
#pragma once

#include <QScrollArea>
#include <QWidget>
#include <memory>

namespace app {

class StatementPages;

class StatementPreview : public QWidget {
  Q_OBJECT

 public:
  explicit StatementPreview(QWidget* parent = nullptr);
  ~StatementPreview() override;

  // The pages shown; none shows the grey ground alone.
  void SetPages(std::shared_ptr<const StatementPages> pages);
  [[nodiscard]] int PageCount() const;
  // Where page `index` lies in the widget.
  [[nodiscard]] QRect PageRect(int index) const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::shared_ptr<const StatementPages> pages_;
};

// A scroll area that the keyboard reaches (the arrow and page keys scroll
// it) and that shows it has the keyboard: its two-pixel frame in the
// scheme's blue instead of the controls' silver.
class PreviewArea : public QScrollArea {
 public:
  explicit PreviewArea(QWidget* parent = nullptr);

 protected:
  bool event(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace app
