/*
 * Tests three small controls on a real parent window: a static that shows ampersands, an
 * owner-drawn button and an icon static with a tooltip. The parent reflects owner-draw requests,
 * so the controls paint themselves, and the tests read the result from the simulated GDI's list of
 * drawings. The icon tests also load a language module and make it ATL's resource source, since
 * the icon's bitmap and tip are given by resource id. Base SetUp has to run first, because it
 * initialises the module before a window is created, and teardown runs in the opposite order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sim/gdi32.h>
#include <sim/loader.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "help_fixture.h"
#include "odbutton.h"
#include "odicon.h"
#include "qorstatic.h"
#include "recording_windows.h"

namespace {

constexpr UINT kIconBitmapId = 131;
constexpr UINT kIconTipId = 132;

// A dialog-like parent that sends its controls' owner-draw requests back to them.
class CReflectingParent : public CWindowImpl<CReflectingParent> {
 public:
  // Windows sends WM_DRAWITEM to the parent of an owner-drawn control, not to the control. Without
  // the reflection the control classes would never be asked to draw.
  BEGIN_MSG_MAP(CReflectingParent)
    REFLECT_NOTIFICATIONS()
  END_MSG_MAP()
};

class HelpControlsTest : public helptest::HelpTest {
 protected:
  void SetUp() override {
    HelpTest::SetUp();
    RECT rcPlace{0, 0, 400, 300};
    ASSERT_TRUE(m_Parent.Create(nullptr, rcPlace, L"Page", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  }
  // The window goes before the base class ends the module and COM. A test may already have
  // destroyed it, hence the check.
  void TearDown() override {
    if (m_Parent.IsWindow()) m_Parent.DestroyWindow();
    HelpTest::TearDown();
  }

  // Makes a visible child, 100 by 100 unless told otherwise. It has to be visible, or UpdateWindow
  // would paint nothing.
  HWND Child(const wchar_t* pszClass, DWORD dwStyle, int nId, RECT rc = {10, 10, 110, 110}) {
    return CreateWindowExW(0, pszClass, L"", WS_CHILD | WS_VISIBLE | dwStyle, rc.left, rc.top, rc.right - rc.left,
                           rc.bottom - rc.top, m_Parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(nId)), nullptr,
                           nullptr);
  }

  // Picks the bitmap copies made to one window out of all drawings, in the order they were made.
  std::vector<sim::gdi32::Drawing> BlitsTo(HWND hWnd) {
    std::vector<sim::gdi32::Drawing> vBlits;
    for (const sim::gdi32::Drawing& d : sim::gdi32::Drawings())
      if (d.kind == sim::gdi32::Drawing::Kind::Blit && d.window == hWnd) vBlits.push_back(d);
    return vBlits;
  }

  static std::wstring TextOf(HWND hWnd) {
    wchar_t szText[256] = L"";
    GetWindowTextW(hWnd, szText, 256);
    return szText;
  }

  CReflectingParent m_Parent;
};

TEST_F(HelpControlsTest, QorStaticShowsAmpersandsLiterally) {
  CQorStatic cTitle;
  cTitle.Attach(Child(L"Static", SS_LEFT, 1720));
  // A single ampersand is doubled, and a pair that is already doubled is kept. "&&&" is a pair and
  // a single one, so it becomes four. A null pointer empties the text and still counts as success.
  struct Case {
    const wchar_t* pszText;
    std::wstring wsShown;
  } cases[] = {
      {L"R&D", L"R&&D"},     {L"A && B", L"A && B"}, {L"&&&", L"&&&&"}, {L"&", L"&&"},
      {L"a&b&c", L"a&&b&&c"}, {L"Status", L"Status"}, {L"", L""},        {nullptr, L""},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(cTitle.SetText(c.pszText)) << (c.pszText ? "text" : "NULL");
    EXPECT_EQ(TextOf(cTitle), c.wsShown);
  }
  // Without an attached window there is nothing to set, and SetText reports that.
  CQorStatic cNoWindow;
  EXPECT_FALSE(cNoWindow.SetText(L"R&D"));
}

TEST_F(HelpControlsTest, OwnerDrawnButtonCopiesItsBitmapPressedOnePixelOff) {
  CODButtonImpl cButton;
  ASSERT_TRUE(cButton.SubclassWindow(Child(L"Button", BS_OWNERDRAW, 1011)));
  HDC hScreen = GetDC(nullptr);
  // The bitmap is 80 by 80 while the button is 100 by 100, so the target sizes below show that the
  // copy takes the bitmap's size.
  cButton.m_hBitmap = CreateCompatibleBitmap(hScreen, 80, 80);
  ReleaseDC(nullptr, hScreen);

  cButton.Invalidate();
  cButton.UpdateWindow();
  // UpdateWindow before and after this change gives each state a paint of its own: the first copy
  // is unpressed, the second pressed.
  SendMessageW(cButton, BM_SETSTATE, TRUE, 0);
  cButton.UpdateWindow();

  std::vector<sim::gdi32::Drawing> vBlits = BlitsTo(cButton);
  ASSERT_EQ(vBlits.size(), 2u);
  EXPECT_EQ(vBlits[0].bitmap, cButton.m_hBitmap);
  EXPECT_EQ(vBlits[0].rop, static_cast<DWORD>(SRCCOPY));
  EXPECT_EQ(vBlits[0].target.left, 0);
  EXPECT_EQ(vBlits[0].target.top, 0);
  EXPECT_EQ(vBlits[0].target.right, 80);
  EXPECT_EQ(vBlits[0].target.bottom, 80);
  // Pressed, the whole picture moves one pixel right and down and keeps its size: 81 - 1 is still
  // 80.
  EXPECT_EQ(vBlits[1].target.left, 1);
  EXPECT_EQ(vBlits[1].target.top, 1);
  EXPECT_EQ(vBlits[1].target.right, 81);
  EXPECT_EQ(vBlits[1].target.bottom, 81);
}

// A button may be painted before it has a bitmap; it then makes no copy at all.
TEST_F(HelpControlsTest, OwnerDrawnButtonWithoutBitmapDrawsNothing) {
  CODButtonImpl cButton;
  ASSERT_TRUE(cButton.SubclassWindow(Child(L"Button", BS_OWNERDRAW, 1025)));
  cButton.Invalidate();
  cButton.UpdateWindow();
  EXPECT_TRUE(BlitsTo(cButton).empty());
}

class HelpIconTest : public HelpControlsTest {
 protected:
  void SetUp() override {
    HelpControlsTest::SetUp();
    sim::loader::InstallFile(QOR_HELPPANE_TEST_MODULE, L"C:\\Program Files\\Bramox\\TAVO\\TavoLangENU.dll");
    // Loaded as a data file, the module only supplies resources and none of its code runs.
    m_hLanguage = LoadLibraryExW(L"C:\\Program Files\\Bramox\\TAVO\\TavoLangENU.dll", nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(m_hLanguage);
    // Init is given resource ids only, so ATL has to look in this module. The previous instance is
    // kept, because the setting is shared by the whole process.
    m_hPreviousResources = _AtlBaseModule.SetResourceInstance(m_hLanguage);
  }
  void TearDown() override {
    // ATL must stop using the language module before it is freed below.
    _AtlBaseModule.SetResourceInstance(m_hPreviousResources);
    HelpControlsTest::TearDown();
    if (m_hLanguage) FreeLibrary(m_hLanguage);
  }

  HMODULE m_hLanguage = nullptr;
  HINSTANCE m_hPreviousResources = nullptr;
};

TEST_F(HelpIconTest, InitGivesTheStaticItsBitmapAndOneToolOverIt) {
  // The rectangle runs from 20 to 100 and from 30 to 110, which gives the 80 by 80 that the tool
  // must cover.
  HWND hStatic = Child(L"Static", SS_OWNERDRAW, 1763, RECT{20, 30, 100, 110});
  CODIconImpl cIcon;
  ASSERT_TRUE(cIcon.Init(hStatic, kIconBitmapId, kIconTipId));
  ASSERT_TRUE(cIcon.m_hBitmap);
  EXPECT_EQ(sim::gdi32::BitmapSize(cIcon.m_hBitmap).cx, 8);

  ASSERT_TRUE(cIcon.m_ToolTip.IsWindow());
  EXPECT_EQ(cIcon.m_ToolTip.GetToolCount(), 1);
  wchar_t szTip[80] = L"";
  TOOLINFOW cTool{};
  cTool.cbSize = sizeof(cTool);
  // A tool is found by its window and id together, and its text is copied into the buffer that
  // lpszText points to.
  cTool.hwnd = hStatic;
  cTool.uId = CODIconImpl::kToolId;
  cTool.lpszText = szTip;
  ASSERT_TRUE(cIcon.m_ToolTip.GetToolInfo(&cTool));
  EXPECT_STREQ(szTip, L"Show the test results");
  EXPECT_EQ(cTool.rect.right - cTool.rect.left, 80);
  EXPECT_EQ(cTool.rect.bottom - cTool.rect.top, 80);

  // The test does not invalidate the control itself, so a copy here shows that Init asked for the
  // repaint.
  cIcon.UpdateWindow();
  std::vector<sim::gdi32::Drawing> vBlits = BlitsTo(hStatic);
  ASSERT_EQ(vBlits.size(), 1u) << "repainted at once";
  EXPECT_EQ(vBlits[0].bitmap, cIcon.m_hBitmap);
  EXPECT_EQ(vBlits[0].target.left, 0);
  EXPECT_EQ(vBlits[0].target.top, 0);
}

TEST_F(HelpIconTest, MouseMessagesAreRelayedToTheTooltip) {
  HWND hStatic = Child(L"Static", SS_OWNERDRAW | SS_NOTIFY, 1763);
  CODIconImpl cIcon;
  ASSERT_TRUE(cIcon.Init(hStatic, kIconBitmapId, kIconTipId));
  // The tooltip's own procedure goes on answering; the test only watches it.
  static std::vector<UINT> vRelayed;
  // The list is static because a lambda used as a window procedure cannot capture, so it has to be
  // emptied for each run.
  vRelayed.clear();
  static WNDPROC pfnTip = nullptr;
  pfnTip = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
      cIcon.m_ToolTip, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        // The relayed message comes as a pointer to a MSG in the last parameter.
        if (m == TTM_RELAYEVENT) vRelayed.push_back(reinterpret_cast<const MSG*>(l)->message);
        return CallWindowProcW(pfnTip, h, m, w, l);
      })));
  SendMessageW(hStatic, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  SendMessageW(hStatic, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  // A key message is sent as well, to show that only the mouse messages are passed on.
  SendMessageW(hStatic, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_THAT(vRelayed, testing::ElementsAre(static_cast<UINT>(WM_MOUSEMOVE), static_cast<UINT>(WM_LBUTTONDOWN)));
  // The tooltip gets its own procedure back before cIcon is destroyed.
  SetWindowLongPtrW(cIcon.m_ToolTip, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pfnTip));
}

TEST_F(HelpIconTest, AMissingStaticTakesNothing) {
  CODIconImpl cIcon;
  // With no static to sit on, Init fails and leaves neither a tooltip nor a bitmap behind.
  EXPECT_FALSE(cIcon.Init(nullptr, kIconBitmapId, kIconTipId));
  EXPECT_FALSE(cIcon.m_ToolTip.IsWindow());
  EXPECT_FALSE(cIcon.m_hBitmap);
}

}  // namespace
