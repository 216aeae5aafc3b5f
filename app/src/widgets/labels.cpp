#include "widgets/labels.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <algorithm>

namespace app {
namespace {

// Full-width punctuation that ends a line may be set half-width, as
// Chinese typesetting does at a line's end.
bool IsCompressiblePunctuation(QChar c) {
  return c == u'：' || c == u'，' || c == u'。' || c == u'；' || c == u'、' || c == u'！' ||
         c == u'？';
}

// The last column that a character inks within its advance, as drawn.
int InkRight(const QFont& font, QChar c) {
  static QHash<QString, int> known;
  const QString key = font.key() + c;
  if (const auto found = known.constFind(key); found != known.constEnd()) return *found;
  const QFontMetrics metrics(font);
  QImage glyph(metrics.horizontalAdvance(c) + 8, metrics.height() + 8,
               QImage::Format_ARGB32_Premultiplied);
  glyph.fill(Qt::transparent);
  {
    QPainter painter(&glyph);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(0, 4 + metrics.ascent(), QString(c));
  }
  int right = -1;
  for (int y = 0; y < glyph.height(); ++y) {
    for (int x = glyph.width() - 1; x > right; --x) {
      if (qAlpha(glyph.pixel(x, y)) != 0) right = x;
    }
  }
  known.insert(key, right);
  return right;
}

}  // namespace

TransparentLabel::TransparentLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The text takes the label's own text colour, whatever the background.
  setForegroundRole(QPalette::WindowText);
  setAutoFillBackground(false);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TransparentLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(palette().color(foregroundRole()));
  const QRect area = contentsRect();
  painter.setClipRect(area);
  const int flags = int(alignment()) | Qt::TextSingleLine;
  const QString all = text();
  const int pull = PunctuationPull(all, area.width());
  if (pull == 0) {
    painter.drawText(area, flags, all);
    return;
  }
  const QString head = all.left(all.size() - 1);
  painter.drawText(area, flags, head);
  const int x = QFontMetrics(font()).horizontalAdvance(head) - pull;
  painter.drawText(area.adjusted(x, 0, 0, 0), flags, all.right(1));
}

int TransparentLabel::PunctuationPull(const QString& all, int width) const {
  if (all.isEmpty() || !(alignment() & Qt::AlignLeft)) return 0;
  const QChar last = all.back();
  if (!IsCompressiblePunctuation(last)) return 0;
  const QFontMetrics metrics(font());
  const int advance = metrics.horizontalAdvance(last);
  const int inkEnd = metrics.horizontalAdvance(all) - advance + InkRight(font(), last) + 1;
  if (inkEnd <= width) return 0;
  return std::min(inkEnd - width, advance / 2);
}

void EngravedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  const QRect box = contentsRect();
  painter.setPen(Qt::white);
  painter.drawText(box, alignment(), text());
  painter.setPen(Qt::black);
  painter.drawText(box.translated(1, 1), alignment(), text());
}

void TitleLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QFont plain = font();
  plain.setUnderline(false);
  painter.setFont(plain);
  const QFontMetrics metrics(plain);
  const int textWidth = metrics.horizontalAdvance(text());
  const int x = (width() - textWidth) / 2;
  const int baseline = (height() + metrics.ascent() - metrics.descent()) / 2;
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(x, baseline, text());
  const int underline = std::min(baseline + metrics.underlinePos(), height() - 1);
  painter.drawLine(x, underline, x + textWidth - 1, underline);
}

}  // namespace app
