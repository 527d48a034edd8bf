// The "Edit" class: typing under the style's rules and the limit, the selection, the
// editing keys and the clipboard, and which changes the parent hears of.
#include <sim/user32.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "control_fixture.h"

namespace {

using wintest::ControlTest;
using wintest::TextOf;

// Tests edit controls by sending characters, keys and EM_ or clipboard messages, then comparing
// the text, the selection and the EN_ codes logged by the parent. The free helpers read the
// selection, type a string and move text to and from the clipboard. The clipboard belongs to no
// window and outlasts the edits, so tests that depend on its content fill it first. Selections are
// pairs of start and end where the end is exclusive, and an equal pair is a bare caret.
std::pair<DWORD, DWORD> SelectionOf(HWND edit) {
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

void Type(HWND edit, const std::wstring& characters) {
  // Characters are sent straight to the window without keyboard or message queue, so "\b" and "\r"
  // arrive as the characters that Backspace and Enter produce.
  for (wchar_t c : characters) SendMessageW(edit, WM_CHAR, c, 0);
}

void PutOnClipboard(const wchar_t* text) {
  OpenClipboard(nullptr);
  EmptyClipboard();
  // The terminator is counted, since CF_UNICODETEXT has to end in a null: "clip" takes 5
  // characters, or 10 bytes.
  size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
  memcpy(GlobalLock(block), text, bytes);
  GlobalUnlock(block);
  // Once this succeeds the block belongs to the system, so it is not freed here.
  SetClipboardData(CF_UNICODETEXT, block);
  CloseClipboard();
}

std::wstring ClipboardText() {
  std::wstring text;
  OpenClipboard(nullptr);
  // With no Unicode text on the clipboard the handle is null and the result stays empty. Otherwise
  // the text is copied into the string before the block is unlocked.
  if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
    text = static_cast<const wchar_t*>(GlobalLock(block));
    GlobalUnlock(block);
  }
  CloseClipboard();
  return text;
}

class EditTest : public ControlTest {};

// The order matters where this is compared: EN_UPDATE comes before the new text is drawn,
// EN_CHANGE after it.
const std::vector<WORD> kChanged{EN_UPDATE, EN_CHANGE};

TEST_F(EditTest, TypingFollowsTheStyleAndTheLimit) {
  struct Case {
    const char* name;
    DWORD style;
    WPARAM limit;
    const wchar_t* typed;
    const wchar_t* text;
    int changes;
    int overflows;
  };
  // Changes count edits, not characters left: "abc\b" makes 4, three typed and one removed, and
  // "a\rb" makes 3 because CR LF goes in as one. With a limit of 3, "abcd" makes 3 changes and one
  // EN_MAXTEXT for the refused "d".
  const Case cases[] = {
      {"plain", 0, 0, L"ab", L"ab", 2, 0},
      {"digits only drops the rest silently", ES_NUMBER, 0, L"1a2.", L"12", 2, 0},
      {"upper case", ES_UPPERCASE, 0, L"aB", L"AB", 2, 0},
      {"lower case", ES_LOWERCASE, 0, L"aB", L"ab", 2, 0},
      {"the limit stops typing", 0, 3, L"abcd", L"abc", 3, 1},
      {"read-only takes nothing", ES_READONLY, 0, L"ab\b", L"", 0, 0},
      {"backspace removes the character before", 0, 0, L"abc\b", L"ab", 4, 0},
      {"backspace at the start changes nothing", 0, 0, L"\b", L"", 0, 0},
      {"a single line ignores Enter and Tab", 0, 0, L"a\r\tb", L"ab", 2, 0},
      {"a multi-line edit takes Enter as CR LF", ES_MULTILINE, 0, L"a\rb", L"a\r\nb", 3, 0},
      {"control characters are not text", 0, 0, L"a\x02\x1A", L"a", 1, 0},
  };
  for (const Case& c : cases) {
    HWND edit = Make(L"Edit", c.style);
    // A limit of 0 in the table means the edit keeps its default, so no message is sent.
    if (c.limit) SendMessageW(edit, EM_LIMITTEXT, c.limit, 0);
    ClearLog();
    Type(edit, c.typed);
    EXPECT_EQ(TextOf(edit), c.text) << c.name;
    std::vector<WORD> codes = Commands(edit);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_CHANGE), c.changes) << c.name;
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_UPDATE), c.changes) << c.name;
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_MAXTEXT), c.overflows) << c.name;
    DestroyWindow(edit);
  }
}

TEST_F(EditTest, SetTextIsToldExceptToAMultiLineEditAndIgnoresTheLimit) {
  HWND single = Make(L"Edit", 0, L"", 1);
  HWND multi = Make(L"Edit", ES_MULTILINE, L"", 2);
  SendMessageW(single, EM_LIMITTEXT, 2, 0);
  ClearLog();
  SetWindowTextW(single, L"longer");
  SetWindowTextW(multi, L"one\r\ntwo");
  // The limit of 2 holds back typing and pasting, not text set by the program, so all six
  // characters stay.
  EXPECT_EQ(TextOf(single), L"longer");
  EXPECT_EQ(Commands(single), kChanged);
  EXPECT_TRUE(Commands(multi).empty());
  EXPECT_EQ(SelectionOf(single), std::make_pair(DWORD{0}, DWORD{0})) << "the caret goes to the start";
  EXPECT_EQ(SendMessageW(multi, EM_GETLINECOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageW(single, EM_GETLINECOUNT, 0, 0), 1);
}

TEST_F(EditTest, SelectionsKeepToTheText) {
  struct Case {
    const char* name;
    WPARAM start;
    LPARAM end;
    DWORD from, to;
  };
  const Case cases[] = {
      {"all", 0, -1, 0, 6},
      {"a part", 1, 3, 1, 3},
      {"backwards", 5, 2, 2, 5},
      {"past the end", 2, 100, 2, 6},
      {"-1 drops the selection at the caret", static_cast<WPARAM>(-1), 0, 3, 3},
  };
  HWND edit = Make(L"Edit", 0, L"abcdef");
  for (const Case& c : cases) {
    // The rows share one edit, so each starts from the selection 1 to 3. The -1 row depends on it:
    // the caret is at 3, which gives the pair 3, 3.
    SendMessageW(edit, EM_SETSEL, 1, 3);
    SendMessageW(edit, EM_SETSEL, c.start, c.end);
    EXPECT_EQ(SelectionOf(edit), std::make_pair(c.from, c.to)) << c.name;
  }
  SendMessageW(edit, EM_SETSEL, 1, 3);
  // With null pointers the answer comes only in the result, start in the low word and end in the
  // high word.
  EXPECT_EQ(SendMessageW(edit, EM_GETSEL, 0, 0), MAKELRESULT(1, 3));
}

TEST_F(EditTest, ReplaceSelFitsWhatTheLimitAllowsAndIsTold) {
  HWND edit = Make(L"Edit", ES_READONLY, L"abc");
  SendMessageW(edit, EM_LIMITTEXT, 5, 0);
  SendMessageW(edit, EM_SETSEL, 1, 2);
  ClearLog();
  // Replacing "b" leaves two characters, so a limit of 5 has room for three: "XYZ" goes in and "W"
  // is cut. The caret ends after the inserted text, at 1 + 3 = 4, and EN_MAXTEXT is told before
  // the change.
  SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L"XYZW"));
  EXPECT_EQ(TextOf(edit), L"aXYZc") << "a read-only edit still takes the program's text";
  EXPECT_EQ(Commands(edit), (std::vector<WORD>{EN_MAXTEXT, EN_UPDATE, EN_CHANGE}));
  EXPECT_EQ(SelectionOf(edit), std::make_pair(DWORD{4}, DWORD{4}));
  EXPECT_TRUE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
}

TEST_F(EditTest, TheClipboardMessagesAndKeys) {
  struct Case {
    const char* name;
    DWORD style;
    std::function<void(HWND)> act;
    const wchar_t* text;
    const wchar_t* clipboard;
  };
  // The selection 1 to 3 of "abcd" is "bc". Rows that should not touch the clipboard expect
  // "clip", the text put there first. The control characters are the letters' places in the
  // alphabet: C is 3, X is 0x18 and V is 0x16.
  const Case cases[] = {
      {"copy", 0, [](HWND e) { SendMessageW(e, WM_COPY, 0, 0); }, L"abcd", L"bc"},
      {"cut", 0, [](HWND e) { SendMessageW(e, WM_CUT, 0, 0); }, L"ad", L"bc"},
      {"paste over the selection", 0, [](HWND e) { SendMessageW(e, WM_PASTE, 0, 0); }, L"aclipd", L"clip"},
      {"clear", 0, [](HWND e) { SendMessageW(e, WM_CLEAR, 0, 0); }, L"ad", L"clip"},
      {"Ctrl+C", 0, [](HWND e) { SendMessageW(e, WM_CHAR, 0x03, 0); }, L"abcd", L"bc"},
      {"Ctrl+X", 0, [](HWND e) { SendMessageW(e, WM_CHAR, 0x18, 0); }, L"ad", L"bc"},
      {"Ctrl+V", 0, [](HWND e) { SendMessageW(e, WM_CHAR, 0x16, 0); }, L"aclipd", L"clip"},
      {"read-only copies only", ES_READONLY,
       [](HWND e) {
         SendMessageW(e, WM_CUT, 0, 0);
         SendMessageW(e, WM_PASTE, 0, 0);
         SendMessageW(e, WM_CLEAR, 0, 0);
         // Copy comes last, so that "bc" replaces "clip" while the text shows that the three
         // messages before it changed nothing.
         SendMessageW(e, WM_COPY, 0, 0);
       },
       L"abcd", L"bc"},
      {"digits only still pastes letters", ES_NUMBER, [](HWND e) { SendMessageW(e, WM_PASTE, 0, 0); }, L"aclipd",
       L"clip"},
  };
  for (const Case& c : cases) {
    // Filled again for every row, because a copy or cut in the row before has replaced it.
    PutOnClipboard(L"clip");
    HWND edit = Make(L"Edit", c.style, L"abcd");
    SendMessageW(edit, EM_SETSEL, 1, 3);
    c.act(edit);
    EXPECT_EQ(TextOf(edit), c.text) << c.name;
    EXPECT_EQ(ClipboardText(), c.clipboard) << c.name;
    DestroyWindow(edit);
  }
}

TEST_F(EditTest, ASingleLinePasteStopsAtTheFirstLineBreak) {
  PutOnClipboard(L"first\r\nsecond");
  HWND single = Make(L"Edit", 0, L"", 1);
  HWND multi = Make(L"Edit", ES_MULTILINE, L"", 2);
  SendMessageW(single, WM_PASTE, 0, 0);
  SendMessageW(multi, WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(single), L"first");
  EXPECT_EQ(TextOf(multi), L"first\r\nsecond");
}

TEST_F(EditTest, TheEditingKeys) {
  struct Case {
    const char* name;
    WPARAM key;
    DWORD from, to;  // selection before
    const wchar_t* text;
    DWORD caret;
  };
  const Case cases[] = {
      {"Delete removes the next character", VK_DELETE, 1, 1, L"acd", 1},
      {"Delete removes the selection", VK_DELETE, 1, 3, L"ad", 1},
      {"Delete at the end does nothing", VK_DELETE, 4, 4, L"abcd", 4},
      {"Left", VK_LEFT, 2, 2, L"abcd", 1},
      {"Left from a selection goes to its start", VK_LEFT, 1, 3, L"abcd", 1},
      {"Right", VK_RIGHT, 2, 2, L"abcd", 3},
      {"Home", VK_HOME, 3, 3, L"abcd", 0},
      {"End", VK_END, 1, 1, L"abcd", 4},
  };
  for (const Case& c : cases) {
    HWND edit = Make(L"Edit", 0, L"abcd");
    SendMessageW(edit, EM_SETSEL, c.from, c.to);
    SendMessageW(edit, WM_KEYDOWN, c.key, 0);
    EXPECT_EQ(TextOf(edit), c.text) << c.name;
    // Whatever was selected before, each key leaves a bare caret, so start and end are both
    // compared with the one position.
    EXPECT_EQ(SelectionOf(edit), std::make_pair(c.caret, c.caret)) << c.name;
    DestroyWindow(edit);
  }
}

TEST_F(EditTest, KeysFromTheKeyboardReachTheFocusedEdit) {
  HWND edit = Make(L"Edit", ES_NUMBER);
  SetFocus(edit);
  // Keyboard input goes to whichever window has the focus, so SetFocus must come first and Pump
  // must run before the text is read. ES_NUMBER drops the "x", leaving "42", and Backspace takes
  // the "2".
  sim::user32::TypeText(L"4x2");
  sim::user32::PressKey(VK_BACK);
  wintest::Pump();
  EXPECT_EQ(TextOf(edit), L"4");
  EXPECT_TRUE(SendMessageW(edit, EM_GETMODIFY, 0, 0));

  SetWindowTextW(edit, L"1234");
  SendMessageW(edit, EM_SETSEL, 1, 3);
  // Shift has to be down while Delete is pressed, or the key would only delete and "23" would not
  // reach the clipboard. It is released afterwards so that it does not stay held.
  sim::user32::KeyDown(VK_SHIFT);
  sim::user32::PressKey(VK_DELETE);
  sim::user32::KeyUp(VK_SHIFT);
  wintest::Pump();
  EXPECT_EQ(TextOf(edit), L"14") << "Shift+Delete cuts";
  EXPECT_EQ(ClipboardText(), L"23");
  SetWindowTextW(edit, L"7");
  // Typing and cutting had set the flag, so finding it clear shows that SetWindowTextW resets it.
  EXPECT_FALSE(SendMessageW(edit, EM_GETMODIFY, 0, 0)) << "the program's text is no modification";
}

TEST_F(EditTest, FocusAndColoursAreAskedOfTheParent) {
  HWND editable = Make(L"Edit", 0, L"a", 1);
  HWND readOnly = Make(L"Edit", 0, L"b", 2);
  SendMessageW(readOnly, EM_SETREADONLY, TRUE, 0);
  EXPECT_TRUE(GetWindowLongW(readOnly, GWL_STYLE) & ES_READONLY);
  HWND disabled = Make(L"Edit", WS_DISABLED, L"c", 3);
  SetFocus(editable);
  SetFocus(readOnly);
  // Clears the focus codes from above, so that the checks on EN_SETFOCUS and EN_KILLFOCUS at the
  // end see only the last move.
  ClearLog();
  // Forces the paint now; an edit asks its parent for colours while it paints.
  UpdateWindow(editable);
  UpdateWindow(readOnly);
  UpdateWindow(disabled);

  std::vector<std::pair<HWND, UINT>> asked;
  for (const wintest::Recorded& r : ParentLog())
    if (r.message == WM_CTLCOLOREDIT || r.message == WM_CTLCOLORSTATIC)
      asked.emplace_back(reinterpret_cast<HWND>(r.lParam), r.message);
  // Read-only and disabled edits ask as static text does. Comparing whole vectors also fixes one
  // request per edit, in the order they were updated.
  EXPECT_EQ(asked, (std::vector<std::pair<HWND, UINT>>{
                       {editable, WM_CTLCOLOREDIT}, {readOnly, WM_CTLCOLORSTATIC}, {disabled, WM_CTLCOLORSTATIC}}));
  SetFocus(editable);
  EXPECT_EQ(Commands(readOnly), std::vector<WORD>{EN_KILLFOCUS});
  EXPECT_EQ(Commands(editable), std::vector<WORD>{EN_SETFOCUS});
  // Tab and Enter are not among the wanted keys, so in a dialog they still move the focus and
  // press the default button.
  EXPECT_EQ(SendMessageW(editable, WM_GETDLGCODE, 0, 0), DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
}

}  // namespace
