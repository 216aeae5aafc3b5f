// The fair floor of the program's start: a bare Qt program that shows one
// window of the program's size holding 40 labels of Chinese text in the
// program's default face (the Song face of 12 pixels, drawn from its bitmap
// strikes), and nothing else: no record file, no style, no translations.
// Writes "shown" to the standard output once the window is exposed and has
// painted, then ends normally, as startup_probe does.
//
// It links Qt alone, so that it loads no library that the program's own
// work needs; the texts are the window's own, from the layout table.
#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QFontInfo>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <vector>

#include "app/layout.h"

namespace {

constexpr int kLabels = 40;

// The program's default face, as it asks for it: the Song face with bitmap
// strikes first, then its fallbacks; crisp (no antialiasing) where the first
// one with strikes is found.
QFont DefaultFace() {
  const QStringList faces = {QStringLiteral("AR PL UMing CN"),
                             QStringLiteral("WenQuanYi Zen Hei Sharp"),
                             QStringLiteral("WenQuanYi Micro Hei"),
                             QStringLiteral("Noto Sans CJK SC")};
  QFont font(faces.front());
  font.setFamilies(faces);
  font.setPixelSize(12);
  font.setWeight(QFont::Normal);
  const QString found = QFontInfo(font).family();
  const bool struck = found == faces[0] || found == faces[1];
  font.setStyleStrategy(struck ? QFont::NoAntialias : QFont::PreferDefault);
  return font;
}

// The window's texts (its captions, buttons and title), repeated up to 40.
std::vector<QString> Texts() {
  std::vector<QString> texts;
  for (const app::layout::Control& c : app::layout::kControls) {
    if (!c.text.empty()) {
      texts.push_back(QString::fromUtf16(c.text.data(), qsizetype(c.text.size())));
    }
  }
  std::vector<QString> labels;
  for (int i = 0; i < kLabels; ++i) labels.push_back(texts[size_t(i) % texts.size()]);
  return labels;
}

bool WaitUntilExposed(QWidget& window) {
  QElapsedTimer waited;
  waited.start();
  while (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) {
    if (waited.elapsed() > 10000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  QCoreApplication::processEvents();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setFont(DefaultFace());
  QWidget window;
  window.setFixedSize(app::layout::kWindowSize);
  // Four columns of ten labels, as the window sets its captions out.
  const std::vector<QString> texts = Texts();
  const int columnWidth = app::layout::kWindowSize.width() / 4;
  for (int i = 0; i < kLabels; ++i) {
    auto* label = new QLabel(texts[size_t(i)], &window);
    label->setGeometry((i / 10) * columnWidth + 8, 10 + (i % 10) * 29, columnWidth - 16, 16);
  }
  window.show();
  if (!WaitUntilExposed(window)) return 3;
  std::fputs("shown\n", stdout);
  std::fflush(stdout);
  return 0;
}
