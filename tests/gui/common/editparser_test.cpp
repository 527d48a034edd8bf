// The edit filter on an edit control, typed into through the keyboard: what reaches the
// control, the beeps, the Ctrl key and the emptying on the first Delete.
#include <sim/user32.h>

#include <cstring>
#include <memory>
#include <string>

#include "editparser.h"
#include "recording_windows.h"

namespace {

constexpr int kEditId = 1424;

// Puts a null-terminated wide string on the clipboard for a paste test. After SetClipboardData
// succeeds the system owns the memory block, so it is not freed here.
void PutOnClipboard(const wchar_t* pszText) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // The size is in bytes and counts the terminator: "abc-123" has 7 characters, so 8 are copied.
  const size_t cbText = (wcslen(pszText) + 1) * sizeof(wchar_t);
  HGLOBAL hBlock = GlobalAlloc(GMEM_MOVEABLE, cbText);
  memcpy(GlobalLock(hBlock), pszText, cbText);
  GlobalUnlock(hBlock);
  SetClipboardData(CF_UNICODETEXT, hBlock);
  CloseClipboard();
}

// A window with one edit control, filtered and focused, as a dialog's WM_INITDIALOG
// leaves it.
class EditParserTest : public testing::Test {
 protected:
  void SetUp() override {
    m_hParent = m_cParentClass.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    m_hEdit = CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 200, 24, m_hParent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), nullptr, nullptr);
    // The filter is attached before the focus is set, so every key a test types passes through it.
    ASSERT_TRUE(m_cParser.SubclassWindow(m_hEdit));
    SetForegroundWindow(m_hParent);
    SetFocus(m_hEdit);
  }
  // Destroying the parent destroys its child edits too, while m_cParser is still alive to see its
  // window go.
  void TearDown() override { DestroyWindow(m_hParent); }

  // Typed input has to reach the control before a test reads the text, hence the pump after it.
  void Type(const std::wstring& wsText) {
    sim::user32::TypeText(wsText);
    wintest::Pump();
  }
  void Press(WORD wKey) {
    sim::user32::PressKey(wKey);
    wintest::Pump();
  }
  // Ctrl down, the key and Ctrl up are all entered before the pump, so the control gets the key
  // between the two Ctrl messages.
  void WithCtrl(WORD wKey) {
    sim::user32::KeyDown(VK_CONTROL);
    sim::user32::PressKey(wKey);
    sim::user32::KeyUp(VK_CONTROL);
    wintest::Pump();
  }
  std::wstring Text() const {
    wchar_t szText[300] = L"";
    GetWindowTextW(m_hEdit, szText, 300);
    return szText;
  }
  // Sets the text without going through the keyboard, so it adds no beeps. The caret is then moved
  // behind the last character, so that typing appends instead of inserting at the front.
  void SetText(const wchar_t* pszText) {
    SetWindowTextW(m_hEdit, pszText);
    SendMessageW(m_hEdit, EM_SETSEL, wcslen(pszText), wcslen(pszText));
  }
  // The number of beeps so far, not since the last call, so the expected values within a test are
  // running totals.
  static size_t Beeps() { return sim::user32::Beeps().size(); }

  wintest::RecordingClass m_cParentClass;
  HWND m_hParent = nullptr;
  HWND m_hEdit = nullptr;
  CEditParser m_cParser;
};

TEST_F(EditParserTest, DigitsStopAtTheMaximumAndATypedDigitReplacesTheSelection) {
  m_cParser.SetCtrlOption(EDIT_FILTER_DECIMAL);
  m_cParser.SetMaxLength(5);
  Type(L"123456");
  EXPECT_EQ(Text(), L"12345");
  EXPECT_EQ(Beeps(), 1u);
  EXPECT_EQ(sim::user32::Beeps().front(), 0u);

  // Backspace is let through at the maximum and adds no beep, as the total further down shows.
  Press(VK_BACK);
  EXPECT_EQ(Text(), L"1234");
  // None of the three characters is a digit, so each one beeps: 1 + 3 makes 4.
  Type(L"-.x");
  EXPECT_EQ(Text(), L"1234");
  EXPECT_EQ(Beeps(), 4u);

  // At the maximum, a digit typed over the whole text replaces it.
  Type(L"5");
  // The text is "12345" again, which is full. With all of it selected, "9" replaces five digits
  // and the length falls to 1, so no beep is added.
  SendMessageW(m_hEdit, EM_SETSEL, 0, -1);
  Type(L"9");
  EXPECT_EQ(Text(), L"9");
  EXPECT_EQ(Beeps(), 4u);
}

TEST_F(EditParserTest, CtrlPassesTheClipboardShortcutsOnlyAndPastedTextIsNotChecked) {
  m_cParser.SetCtrlOption(EDIT_FILTER_DECIMAL);
  m_cParser.SetMaxLength(5);
  PutOnClipboard(L"abc-123");
  // The paste adds seven characters to the two typed, which makes nine with letters among them,
  // although the filter takes digits only and the maximum is 5.
  Type(L"12");
  WithCtrl('V');
  EXPECT_EQ(Text(), L"12abc-123");
  WithCtrl('B');
  EXPECT_EQ(Text(), L"12abc-123");
  EXPECT_EQ(Beeps(), 0u) << "Ctrl+B is dropped without a beep";
  EXPECT_FALSE(m_cParser.m_bCtrlKeyPressed);
}

TEST_F(EditParserTest, CtrlIsFollowedOnlyWhileItsKeysReachTheControl) {
  m_cParser.SetCtrlOption(EDIT_FILTER_DECIMAL);
  sim::user32::KeyDown(VK_CONTROL);
  wintest::Pump();
  // Released while another window has the focus: the control never hears of it.
  HWND hOther = CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE, 10, 40, 200, 24, m_hParent, nullptr,
                                nullptr, nullptr);
  // The key-up goes to the window with the focus, so m_bCtrlKeyPressed keeps the value that the
  // key-down gave it.
  SetFocus(hOther);
  sim::user32::KeyUp(VK_CONTROL);
  wintest::Pump();
  SetFocus(m_hEdit);
  Type(L"12");
  EXPECT_EQ(Text(), L"") << "digits are still taken as Ctrl characters";
  EXPECT_TRUE(m_cParser.m_bCtrlKeyPressed);
  // A full press and release of Ctrl at the control itself clears the flag, after which digits are
  // taken again.
  Press(VK_CONTROL);
  Type(L"12");
  EXPECT_EQ(Text(), L"12");
}

TEST_F(EditParserTest, ModeOneStopsAtFourDigitsWhateverMaximumWasSet) {
  m_cParser.SetCtrlOption(EDIT_FILTER_FOUR_DIGITS);
  m_cParser.SetMaxLength(8);
  Type(L"123456");
  EXPECT_EQ(Text(), L"1234");
  // Although 8 was set last, the field reads 4 once digits have been typed.
  EXPECT_EQ(m_cParser.m_nMaxLength, 4u);
}

TEST_F(EditParserTest, VLANIdsAreTypedAsAListOrOneRange) {
  m_cParser.SetCtrlOption(EDIT_FILTER_VLAN_IDS);
  // The five refused characters are the leading comma, the dash after it, the second of two
  // commas, the "1" that would make 40941, and the dash typed into a list.
  Type(L",-10,,20,4094,40941-");
  EXPECT_EQ(Text(), L"10,20,4094,4094");
  EXPECT_EQ(Beeps(), 5u);
  SetText(L"");
  // After "2-40" the text is a range, so the comma and the second dash are refused, and the "5"
  // continues the upper end to 405.
  Type(L"2-40,-5");
  EXPECT_EQ(Text(), L"2-405");
  // With the text at "2-405", a 7 would make the upper end 4057, which is still within 4094.
  EXPECT_TRUE(m_cParser.ValidateNewVLANIDEntry(L'7'));
  EXPECT_FALSE(m_cParser.ValidateNewVLANIDEntry(L','));
}

TEST_F(EditParserTest, TheFirstDeleteEmptiesTheTextOnce) {
  m_cParser.SetCtrlOption(EDIT_FILTER_NONE);
  m_cParser.m_bClearOnDelete = true;
  // The text the dialog put there; typing into an empty control would count as emptied.
  SetText(L"abc");
  // With the caret behind "a" and nothing selected, an ordinary Delete would leave "ac". An empty
  // text therefore shows the special first Delete.
  SendMessageW(m_hEdit, EM_SETSEL, 1, 1);
  Press(VK_DELETE);
  EXPECT_EQ(Text(), L"");
  EXPECT_TRUE(m_cParser.m_bTextCleared);
  Type(L"xyz");
  Press(VK_BACK);
  EXPECT_EQ(Text(), L"xy") << "later deletes edit as usual";

  // A control that is empty when a key arrives counts as emptied already.
  CEditParser cOther;
  HWND hOther = CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE, 10, 40, 200, 24, m_hParent, nullptr,
                                nullptr, nullptr);
  ASSERT_TRUE(cOther.SubclassWindow(hOther));
  cOther.m_bClearOnDelete = true;
  SetFocus(hOther);
  // The right arrow changes no text, so the flag can only come from the control being empty when
  // the key arrived.
  Press(VK_RIGHT);
  EXPECT_TRUE(cOther.m_bTextCleared);
  DestroyWindow(hOther);
}

TEST_F(EditParserTest, AFilterThatGoesFirstGivesTheControlItsProcedureBack) {
  HWND hOther = CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE, 10, 40, 200, 24, m_hParent, nullptr,
                                nullptr, nullptr);
  // Read before the filter is attached, to compare with after it has gone.
  const LONG_PTR pfnEdit = GetWindowLongPtrW(hOther, GWLP_WNDPROC);
  auto pParser = std::make_unique<CEditParser>();
  ASSERT_TRUE(pParser->SubclassWindow(hOther));
  pParser->SetCtrlOption(EDIT_FILTER_DECIMAL);
  EXPECT_NE(GetWindowLongPtrW(hOther, GWLP_WNDPROC), pfnEdit);
  // The filter object goes while the window lives on, so its destructor has to put the old
  // procedure back.
  pParser.reset();
  EXPECT_EQ(GetWindowLongPtrW(hOther, GWLP_WNDPROC), pfnEdit);
  // The decimal filter would refuse this letter. It is sent straight to the control, so no focus
  // or pump is needed.
  SendMessageW(hOther, WM_CHAR, L'a', 0);
  EXPECT_EQ(SendMessageW(hOther, WM_GETTEXTLENGTH, 0, 0), 1) << "the control is unfiltered again";

  // A control destroyed first ends the subclassing itself.
  DestroyWindow(m_hEdit);
  // With the handle cleared, the fixture's filter has nothing left to detach when it is destroyed
  // after TearDown.
  EXPECT_EQ(m_cParser.m_hWnd, nullptr);
}

}  // namespace
