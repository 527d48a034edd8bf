// Rich Edit 1.0: a class of riched32.dll's while it is loaded, text with CR LF
// paragraph marks, the default character format, background, read-only state, the
// event mask and the scroll position.
#include <richedit.h>
#include <sim/gdi32.h>

#include <string>
#include <vector>

#include "control_fixture.h"

namespace {

using wintest::ControlTest;

class RichEditTest : public ControlTest {
 protected:
  void SetUp() override {
    // Loading the library is what registers the window class, so it has to come before Make.
    library_ = LoadLibraryW(L"riched32.dll");
    ASSERT_NE(library_, nullptr);
    // The height of 48 is part of the scroll test's arithmetic: three lines of 16.
    edit_ = Make(L"RichEdit", ES_MULTILINE, L"", 1746, RECT{0, 0, 200, 48});
    ASSERT_NE(edit_, nullptr);
  }
  // The window goes before the library, because the class and its window procedure live in that
  // library. Both checks also cope with a SetUp that stopped early and left a null handle.
  void TearDown() override {
    if (IsWindow(edit_)) DestroyWindow(edit_);
    if (library_) FreeLibrary(library_);
  }
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageW(edit_, message, wParam, lParam);
  }
  std::wstring Text() { return wintest::TextOf(edit_); }

  HMODULE library_ = nullptr;
  HWND edit_ = nullptr;
};

// This test does without the fixture, whose SetUp would already have loaded the library and
// registered the class.
TEST(RichEditLibraryTest, TheClassIsThereWhileTheLibraryIsLoaded) {
  auto make = [] {
    return CreateWindowExW(0, L"RICHEDIT", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  };
  SetLastError(0);
  EXPECT_EQ(make(), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
  HMODULE library = LoadLibraryW(L"C:\\Windows\\System32\\riched32.dll");
  ASSERT_NE(library, nullptr);
  HWND edit = make();
  EXPECT_NE(edit, nullptr) << "the class's name ignores case";
  // The window has to be gone before the library is freed, or its procedure would go away beneath
  // it.
  DestroyWindow(edit);
  EXPECT_TRUE(FreeLibrary(library));
  EXPECT_EQ(make(), nullptr);
}

TEST_F(RichEditTest, TheTextKeepsCrLfAsParagraphMarks) {
  SetWindowTextW(edit_, L"Status\r\nDCB: on");
  // The paragraph mark counts as two characters: 6 for "Status", 2 for CR LF and 7 for "DCB: on"
  // make 15.
  EXPECT_EQ(Send(WM_GETTEXTLENGTH), 15);
  EXPECT_EQ(Send(EM_GETLINECOUNT), 2);
  wchar_t part[16] = {};
  // Positions 4 up to but not including 10 give "us", CR, LF and "DC", six characters. The buffer
  // of 16 leaves room for the terminating null.
  TEXTRANGEW range{{4, 10}, part};
  EXPECT_EQ(Send(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range)), 6);
  EXPECT_STREQ(part, L"us\r\nDC");
  // A cpMax of -1 means up to the end: 15 - 8 = 7 characters.
  range = TEXTRANGEW{{8, -1}, part};
  EXPECT_EQ(Send(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range)), 7);
  EXPECT_STREQ(part, L"DCB: on");

  // The range 0 to -1 selects everything, but the control reports it back with real positions, 0
  // and 15.
  CHARRANGE all{0, -1};
  Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
  CHARRANGE got{};
  Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_EQ(got.cpMin, 0);
  EXPECT_EQ(got.cpMax, 15);
  // An empty selection at 15 puts the caret at the end, so the replacement only inserts. It adds 2
  // + 9 = 11 characters, which moves the caret to 26.
  Send(EM_SETSEL, 15, 15);
  Send(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L"\r\nFCoE: off"));
  EXPECT_EQ(Text(), L"Status\r\nDCB: on\r\nFCoE: off");
  Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_EQ(got.cpMin, 26) << "the caret after the insertion";
}

TEST_F(RichEditTest, TheDefaultCharacterFormat) {
  CHARFORMATW format{};
  format.cbSize = sizeof format;
  EXPECT_NE(Send(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format)), 0);
  // At 96 dots per inch a pixel is 1440 / 96 = 15 twips, so a height of 16 pixels is 240 twips.
  EXPECT_EQ(format.yHeight, 16 * 15) << "the system font, in twips";
  format = CHARFORMATW{};
  format.cbSize = sizeof format;
  // Only the members named in dwMask are taken from the structure. The height of 160 twips is 8
  // points, at 20 twips a point.
  format.dwMask = CFM_FACE | CFM_SIZE;
  format.yHeight = 160;
  wcscpy_s(format.szFaceName, L"Consolas");
  EXPECT_TRUE(Send(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format)));
  CHARFORMATW got{};
  // cbSize must be set before each call, as it tells the control which version of the structure it
  // was given. The longer CHARFORMAT2W below is accepted the same way.
  got.cbSize = sizeof got;
  EXPECT_EQ(static_cast<DWORD>(Send(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&got))),
            static_cast<DWORD>(CFM_ALL));
  EXPECT_STREQ(got.szFaceName, L"Consolas");
  EXPECT_EQ(got.yHeight, 160);
  CHARFORMAT2W wide{};
  wide.cbSize = sizeof wide;
  EXPECT_NE(Send(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&wide)), 0);
  EXPECT_STREQ(wide.szFaceName, L"Consolas");
  format.cbSize = 12;
  EXPECT_EQ(Send(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format)), 0) << "no such record";
}

TEST_F(RichEditTest, BackgroundReadOnlyAndScrollBars) {
  // The message returns the colour that was in use before. The first call therefore gives the
  // system's window colour, and the second gives what the first one set.
  EXPECT_EQ(static_cast<COLORREF>(Send(EM_SETBKGNDCOLOR, FALSE, 0xCCFFFF)), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(static_cast<COLORREF>(Send(EM_SETBKGNDCOLOR, FALSE, 0xFFFFFF)), 0xCCFFFFu);
  // Painting is forced now, so that the fill is among the recorded drawings when the loop searches
  // them.
  UpdateWindow(edit_);
  bool white = false;
  for (const auto& d : sim::gdi32::Drawings())
    if (d.window == edit_ && d.kind == sim::gdi32::Drawing::Kind::Fill && d.color == 0xFFFFFF) white = true;
  EXPECT_TRUE(white);

  SetWindowTextW(edit_, L"abc");
  EXPECT_TRUE(Send(EM_SETREADONLY, TRUE));
  EXPECT_TRUE(GetWindowLongW(edit_, GWL_STYLE) & ES_READONLY);
  // One character is selected so that WM_CLEAR would have something to delete. The same selection
  // is what EM_REPLACESEL later turns from "a" into "Z".
  Send(EM_SETSEL, 0, 1);
  Send(WM_CLEAR);
  Send(WM_CHAR, L'x');
  EXPECT_EQ(Text(), L"abc") << "the user changes nothing";
  Send(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L"Z"));
  EXPECT_EQ(Text(), L"Zbc") << "the program still writes";

  // The style is added first, so that hiding the bar has a bit to remove.
  SetWindowLongW(edit_, GWL_STYLE, GetWindowLongW(edit_, GWL_STYLE) | WS_HSCROLL);
  Send(EM_SHOWSCROLLBAR, SB_HORZ, FALSE);
  EXPECT_FALSE(GetWindowLongW(edit_, GWL_STYLE) & WS_HSCROLL);
}

TEST_F(RichEditTest, ChangesAreToldOnlyAsTheEventMaskAsks) {
  Send(WM_CHAR, L'a');
  SetWindowTextW(edit_, L"b");
  EXPECT_TRUE(Commands(edit_).empty());
  // The return value is the mask before the change. That 0 explains the silence above: with no
  // ENM_CHANGE set, neither typing nor setting the text sends a notification.
  EXPECT_EQ(Send(EM_SETEVENTMASK, 0, ENM_CHANGE), 0);
  EXPECT_EQ(Send(EM_GETEVENTMASK), ENM_CHANGE);
  ClearLog();
  Send(WM_CHAR, L'a');
  SetWindowTextW(edit_, L"b");
  // One EN_CHANGE comes from the typed character and one from SetWindowTextW, so changes made by
  // the program are reported too.
  EXPECT_EQ(Commands(edit_), (std::vector<WORD>{EN_CHANGE, EN_CHANGE}));
}

TEST_F(RichEditTest, TheScrollPositionKeepsToTheText) {
  std::wstring lines;
  // Each line ends in CR LF, so the ten of them leave an empty eleventh at the end, and that line
  // counts in the height.
  for (int i = 0; i < 10; ++i) lines += L"line\r\n";
  SetWindowTextW(edit_, lines.c_str());
  POINT wanted{0, 1000};
  EXPECT_EQ(Send(EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&wanted)), 1);
  POINT got{};
  Send(EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&got));
  // The request for 1000 is cut to the last full view: 176 - 48 = 128.
  EXPECT_EQ(got.y, 11 * 16 - 48) << "eleven lines of the system font in a view 48 high";
  wanted = POINT{0, 32};
  Send(EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&wanted));
  Send(EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_EQ(got.y, 32);
  // One line of 16 fits into the view of 48, so there is nothing left to scroll and the old
  // position of 32 falls back to 0.
  SetWindowTextW(edit_, L"short");
  Send(EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_EQ(got.y, 0);
}

}  // namespace
