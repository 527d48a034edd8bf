// GetSystemMetrics, GetSysColor and GetSysColorBrush: a Windows 10 machine at 96 DPI
// with one 1920 by 1080 screen, the default theme's colours and a three-button mouse.
#include <windows.h>

#include <array>
#include <map>

#include "gdi32/objects.h"

namespace {

// Built on first use and never changed afterwards, so threads can read it without a lock. Several
// entries depend on each other: the maximum track width 1936 equals the 1920 screen plus a frame
// of 4 and padding of 4 on both sides (1920 + 2 * 8). A change of screen size has to be carried
// through the full-screen, virtual-screen, maximized and track entries too.
const std::map<int, int>& Metrics() {
  static const std::map<int, int> metrics = {
      {SM_CXSCREEN, 1920},        {SM_CYSCREEN, 1080},       {SM_CXVSCROLL, 17},         {SM_CYHSCROLL, 17},
      {SM_CYCAPTION, 23},         {SM_CXBORDER, 1},          {SM_CYBORDER, 1},           {SM_CXDLGFRAME, 3},
      {SM_CYDLGFRAME, 3},         {SM_CYVTHUMB, 17},         {SM_CXHTHUMB, 17},          {SM_CXICON, 32},
      {SM_CYICON, 32},            {SM_CXCURSOR, 32},         {SM_CYCURSOR, 32},          {SM_CYMENU, 20},
      {SM_CXFULLSCREEN, 1920},    {SM_CYFULLSCREEN, 1017},   {SM_MOUSEPRESENT, 1},       {SM_CYVSCROLL, 17},
      {SM_CXHSCROLL, 17},         {SM_CXMIN, 136},           {SM_CYMIN, 39},             {SM_CXSIZE, 36},
      {SM_CYSIZE, 22},            {SM_CXFRAME, 4},           {SM_CYFRAME, 4},            {SM_CXMINTRACK, 136},
      {SM_CYMINTRACK, 39},        {SM_CXDOUBLECLK, 4},       {SM_CYDOUBLECLK, 4},        {SM_CXICONSPACING, 75},
      {SM_CYICONSPACING, 75},     {SM_CMOUSEBUTTONS, 3},     {SM_CXEDGE, 2},             {SM_CYEDGE, 2},
      {SM_CXMINSPACING, 160},     {SM_CYMINSPACING, 28},     {SM_CXSMICON, 16},          {SM_CYSMICON, 16},
      {SM_CYSMCAPTION, 23},       {SM_CXSMSIZE, 23},         {SM_CYSMSIZE, 22},          {SM_CXMENUSIZE, 19},
      {SM_CYMENUSIZE, 19},        {SM_CXMINIMIZED, 160},     {SM_CYMINIMIZED, 28},       {SM_CXMAXTRACK, 1936},
      {SM_CYMAXTRACK, 1096},      {SM_CXMAXIMIZED, 1936},    {SM_CYMAXIMIZED, 1056},     {SM_NETWORK, 3},
      {SM_CXDRAG, 4},             {SM_CYDRAG, 4},            {SM_CXMENUCHECK, 15},       {SM_CYMENUCHECK, 15},
      {SM_MOUSEWHEELPRESENT, 1},  {SM_XVIRTUALSCREEN, 0},    {SM_YVIRTUALSCREEN, 0},     {SM_CXVIRTUALSCREEN, 1920},
      {SM_CYVIRTUALSCREEN, 1080}, {SM_CMONITORS, 1},         {SM_SAMEDISPLAYFORMAT, 1},  {SM_CXFOCUSBORDER, 1},
      {SM_CYFOCUSBORDER, 1},      {SM_CXPADDEDBORDER, 4},
  };
  return metrics;
}

// The position is the COLOR_ index, so entries cannot be reordered or left out, and the unused
// slot 25 must stay to keep COLOR_HOTLIGHT at 26. The array has COLOR_MENUBAR + 1 = 31 elements.
// One entry too many fails to compile, but one too few compiles and leaves the last colour black.
constexpr std::array<COLORREF, COLOR_MENUBAR + 1> kColors = {
    RGB(200, 200, 200),  // COLOR_SCROLLBAR
    RGB(0, 0, 0),        // COLOR_BACKGROUND
    RGB(153, 180, 209),  // COLOR_ACTIVECAPTION
    RGB(191, 205, 219),  // COLOR_INACTIVECAPTION
    RGB(240, 240, 240),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(100, 100, 100),  // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(0, 0, 0),        // COLOR_CAPTIONTEXT
    RGB(180, 180, 180),  // COLOR_ACTIVEBORDER
    RGB(244, 247, 252),  // COLOR_INACTIVEBORDER
    RGB(171, 171, 171),  // COLOR_APPWORKSPACE
    RGB(0, 120, 215),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(240, 240, 240),  // COLOR_BTNFACE
    RGB(160, 160, 160),  // COLOR_BTNSHADOW
    RGB(109, 109, 109),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(105, 105, 105),  // COLOR_3DDKSHADOW
    RGB(227, 227, 227),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(180, 180, 180),  // 25, unused
    RGB(0, 102, 204),    // COLOR_HOTLIGHT
    RGB(185, 209, 234),  // COLOR_GRADIENTACTIVECAPTION
    RGB(215, 228, 242),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 120, 215),    // COLOR_MENUHILIGHT
    RGB(240, 240, 240),  // COLOR_MENUBAR
};

// Valid indexes run from 0 to 30. Both callers rely on this before they index kColors, which does
// no checking of its own.
bool IsColorIndex(int index) { return index >= 0 && index < static_cast<int>(kColors.size()); }

}  // namespace

int WINAPI GetSystemMetrics(int nIndex) {
  auto it = Metrics().find(nIndex);
  // An index not in the table gives 0 and sets no error. That looks the same as a metric whose
  // value is 0, such as SM_XVIRTUALSCREEN.
  return it == Metrics().end() ? 0 : it->second;
}

// A COLORREF holds red in its low byte, so COLOR_HIGHLIGHT, RGB(0, 120, 215), is returned as
// 0x00D77800. A bad index gives 0, which is also black; GetSysColorBrush tells the two apart by
// returning null.
DWORD WINAPI GetSysColor(int nIndex) { return IsColorIndex(nIndex) ? kColors[nIndex] : 0; }

HBRUSH WINAPI GetSysColorBrush(int nIndex) {
  if (!IsColorIndex(nIndex)) return nullptr;
  // The brush is made from the same table entry GetSysColor returns, so the two functions cannot
  // disagree about a colour.
  return winplat::gdi32::SystemBrush(nIndex, kColors[nIndex]);
}
