// The program's faces. Text of up to 16 pixels comes from a Song face with
// bitmap strikes for every size from 11 to 16 pixels, drawn from those
// strikes, crisp as a Chinese desktop draws its default face; larger text,
// and all text on a screen scaled above 100 %, is drawn from outlines.
#pragma once

#include <QFont>

namespace app {

// The default face at this character height in (device-independent) pixels.
QFont UiFont(int pixels);

// Makes the 12-pixel default face the application's font, and "黑体" (a
// Windows face) a name of an installed CJK sans-serif face.
void UseUiFonts();

}  // namespace app
