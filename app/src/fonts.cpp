#include "fonts.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QStringList>

namespace app {
namespace {

// The default face first: a Song (Ming) face like the one a Chinese desktop
// shows, with strikes of 11 to 16 pixels. The others are fallbacks.
const QStringList kDefaultFaces = {
    QStringLiteral("AR PL UMing CN"), QStringLiteral("WenQuanYi Zen Hei Sharp"),
    QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")};
// Faces whose strikes cover 12 to 16 pixels.
const QStringList kStruckFaces = {QStringLiteral("AR PL UMing CN"),
                                  QStringLiteral("WenQuanYi Zen Hei Sharp")};

// The largest character height with strikes.
constexpr int kLargestStrike = 16;

// Installed CJK sans-serif faces, preferred first, for "黑体".
const QStringList kCjkSans = {QStringLiteral("WenQuanYi Micro Hei"),
                              QStringLiteral("Noto Sans CJK SC"),
                              QStringLiteral("Source Han Sans SC")};

}  // namespace

QFont UiFont(int pixels) {
  QFont font(kDefaultFaces.front());
  font.setFamilies(kDefaultFaces);
  font.setPixelSize(pixels);
  font.setWeight(QFont::Normal);
  // The toolkit draws a face's strikes only where it draws without
  // antialiasing; strikes exist for screen pixels of 12 to 16 only, so a
  // scaled screen gets the outlines.
  const bool struck = pixels >= 12 && pixels <= kLargestStrike && qGuiApp &&
                      qGuiApp->devicePixelRatio() == 1.0 &&
                      kStruckFaces.contains(QFontInfo(font).family());
  font.setStyleStrategy(struck ? QFont::NoAntialias : QFont::PreferDefault);
  if (pixels > kLargestStrike) font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

QFont TitleFont() {
  QFont font(QStringLiteral("黑体"));
  font.setPixelSize(20);
  font.setWeight(QFont::Normal);
  font.setUnderline(true);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

void UseUiFonts() {
  QFont::insertSubstitutions(QStringLiteral("黑体"), kCjkSans);
  QGuiApplication::setFont(UiFont(12));
}

}  // namespace app
