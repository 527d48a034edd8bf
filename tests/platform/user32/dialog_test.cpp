// Dialogs from templates: what the dialog manager makes of a compiled template, the
// order of its messages, focus and the default button, the keys of IsDialogMessageW,
// modal loops within modal loops, and message boxes asked from inside them.
#include <gtest/gtest-spi.h>
#include <sim/loader.h>
#include <sim/user32.h>

#include <functional>
#include <map>
#include <string>

#include "dialog_ids.h"
#include "test_controls.h"
#include "recording_windows.h"

namespace {

using wintest::OwnedWindow;
using wintest::TestControls;

constexpr wchar_t kModulePath[] = L"C:\\Program Files\\Maker\\User32Test.dll";

// The dialog procedure of every dialog of these tests runs the test's handler for the
// dialog's template, and records what it got.
struct DialogScript {
  std::map<WORD, std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)>> handlers;
  std::vector<std::pair<HWND, UINT>> log;
};
DialogScript* script = nullptr;

INT_PTR CALLBACK ScriptedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
  script->log.emplace_back(hwnd, message);
  WORD templateId = static_cast<WORD>(GetWindowLongPtrW(hwnd, DWLP_USER));
  auto it = script->handlers.find(templateId);
  return it == script->handlers.end() ? FALSE : it->second(hwnd, message, wParam, lParam);
}

class DialogTest : public testing::Test {
 protected:
  void SetUp() override {
    sim::loader::InstallFile(QOR_USER32_TEST_MODULE, kModulePath);
    module_ = LoadLibraryExW(kModulePath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module_, nullptr);
    script = &script_;
  }
  void TearDown() override {
    script = nullptr;
    FreeLibrary(module_);
  }

  // Dialogs pass their template id as the init parameter, which picks their handler.
  HWND Create(WORD id, HWND owner = nullptr) {
    return CreateDialogParamW(module_, MAKEINTRESOURCEW(id), owner, ScriptedProc, id);
  }
  INT_PTR Run(WORD id, HWND owner = nullptr) {
    return DialogBoxParamW(module_, MAKEINTRESOURCEW(id), owner, ScriptedProc, id);
  }
  void On(WORD id, std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> handler) {
    script_.handlers[id] = std::move(handler);
  }
  std::vector<UINT> MessagesOf(HWND dialog) const {
    std::vector<UINT> out;
    for (const auto& [hwnd, message] : script_.log)
      if (hwnd == dialog) out.push_back(message);
    return out;
  }

  TestControls controls_;
  HMODULE module_ = nullptr;
  DialogScript script_;
};

RECT RectIn(HWND control, HWND dialog) {
  RECT rect;
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

TEST_F(DialogTest, TheTemplateBecomesADialogWithItsControlsInDialogUnits) {
  OwnedWindow dialog(Create(IDD_PAGE));
  ASSERT_NE(dialog.get(), nullptr);
  wchar_t text[64];
  GetClassNameW(dialog, text, 64);
  EXPECT_STREQ(text, L"#32770");
  GetWindowTextW(dialog, text, 64);
  EXPECT_STREQ(text, L"Advanced");
  // "MS Shell Dlg" 8 has base units of 6 by 13 pixels here: 4 by 8 dialog units.
  RECT client;
  GetClientRect(dialog, &client);
  EXPECT_EQ((std::vector<LONG>{client.right, client.bottom}), (std::vector<LONG>{300, 163}));
  HWND name = GetDlgItem(dialog, IDC_NAME);
  ASSERT_NE(name, nullptr);
  RECT place = RectIn(name, dialog);
  EXPECT_EQ((std::vector<LONG>{place.left, place.top, place.right, place.bottom}), (std::vector<LONG>{75, 8, 225, 28}));
  RECT units{4, 8, 8, 16};
  MapDialogRect(dialog, &units);
  EXPECT_EQ((std::vector<LONG>{units.left, units.top, units.right, units.bottom}), (std::vector<LONG>{6, 13, 12, 26}));
  GetWindowTextW(GetDlgItem(dialog, IDC_MORE), text, 64);
  EXPECT_STREQ(text, L"&More...");
  EXPECT_EQ(GetDlgCtrlID(GetDlgItem(dialog, IDOK)), IDOK);
  EXPECT_TRUE(GetWindowLongW(name, GWL_EXSTYLE) & WS_EX_NOPARENTNOTIFY) << "controls do not notify the dialog";
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(name, WM_GETFONT, 0, 0)), nullptr)
      << "the test's edit keeps no font, but it was sent one";
  LOGFONTW description{};
  GetObjectW(font, sizeof description, &description);
  EXPECT_EQ(description.lfHeight, -11);
  EXPECT_STREQ(description.lfFaceName, L"MS Shell Dlg");
  EXPECT_EQ(GetWindow(dialog, GW_CHILD), GetDlgItem(dialog, IDC_LABEL)) << "controls in template order";
  EXPECT_FALSE(IsWindowVisible(dialog)) << "the template has no WS_VISIBLE";
}

TEST_F(DialogTest, TheOlderDialogStatementIsStoredAsADlgTemplate) {
  HRSRC resource = FindResourceW(module_, MAKEINTRESOURCEW(IDD_NESTED), RT_DIALOG);
  ASSERT_NE(resource, nullptr);
  const auto* header = static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(module_, resource)));
  EXPECT_EQ(header->style, static_cast<DWORD>(DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION)) << "style first";
  EXPECT_EQ(header->cdit, 2);
  EXPECT_EQ((std::vector<short>{header->x, header->y, header->cx, header->cy}), (std::vector<short>{20, 10, 120, 40}));
  OwnedWindow dialog(Create(IDD_NESTED));
  ASSERT_NE(dialog.get(), nullptr);
  EXPECT_NE(GetDlgItem(dialog, IDC_VALUE), nullptr);
  wchar_t text[16];
  GetWindowTextW(dialog, text, 16);
  EXPECT_STREQ(text, L"Details");
}

TEST_F(DialogTest, WmInitDialogComesAfterTheFontAndTheControlsAndTrueGivesTheFocusAway) {
  HWND offered = nullptr;
  bool controlsThere = false;
  On(IDD_PAGE, [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
    if (message != WM_INITDIALOG) return FALSE;
    offered = reinterpret_cast<HWND>(wParam);
    controlsThere = GetDlgItem(hwnd, IDCANCEL) != nullptr;
    return TRUE;
  });
  OwnedWindow dialog(Create(IDD_PAGE));
  std::vector<UINT> first = MessagesOf(dialog);
  first.resize(2);
  EXPECT_EQ(first, (std::vector<UINT>{WM_SETFONT, WM_INITDIALOG}));
  EXPECT_TRUE(controlsThere);
  HWND name = GetDlgItem(dialog, IDC_NAME);
  EXPECT_EQ(offered, name) << "the first visible, enabled control with WS_TABSTOP";
  EXPECT_EQ(GetFocus(), name);
  ASSERT_FALSE(TestControls::selections().empty());
  EXPECT_EQ(TestControls::selections().back().edit, name) << "an edit box given the focus has its text selected";
  EXPECT_EQ(TestControls::selections().back().end, -1);
}

TEST_F(DialogTest, FalseFromWmInitDialogLeavesTheFocusAlone) {
  On(IDD_PAGE, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; });
  OwnedWindow dialog(Create(IDD_PAGE));
  EXPECT_NE(GetFocus(), GetDlgItem(dialog, IDC_NAME));
  EXPECT_TRUE(TestControls::selections().empty());
}

TEST_F(DialogTest, AControlThatCannotBeMadeFailsTheDialogUnlessItIsLenient) {
  EXPECT_EQ(Create(IDD_BROKEN), nullptr);
  OwnedWindow lenient(Create(IDD_LENIENT));
  ASSERT_NE(lenient.get(), nullptr);
  EXPECT_EQ(GetDlgItem(lenient, IDC_NAME), nullptr);
  EXPECT_NE(GetDlgItem(lenient, IDOK), nullptr);
  EXPECT_EQ(Create(999), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

TEST_F(DialogTest, TheDialogProceduresResultsGoThroughDwlpMsgResult) {
  On(IDD_PAGE, [](HWND hwnd, UINT message, WPARAM, LPARAM) -> INT_PTR {
    if (message == WM_USER + 7) {
      SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 1234);
      return TRUE;
    }
    if (message == WM_CTLCOLORDLG) return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
    return FALSE;
  });
  OwnedWindow dialog(Create(IDD_PAGE));
  EXPECT_EQ(SendMessageW(dialog, WM_USER + 7, 0, 0), 1234);
  EXPECT_EQ(SendMessageW(dialog, WM_CTLCOLORDLG, 0, 0), reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH)))
      << "a colour message's answer is the procedure's own result";
  EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID)) << "the template's default button";
}

TEST_F(DialogTest, IsDialogMessageTurnsEnterEscapeAndTabIntoTheirCommands) {
  std::vector<WORD> commands;
  On(IDD_PAGE, [&](HWND, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
    if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
    return message == WM_INITDIALOG;
  });
  OwnedWindow dialog(Create(IDD_PAGE));
  ShowWindow(dialog, SW_SHOW);
  auto key = [&](WORD vk) {
    MSG msg{GetFocus(), WM_KEYDOWN, vk, 1, 0, {}};
    return IsDialogMessageW(dialog, &msg);
  };
  HWND name = GetDlgItem(dialog, IDC_NAME);
  ASSERT_EQ(GetFocus(), name);
  EXPECT_TRUE(key(VK_RETURN));
  EXPECT_TRUE(key(VK_ESCAPE));
  EXPECT_EQ(commands, (std::vector<WORD>{IDOK, IDCANCEL}));
  EXPECT_TRUE(key(VK_TAB));
  HWND more = GetDlgItem(dialog, IDC_MORE);
  EXPECT_EQ(GetFocus(), more) << "the hidden and the disabled boxes are skipped";
  EXPECT_EQ(GetWindowLongW(more, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON) << "a focused push button looks default";
  EXPECT_EQ(GetWindowLongW(GetDlgItem(dialog, IDOK), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
  commands.clear();
  EXPECT_TRUE(key(VK_RETURN));
  EXPECT_EQ(commands, (std::vector<WORD>{IDC_MORE})) << "Enter presses the focused push button";
  SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(name), TRUE);
  EXPECT_EQ(GetFocus(), name);
  EXPECT_EQ(GetWindowLongW(GetDlgItem(dialog, IDOK), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON)
      << "away from the buttons the default one looks default again";
  MSG other{nullptr, WM_KEYDOWN, VK_RETURN, 1, 0, {}};
  EXPECT_FALSE(IsDialogMessageW(dialog, &other)) << "not a message for the dialog";
}

TEST_F(DialogTest, TypedCharactersReachTheFocusedControl) {
  On(IDD_PAGE, [](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR { return message == WM_INITDIALOG; });
  OwnedWindow dialog(Create(IDD_PAGE));
  ShowWindow(dialog, SW_SHOW);
  sim::user32::TypeText(L"eth0");
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    if (!IsDialogMessageW(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  wchar_t text[16];
  GetDlgItemTextW(dialog, IDC_NAME, text, 16);
  EXPECT_STREQ(text, L"eth0");
}

TEST_F(DialogTest, AModalPageRunsFromInitDialogThroughCommandsToEndDialogWithANestedDialogAndABox) {
  wintest::RecordingClass recorder;
  OwnedWindow owner(recorder.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  bool ownerDisabledInside = false, outerDisabledInside = false;
  INT_PTR nestedResult = 0;
  int boxAnswer = 0;
  On(IDD_PAGE, [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
    if (message == WM_INITDIALOG) return TRUE;
    if (message != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
      case IDC_MORE:
        // The loop disabled the owner once the dialog was made.
        ownerDisabledInside = !IsWindowEnabled(owner);
        nestedResult = DialogBoxParamW(module_, MAKEINTRESOURCEW(IDD_NESTED), hwnd, ScriptedProc, IDD_NESTED);
        boxAnswer = MessageBoxW(hwnd, L"Apply the new value?", L"Advanced", MB_YESNO | MB_ICONQUESTION);
        return TRUE;
      case IDOK: EndDialog(hwnd, boxAnswer == IDYES ? 100 + nestedResult : 0); return TRUE;
      default: return FALSE;
    }
  });
  On(IDD_NESTED, [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
      outerDisabledInside = !IsWindowEnabled(GetWindow(hwnd, GW_OWNER));
      EndDialog(hwnd, 7);
      return TRUE;
    }
    return FALSE;
  });
  sim::user32::ExpectMessageBox(L"Apply the new value?", L"Advanced", MB_YESNO | MB_ICONQUESTION, IDYES);
  // Once the page is up, press More; once the details are up, press Enter there; then OK.
  sim::user32::WhenIdle([] { SendMessageW(GetFocus(), BM_CLICK, 0, 0) ; });
  sim::user32::WhenIdle([] {
    HWND details = GetActiveWindow();
    PostMessageW(details, WM_COMMAND, IDOK, 0);
  });
  sim::user32::WhenIdle([] { PostMessageW(GetActiveWindow(), WM_COMMAND, IDOK, 0); });
  On(IDD_PAGE, [prev = script_.handlers[IDD_PAGE]](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
    // The page gives the focus to More, so that the first idle action presses it.
    if (message == WM_INITDIALOG) {
      prev(hwnd, message, wParam, lParam);
      SetFocus(GetDlgItem(hwnd, IDC_MORE));
      return FALSE;
    }
    return prev(hwnd, message, wParam, lParam);
  });
  EXPECT_EQ(Run(IDD_PAGE, owner), 107) << "the nested dialog's result reached the outer one";
  EXPECT_TRUE(ownerDisabledInside);
  EXPECT_TRUE(outerDisabledInside);
  EXPECT_TRUE(IsWindowEnabled(owner)) << "enabled again at the end";
  EXPECT_EQ(GetActiveWindow(), owner.get());
  EXPECT_EQ(sim::user32::PendingMessageBoxes(), 0u);
  auto boxes = sim::user32::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].expected);
}

TEST_F(DialogTest, AnUnexpectedBoxIsReportedWithItsText) {
  std::vector<std::wstring> reported;
  auto previous =
      sim::user32::OnUnexpectedMessageBox([&](const sim::user32::ShownBox& box) { reported.push_back(box.text); });
  EXPECT_EQ(MessageBoxW(nullptr, L"Remove the team?", L"Teaming", MB_YESNO | MB_DEFBUTTON2), IDNO)
      << "answered with its default button";
  sim::user32::ExpectMessageBox(L"Something else", L"Teaming", MB_OK, IDOK);
  EXPECT_EQ(MessageBoxW(nullptr, L"Remove the team?", L"Teaming", MB_OK), IDOK);
  EXPECT_EQ(reported, (std::vector<std::wstring>{L"Remove the team?", L"Remove the team?"}));
  EXPECT_EQ(sim::user32::PendingMessageBoxes(), 1u) << "the expected one is still waiting";
  EXPECT_EQ(MessageBoxW(nullptr, L"Something else", L"Teaming", MB_OK), IDOK);
  sim::user32::OnUnexpectedMessageBox(previous);
  EXPECT_THROW(sim::user32::ExpectMessageBox(L"x", L"y", MB_OK, IDYES), std::invalid_argument);
}

TEST(MessageBoxScript, AnUnexpectedBoxFailsTheTestWithItsText) {
  EXPECT_NONFATAL_FAILURE(MessageBoxW(nullptr, L"The adapter is disabled.", L"Link", MB_OK | MB_ICONWARNING),
                          "The adapter is disabled.");
}

TEST(MessageBoxScript, AnAnswerForWhateverBoxComesNextNeedsItsButton) {
  sim::user32::AnswerNextMessageBox(IDNO);
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(MessageBoxW(nullptr, L"Settings were saved.", L"Link", MB_OK), IDOK),
                          "Settings were saved.");
  EXPECT_EQ(sim::user32::PendingMessageBoxes(), 1u) << "a box without a No button leaves the answer waiting";
  EXPECT_EQ(MessageBoxW(nullptr, L"Restart now?", L"Advanced", MB_YESNO | MB_ICONQUESTION), IDNO);
  ASSERT_EQ(sim::user32::MessageBoxes().size(), 2u);
  EXPECT_TRUE(sim::user32::MessageBoxes()[1].expected);
}

TEST(MessageBoxScript, BeepsAreCounted) {
  MessageBeep(0);
  MessageBeep(MB_ICONWARNING);
  EXPECT_EQ(sim::user32::Beeps(), (std::vector<UINT>{0, MB_ICONWARNING}));
}

TEST_F(DialogTest, EscapeAndWmCloseCancelAModalDialog) {
  On(IDD_NESTED, [](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
      EndDialog(hwnd, IDCANCEL);
      return TRUE;
    }
    return message == WM_INITDIALOG;
  });
  sim::user32::WhenIdle([] { sim::user32::PressKey(VK_ESCAPE); });
  EXPECT_EQ(Run(IDD_NESTED), IDCANCEL);
  sim::user32::WhenIdle([] { PostMessageW(GetActiveWindow(), WM_CLOSE, 0, 0); });
  EXPECT_EQ(Run(IDD_NESTED), IDCANCEL);
}

TEST_F(DialogTest, EndDialogInWmInitDialogNeverShowsTheDialog) {
  bool shown = false;
  On(IDD_NESTED, [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> INT_PTR {
    if (message == WM_INITDIALOG) EndDialog(hwnd, 3);
    if (message == WM_SHOWWINDOW) shown = true;
    return TRUE;
  });
  EXPECT_EQ(Run(IDD_NESTED), 3);
  EXPECT_FALSE(shown);
  EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(IDD_NESTED),
                            reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x4444)), ScriptedProc, IDD_NESTED),
            0)
      << "an invalid owner gives 0";
  EXPECT_EQ(Run(999), -1) << "any other failure gives -1";
}

// A DLGTEMPLATE built in memory, with one child dialog (DS_CONTROL) in its window.
TEST_F(DialogTest, ATemplateInMemoryMakesTheSameDialog) {
  std::vector<WORD> words = {
      LOWORD(WS_POPUP | DS_SETFONT), HIWORD(WS_POPUP | DS_SETFONT), 0, 0,  // style, exStyle
      1, 0, 0, 80, 40,  // one item, x, y, cx, cy
      0, 0, L'M', 0,    // no menu, the dialog class, title "M"
      8, L'M', L'S', L' ', L'S', L'h', L'e', L'l', L'l', L' ', L'D', L'l', L'g', 0,
  };
  if (words.size() % 2) words.push_back(0);  // the item starts on a DWORD
  DWORD itemStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  std::vector<WORD> item = {LOWORD(itemStyle), HIWORD(itemStyle), 0, 0, 4, 4, 40, 12, IDC_VALUE};
  const wchar_t* cls = L"TestEdit";
  words.insert(words.end(), item.begin(), item.end());
  for (const wchar_t* p = cls; *p; ++p) words.push_back(static_cast<WORD>(*p));
  words.insert(words.end(), {0, 0, 0});  // end of class, empty title, no creation data
  OwnedWindow dialog(CreateDialogIndirectParamW(module_, reinterpret_cast<LPCDLGTEMPLATEW>(words.data()), nullptr,
                                                ScriptedProc, 0));
  ASSERT_NE(dialog.get(), nullptr);
  HWND edit = GetDlgItem(dialog, IDC_VALUE);
  ASSERT_NE(edit, nullptr);
  RECT place = RectIn(edit, dialog);
  EXPECT_EQ((std::vector<LONG>{place.left, place.top, place.right, place.bottom}), (std::vector<LONG>{6, 7, 66, 26}));

  OwnedWindow page(Create(IDD_CHILD, dialog));
  ASSERT_NE(page.get(), nullptr);
  EXPECT_EQ(GetParent(page), dialog.get()) << "a DS_CONTROL child dialog sits inside its parent";
  EXPECT_TRUE(GetWindowLongW(page, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
  EXPECT_FALSE(GetWindowLongW(page, GWL_STYLE) & WS_SYSMENU);
}

}  // namespace
