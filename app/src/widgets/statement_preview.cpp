#include "widgets/statement_preview.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

#include "app/xp_style.h"
#include "statement_pages.h"

namespace app {
namespace {

// A page on a screen of 96 dots an inch: 794 × 1123 pixels.
constexpr double kScreenDotsPerInch = 96;
constexpr double kScale = kScreenDotsPerInch / kPageUnitsPerInch;
const QSize kPagePixels(static_cast<int>(std::lround(kPageWidth* kScale)),
                        static_cast<int>(std::lround(kPageHeight* kScale)));
constexpr int kGap = 12;
constexpr int kShadow = 3;
const QColor kGround{160, 160, 168};
const QColor kShadowColour{110, 110, 118};
// The keyboard's frame, in the scheme's blue.
const QColor kFocusFrame{76, 97, 152};

}  // namespace

StatementPreview::StatementPreview(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFixedSize(sizeHint());
}

StatementPreview::~StatementPreview() = default;

void StatementPreview::SetPages(std::shared_ptr<const StatementPages> pages) {
  pages_ = std::move(pages);
  setFixedSize(sizeHint());
  update();
}

int StatementPreview::PageCount() const {
  return pages_ ? pages_->PageCount() : 0;
}

QRect StatementPreview::PageRect(int index) const {
  return QRect(QPoint(kGap, kGap + index * (kPagePixels.height() + kGap)), kPagePixels);
}

QSize StatementPreview::sizeHint() const {
  const int pages = std::max(1, PageCount());
  return QSize(kPagePixels.width() + 2 * kGap + kShadow,
               pages * (kPagePixels.height() + kGap) + kGap + kShadow);
}

void StatementPreview::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), kGround);
  for (int i = 0; i < PageCount(); ++i) {
    const QRect page = PageRect(i);
    if (!page.adjusted(0, 0, kShadow, kShadow).intersects(event->rect())) continue;
    painter.fillRect(page.translated(kShadow, kShadow), kShadowColour);
    painter.fillRect(page, Qt::white);
    painter.save();
    painter.setClipRect(page.intersected(event->rect()));
    painter.translate(page.topLeft());
    painter.scale(kScale, kScale);
    pages_->Paint(painter, i);
    painter.restore();
  }
}

PreviewArea::PreviewArea(QWidget* parent) : QScrollArea(parent) {
  setFrameShape(QFrame::Box);
  setLineWidth(2);
  setFocusPolicy(Qt::StrongFocus);
  setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

bool PreviewArea::event(QEvent* event) {
  // The frame is the scroll area's own paint; the viewport covers the rest.
  if (event->type() != QEvent::Paint) return QScrollArea::event(event);
  QPainter painter(this);
  const QColor colour = hasFocus() ? kFocusFrame : kControlFrame;
  const QRect frame = rect();
  painter.fillRect(QRect(frame.left(), frame.top(), frame.width(), 2), colour);
  painter.fillRect(QRect(frame.left(), frame.bottom() - 1, frame.width(), 2), colour);
  painter.fillRect(QRect(frame.left(), frame.top(), 2, frame.height()), colour);
  painter.fillRect(QRect(frame.right() - 1, frame.top(), 2, frame.height()), colour);
  return true;
}

void PreviewArea::focusInEvent(QFocusEvent* event) {
  QScrollArea::focusInEvent(event);
  update();
}

void PreviewArea::focusOutEvent(QFocusEvent* event) {
  QScrollArea::focusOutEvent(event);
  update();
}

}  // namespace app
