// ATL's dialog objects and WTL's module, data exchange and crackers: modal and modeless
// dialogs of the resource instance's templates, ActiveX hosting's first step, controls
// bound by a DDX map, and the extended map's handled flag.
#include <atlapp.h>
#include <atlbase.h>
#include <atlcrack.h>
#include <atlddx.h>
#include <atlwin.h>
#include <sim/loader.h>
#include <sim/user32.h>

#include <vector>

#include "atl_fixture.h"
#include "atl_ids.h"
#include "recording_windows.h"
#include "test_controls.h"

namespace {

// The resource module fixture is set up before each test body, so module_ and resources_ are ready
// when a dialog looks for its template.
class AtlDialogTest : public atltest::ResourceModuleTest {
 protected:
  wintest::TestControls controls_;
};

class CValueDialog : public CDialogImpl<CValueDialog> {
 public:
  // CDialogImpl finds the template through this name, so each dialog class needs its own IDD.
  enum { IDD = IDD_VALUE };
  BEGIN_MSG_MAP(CValueDialog)
    COMMAND_ID_HANDLER(IDOK, OnOk)
  END_MSG_MAP()
  LRESULT OnOk(WORD, WORD, HWND, BOOL&) {
    // 55 differs from IDOK and IDCANCEL, so the caller of DoModal can tell that this handler ended
    // the dialog.
    EndDialog(55);
    return 0;
  }
};

// A filter on the dialog's edit box, bound by the DDX map.
class CEditFilter : public CWindowImpl<CEditFilter> {
 public:
  BEGIN_MSG_MAP(CEditFilter)
    MESSAGE_HANDLER(WM_CHAR, OnChar)
  END_MSG_MAP()
  LRESULT OnChar(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    // The flag decides who sees the character: 'a' clears it and goes on to the edit box's own
    // procedure, while '!' leaves it set and stops here with a beep.
    bHandled = wParam == L'!';
    if (bHandled) MessageBeep(0);
    return 0;
  }
};

// WM_INITDIALOG first leads to CreateActiveXControls and, if that succeeds, to OnInitDialog, which
// binds the two controls through the DDX map. The handlers store what they were given in public
// fields, which the tests read once the window has gone.
class CSettingsDialog : public CAxDialogImpl<CSettingsDialog>, public CWinDataExchange<CSettingsDialog> {
 public:
  enum { IDD = IDD_SETTINGS };

  // The _EX map is needed for the cracked handlers, which take no bHandled argument; it keeps the
  // handled flag in the object, where IsMsgHandled reads it.
  BEGIN_MSG_MAP_EX(CSettingsDialog)
    MSG_WM_INITDIALOG(OnInitDialog)
    COMMAND_ID_HANDLER_EX(IDC_PROPERTIES, OnProperties)
    COMMAND_ID_HANDLER_EX(IDOK, OnOk)
    COMMAND_ID_HANDLER_EX(IDCANCEL, OnCancel)
    MESSAGE_HANDLER(WM_APP, OnDeclined)
    REFLECT_NOTIFICATIONS()
  END_MSG_MAP()

  BEGIN_DDX_MAP(CSettingsDialog)
    DDX_CONTROL(IDC_VALUE_EDIT, m_filter)
    DDX_CONTROL_HANDLE(IDC_LIST, m_list)
  END_DDX_MAP()

  HRESULT CreateActiveXControls(UINT nID) override {
    // The base class is not called, so no control is made here; the call is only recorded and
    // answered with the result the test chose.
    order.push_back(L"activex");
    requestedId = nID;
    return activeXResult;
  }

  BOOL OnInitDialog(CWindow focus, LPARAM param) {
    order.push_back(L"init");
    offeredFocus = focus;
    initParam = param;
    // The controls already exist at WM_INITDIALOG, so the map can look them up by id; before that
    // there would be nothing to bind.
    DoDataExchange(DDX_LOAD);
    // TRUE lets the system put the focus on the control it offered.
    return TRUE;
  }
  void OnProperties(UINT, int, CWindow) {
    CValueDialog value;
    // DoModal runs its own message loop inside this handler, so the WM_COMMAND that led here does
    // not return until the nested dialog ends.
    nested = value.DoModal(m_hWnd);
  }
  void OnOk(UINT, int, CWindow) { EndDialog(IDOK); }
  void OnCancel(UINT, int, CWindow) { EndDialog(IDCANCEL); }
  // An extended map's handler declines by clearing the flag.
  LRESULT OnDeclined(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    // With the flag cleared the map counts the message as not handled, and the 0 returned below is
    // not taken as its answer.
    bHandled = FALSE;
    return 0;
  }

  // The object's m_hWnd is already cleared at this point, so the handle can only be had from the
  // argument.
  void OnFinalMessage(HWND hWnd) override { finalWindow = hWnd; }

  std::vector<const wchar_t*> order;
  HRESULT activeXResult = S_OK;
  UINT requestedId = 0;
  HWND offeredFocus = nullptr;
  LPARAM initParam = 0;
  INT_PTR nested = 0;
  HWND finalWindow = nullptr;
  CEditFilter m_filter;
  CWindow m_list;
};

TEST_F(AtlDialogTest, AModalDialogFromTheResourceInstanceRunsToEndDialog) {
  wintest::RecordingClass recorder;
  wintest::OwnedWindow owner(recorder.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  CSettingsDialog dialog;
  HWND seen = nullptr;
  // DoModal blocks until EndDialog, so each step is queued before the call. This one opens the
  // nested dialog and stays inside SendMessage until that dialog ends.
  sim::user32::WhenIdle([&] {
    seen = dialog.m_hWnd;
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PROPERTIES, BN_CLICKED));
  });
  // The nested dialog is a local of OnProperties and out of the test's reach, so it is found as
  // the active window. IDOK makes it end with 55.
  sim::user32::WhenIdle([] { PostMessageW(GetActiveWindow(), WM_COMMAND, IDOK, 0); });
  sim::user32::WhenIdle([&] {
    wchar_t title[32];
    ::GetWindowTextW(dialog, title, 32);
    EXPECT_STREQ(title, L"Offload Options");
    dialog.PostMessage(WM_COMMAND, IDOK);
  });
  // The 9 travels as the lParam of WM_INITDIALOG and comes back in initParam.
  EXPECT_EQ(dialog.DoModal(owner, 9), IDOK);
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(dialog.order, (std::vector<const wchar_t*>{L"activex", L"init"}))
      << "the ActiveX controls come before the dialog's own WM_INITDIALOG";
  EXPECT_EQ(dialog.requestedId, static_cast<UINT>(IDD_SETTINGS));
  EXPECT_EQ(dialog.initParam, 9);
  EXPECT_EQ(dialog.nested, 55) << "the nested dialog's result";
  EXPECT_EQ(dialog.m_hWnd, nullptr);
  EXPECT_EQ(dialog.finalWindow, seen);
  EXPECT_EQ(dialog.m_filter.m_hWnd, nullptr) << "the bound control went with the dialog";
  EXPECT_EQ(GetWindowLongPtrW(owner, GWLP_USERDATA), 0);
}

TEST_F(AtlDialogTest, FailingActiveXControlsEndTheDialogBeforeItsOwnInitialisation) {
  CSettingsDialog dialog;
  dialog.activeXResult = E_FAIL;
  // -1 is neither IDOK nor IDCANCEL, so a dialog that never started can be told from one the user
  // closed.
  EXPECT_EQ(dialog.DoModal(nullptr), -1);
  EXPECT_EQ(dialog.order, (std::vector<const wchar_t*>{L"activex"}));
}

TEST_F(AtlDialogTest, TheDdxMapBindsControlsAndAModelessDialogEndsWithItsWindow) {
  CSettingsDialog dialog;
  HWND hwnd = dialog.Create(nullptr, 3);
  ASSERT_NE(hwnd, nullptr);
  HWND edit = dialog.GetDlgItem(IDC_VALUE_EDIT);
  EXPECT_EQ(dialog.m_filter.m_hWnd, edit) << "DDX_CONTROL subclassed the edit box";
  EXPECT_EQ(dialog.m_list.m_hWnd, dialog.GetDlgItem(IDC_LIST)) << "DDX_CONTROL_HANDLE took the handle";
  ::SendMessageW(edit, WM_CHAR, L'a', 0);
  ::SendMessageW(edit, WM_CHAR, L'!', 0);
  wchar_t text[16];
  ::GetWindowTextW(edit, text, 16);
  EXPECT_STREQ(text, L"a") << "the filter kept '!' from the edit box";
  // One beep of type 0 belongs to '!'; the accepted 'a' made none.
  EXPECT_EQ(sim::user32::Beeps(), (std::vector<UINT>{0}));
  // DDX_CONTROL subclasses only while its object has no window, so a second load leaves m_filter
  // as it is.
  EXPECT_TRUE(dialog.DoDataExchange(DDX_LOAD)) << "loading again binds nothing twice";

  EXPECT_EQ(dialog.SendMessage(WM_APP), 0);
  EXPECT_TRUE(dialog.IsMsgHandled()) << "the flag is back as it was after the message";
  // A modeless dialog is ended with DestroyWindow; EndDialog is for those run by DoModal.
  EXPECT_TRUE(dialog.DestroyWindow());
  EXPECT_EQ(dialog.finalWindow, hwnd);
  EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST_F(AtlDialogTest, TheModuleGivesTheResourceInstanceItWasGiven) {
  EXPECT_EQ(module_.GetResourceInstance(), resources_);
  // The code's instance stays that of the executable, although resources are looked up in another
  // one.
  EXPECT_EQ(module_.GetModuleInstance(), GetModuleHandleW(nullptr));
  EXPECT_EQ(_AtlBaseModule.GetResourceInstance(), resources_);
}

}  // namespace
