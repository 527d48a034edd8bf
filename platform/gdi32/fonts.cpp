// CreateFontIndirectW, CreateFontW, GetTextExtentPoint32W, GetTextMetricsW and TextOutW.
#include <algorithm>
#include <cwchar>

#include "base/last_error.h"
#include "gdi32/dc.h"
#include "gdi32/drawing.h"
#include "gdi32/objects.h"
#include "gdi32/text_metrics.h"

namespace winplat::gdi32 {
namespace {

// The font selected into a device context, as its description.
std::optional<LOGFONTW> SelectedFont(HDC dc) {
  std::optional<DeviceContext> context = FindDC(dc);
  if (!context) return std::nullopt;
  std::optional<Object> font = FindObject(context->state.font);
  if (!font || font->type != OBJ_FONT) return std::nullopt;
  return font->font;
}

}  // namespace
}  // namespace winplat::gdi32

using namespace winplat;
using namespace winplat::gdi32;

HFONT WINAPI CreateFontIndirectW(const LOGFONTW* lplf) {
  if (!lplf) return Fail<HFONT>(ERROR_INVALID_PARAMETER, nullptr);
  if (FailedByTest("CreateFontIndirectW")) return nullptr;
  Object font;
  font.type = OBJ_FONT;
  font.font = *lplf;
  font.font.lfFaceName[LF_FACESIZE - 1] = L'\0';
  return static_cast<HFONT>(InsertObject(font));
}

HFONT WINAPI CreateFontW(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                         DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision,
                         DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily, LPCWSTR pszFaceName) {
  LOGFONTW font{cHeight,
                cWidth,
                cEscapement,
                cOrientation,
                cWeight,
                static_cast<BYTE>(bItalic),
                static_cast<BYTE>(bUnderline),
                static_cast<BYTE>(bStrikeOut),
                static_cast<BYTE>(iCharSet),
                static_cast<BYTE>(iOutPrecision),
                static_cast<BYTE>(iClipPrecision),
                static_cast<BYTE>(iQuality),
                static_cast<BYTE>(iPitchAndFamily),
                {}};
  if (pszFaceName) std::wcsncpy(font.lfFaceName, pszFaceName, LF_FACESIZE - 1);
  return CreateFontIndirectW(&font);
}

BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl) {
  if (!psizl || c < 0 || (c > 0 && !lpString)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  std::optional<LOGFONTW> font = SelectedFont(hdc);
  if (!font) return Fail(ERROR_INVALID_HANDLE, FALSE);
  *psizl = ExtentOf(*font, std::wstring_view(lpString ? lpString : L"", static_cast<size_t>(c)));
  return TRUE;
}

BOOL WINAPI GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm) {
  if (!lptm) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  std::optional<LOGFONTW> font = SelectedFont(hdc);
  if (!font) return Fail(ERROR_INVALID_HANDLE, FALSE);
  *lptm = MetricsOf(*font);
  return TRUE;
}

BOOL WINAPI TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c) {
  std::optional<LOGFONTW> font = SelectedFont(hdc);
  if (!font || c < 0 || (c > 0 && !lpString)) return FALSE;
  std::wstring text(lpString ? lpString : L"", static_cast<size_t>(c));
  SIZE extent = ExtentOf(*font, text);
  Drawing drawing(Drawing::Kind::Text);
  drawing.target = RECT{x, y, x + extent.cx, y + extent.cy};
  drawing.text = std::move(text);
  drawing.color = GetTextColor(hdc);
  Record(hdc, std::move(drawing));
  return TRUE;
}
