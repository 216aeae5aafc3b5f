// The program's faces. Text of up to 16 pixels comes from a Song face with
// bitmap strikes for every size from 11 to 16 pixels, drawn from those
// strikes, crisp as a Chinese desktop draws its default face; larger text,
// and all text on a screen scaled above 100 %, is drawn from outlines.
//
// A face is loaded when text in it is first drawn or measured, not when a
// control is given it; a window that sets a face on a control pays for it
// at its first paint. Text larger than the strikes is drawn unhinted: at
// those sizes hinting changes next to nothing, while the face's hinting
// programs, which run anew for every size, cost more than the rest of its
// first drawing.
#pragma once

#include <QFont>

namespace app {

// The default face at this character height in (device-independent) pixels.
QFont UiFont(int pixels);

// The window's title: "黑体" of 20 pixels, underlined, unhinted.
QFont TitleFont();

// Makes the 12-pixel default face the application's font, and "黑体" (a
// Windows face) a name of an installed CJK sans-serif face.
void UseUiFonts();

}  // namespace app
