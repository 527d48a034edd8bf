#pragma once
// The one rule of text sizes in the stand-in. Nothing is drawn, so a font is only its
// metrics, and they follow from its LOGFONTW alone:
//
//   cell height H: lfHeight when positive; for a negative lfHeight (a character height
//                  h = -lfHeight) H = round(1.2 * h); 16 when lfHeight is 0
//   descent        H / 5 (rounded down); ascent H - descent; internal leading H - h
//   every character has the same advance W: lfWidth when positive, else H / 2
//                  (rounded down, at least 1), one pixel more for a weight of 600 or more
//   a text's extent is W times its number of characters, by H
//
// So the dialog font "MS Shell Dlg" at 8 points (lfHeight -11) is 13 pixels high with
// characters 6 pixels wide, and the system font 16 high and 8 wide: the base units of
// the platform's usual dialogs. Mapping modes do not change sizes.
#include <windows.h>

#include <string_view>

namespace winplat::gdi32 {

TEXTMETRICW MetricsOf(const LOGFONTW& font);
SIZE ExtentOf(const LOGFONTW& font, std::wstring_view text);

}  // namespace winplat::gdi32
