// The labels of the main window, drawn as text only on the window's
// background: the plain label, the title and the engraved placeholder.
#pragma once

#include <QLabel>

namespace app {

// A label drawn as text only: the window's background shows through, and
// the text stands on one line, vertically centred in the label's contents.
// Where a left-aligned text ends in full-width punctuation that would be cut
// off, the punctuation is drawn up to half a character closer, so that all
// of it shows. Mouse presses go through it to the window.
class TransparentLabel : public QLabel {
 public:
  TransparentLabel(const QString& text, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // How far the last character is drawn to the left of its place.
  int PunctuationPull(const QString& all, int width) const;
};

// Text cut into the background: drawn in white, then in black one pixel to
// the right and down.
class EngravedLabel : public TransparentLabel {
 public:
  using TransparentLabel::TransparentLabel;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The title: centred, with its underline kept inside the label even where
// the face's line spacing is taller than its character height.
class TitleLabel : public TransparentLabel {
 public:
  using TransparentLabel::TransparentLabel;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace app
