#pragma once
// The help pane of the pages and setting dialogs: the address of a topic in the
// product's compiled help files, the browser that shows it, and the richer pane with a
// title, a status box of caption and value lines and two buttons that switch between
// the browser and the status box.
#include <windows.h>

#include <atlbase.h>
#include <atlwin.h>
#include <atlhost.h>
#include <exdisp.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "odbutton.h"
#include "qorstatic.h"
#include "qorstring.h"

// Help components: which compiled help file a topic lies in.
constexpr UINT kHelpComponentCore = 0;
constexpr UINT kHelpComponentTeaming = 1;
constexpr UINT kHelpComponentBoot = 2;
constexpr UINT kHelpComponentDiagnostics = 3;
constexpr UINT kHelpComponentBootAgent = 4;
constexpr UINT kHelpComponentDataCenter = 5;

// Whether a help file can be opened for reading (a Windows path).
using HelpFileProbe = std::function<bool(const wchar_t* pszPath)>;

// "\core_", "\tlx_", "\boot_", "\diag_", "\boot_", "\data_" for components 0 to 5, the
// core prefix for any other.
const wchar_t* HelpFilePrefix(UINT uComponent);
// The brand's fragment of a help address: empty for no brand and for the maker's own,
// else "#v=" and the brand lower-cased, every character outside [a-z0-9._-]
// percent-encoded as UTF-8, so a provider name cannot change what the address names.
CQorString HelpBrandFragment(const std::wstring& wsBrand);
// "its:" + install folder + "TAVO\Hlp" + help file + "::" + topic + ".htm" + brand
// fragment. The help file is the component's in the user's language, else the English
// one, else none (the address then names the folder).
CQorString BuildHelpUrl(const wchar_t* pszInstallFolder, UINT uComponent, const wchar_t* pszLanguage,
                        const wchar_t* pszTopic, const std::wstring& wsBrand, const HelpFileProbe& fnCanOpen);

// One line of the status box: a caption and its value, a child of a parent line, or
// a line aligned with the children without being one.
struct StatusEntry {
  CQorString m_sCaption;
  CQorString m_sValue;
  bool m_bChild = false;
  CQorString m_sParentCaption;
  bool m_bSecondGroup = false;
};

// The widest captions, in characters, of the first group (neither children nor
// second-group lines) and of the second; never lowered.
struct StatusWidths {
  size_t cchFirstGroup = 0;
  size_t cchSecondGroup = 0;
};

// The texts a status line is laid out with, from the pane's resource module (empty
// until it is given).
struct StatusTexts {
  CQorString sPadUnit;
  CQorString sSeparator;
};

// The entry of that caption (a child's also of that parent caption), first in order;
// npos when none. *pParent, when given, gets the last entry before it (or before the
// end) whose caption is the parent caption, npos when none.
size_t FindStatusEntry(const std::vector<StatusEntry>& vEntries, const CQorString& sCaption, bool bChild,
                       const CQorString& sParentCaption, size_t* pParent);
// Gives the matching entry the new value, or adds the entry: a child directly under its
// parent line (above the children added before it), anything else at the end.
void PutStatusEntry(std::vector<StatusEntry>& vEntries, const StatusEntry& cEntry, StatusWidths& cWidths);
// Removes the matching entry; false when there is none.
bool EraseStatusEntry(std::vector<StatusEntry>& vEntries, const CQorString& sCaption, bool bChild,
                      const CQorString& sParentCaption);
// The line of one entry, without its line end: a child indented by two pad units, the
// caption padded to the widest of its group, the separator and the value.
CQorString StatusLine(const CQorString& sCaption, const CQorString& sValue, bool bChild, bool bSecondGroup,
                      const StatusWidths& cWidths, const StatusTexts& cTexts);

// Navigates the browser to the topic of the component's help file; unless forced, not
// when it already shows that address. FALSE only for a NULL topic; without a browser
// the address is only built.
BOOL ShowHelp(const wchar_t* pszTopic, UINT uComponent, CComPtr<IWebBrowser2> spBrowser, std::wstring wsBrand,
              bool bForce);

// The help pane of a page or dialog: a browser in place of a placeholder control, a
// title line, and the owner's rich-edit status box with its caption and value lines.
// Before Init it shows nothing and keeps no lines.
class CHelpControl {
 public:
  CHelpControl();
  ~CHelpControl();
  CHelpControl(const CHelpControl&) = delete;
  CHelpControl& operator=(const CHelpControl&) = delete;

  // The owner destroys the placeholder afterwards; a NULL status box means none.
  void Init(HWND hParent, HWND hPlaceholder, const CQorStatic& cTitle, HWND hStatusBox);
  void InitAXControl(HWND hParent, HWND hPlaceholder);
  // Strings 112 to 114 of the module lay the status lines out; NULL changes nothing.
  void InitStatusBox(HMODULE hResources);

  void Show(CQorString sTopic, UINT uComponent);
  void Show(CQorString sTopic, UINT uComponent, CQorString sTitle);
  void Title(CQorString sTitle);

  void AddStatus(CQorString sCaption, CQorString sValue, bool bChild, CQorString sParentCaption, bool bSecondGroup);
  void RemoveStatus(CQorString sCaption, bool bChild, CQorString sParentCaption);
  void DisplayResult(CQorString sCaption, CQorString sValue, bool bChild, bool bSecondGroup);
  // Inserted at the status box's caret, not undoable.
  void WriteText(const wchar_t* pszText);

  void ClickInfoButton();
  void ClickResultButton();
  // Command handlers of the owner's info and result buttons (IDC_HELP_INFO_BUTTON,
  // IDC_HELP_RESULT_BUTTON), which it binds to InfoButton and ResultButton.
  LRESULT OnInfoBtnClick(WORD wNotifyCode, WORD wID, HWND hWndCtl, BOOL& bHandled);
  LRESULT OnResultBtnClick(WORD wNotifyCode, WORD wID, HWND hWndCtl, BOOL& bHandled);

  CODButtonImpl& InfoButton() { return m_InfoButton; }
  CODButtonImpl& ResultButton() { return m_ResultButton; }

 private:
  struct CLibraryFreer {
    void operator()(HMODULE hModule) const { FreeLibrary(hModule); }
  };
  using CLibrary = std::unique_ptr<std::remove_pointer_t<HMODULE>, CLibraryFreer>;

  void Redraw();

  CLibrary m_hRichEditLibrary;
  HWND m_hParent = nullptr;
  CQorStatic m_Title;
  CODButtonImpl m_InfoButton;
  CODButtonImpl m_ResultButton;
  CComPtr<IWebBrowser2> m_spBrowser;
  CAxWindow m_wndBrowserHost;
  HWND m_hStatusBox = nullptr;
  CQorString m_sTitle;
  CQorString m_sLastTopic;
  UINT m_uLastComponent = static_cast<UINT>(-1);
  CQorString m_sPadUnit;
  CQorString m_sLineEnd;
  CQorString m_sSeparator;
  StatusWidths m_cWidths;
  HMODULE m_hResources = nullptr;
  std::vector<StatusEntry> m_vEntries;
  bool m_bInitialised = false;
};
