#include "gdi32/text_metrics.h"

#include <algorithm>

namespace winplat::gdi32 {
namespace {

constexpr LONG kDefaultCellHeight = 16;
constexpr LONG kBoldWeight = 600;

LONG CellHeight(const LOGFONTW& font) {
  if (font.lfHeight > 0) return font.lfHeight;
  if (font.lfHeight == 0) return kDefaultCellHeight;
  LONG characterHeight = -font.lfHeight;
  return (characterHeight * 12 + 5) / 10;
}

LONG Advance(const LOGFONTW& font, LONG height) {
  LONG width = font.lfWidth > 0 ? font.lfWidth : std::max<LONG>(1, height / 2);
  return font.lfWeight >= kBoldWeight ? width + 1 : width;
}

}  // namespace

TEXTMETRICW MetricsOf(const LOGFONTW& font) {
  TEXTMETRICW metrics{};
  LONG height = CellHeight(font);
  LONG characterHeight = font.lfHeight < 0 ? -font.lfHeight : (height * 10 + 6) / 12;
  metrics.tmHeight = height;
  metrics.tmDescent = height / 5;
  metrics.tmAscent = height - metrics.tmDescent;
  metrics.tmInternalLeading = std::max<LONG>(0, height - characterHeight);
  metrics.tmAveCharWidth = Advance(font, height);
  metrics.tmMaxCharWidth = metrics.tmAveCharWidth;
  metrics.tmWeight = font.lfWeight ? font.lfWeight : FW_NORMAL;
  metrics.tmDigitizedAspectX = metrics.tmDigitizedAspectY = 96;
  metrics.tmFirstChar = L' ';
  metrics.tmLastChar = 0xFFFC;
  metrics.tmDefaultChar = L'?';
  metrics.tmBreakChar = L' ';
  metrics.tmItalic = font.lfItalic;
  metrics.tmUnderlined = font.lfUnderline;
  metrics.tmStruckOut = font.lfStrikeOut;
  metrics.tmPitchAndFamily = font.lfPitchAndFamily;
  metrics.tmCharSet = font.lfCharSet;
  return metrics;
}

SIZE ExtentOf(const LOGFONTW& font, std::wstring_view text) {
  TEXTMETRICW metrics = MetricsOf(font);
  return SIZE{metrics.tmAveCharWidth * static_cast<LONG>(text.size()), metrics.tmHeight};
}

}  // namespace winplat::gdi32
