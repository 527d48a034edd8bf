/*
 * Composes addresses of pages inside compiled help files and runs a pane that switches between a
 * hosted browser and a rich edit box of status lines. ShowHelp gathers install folder and
 * language, BuildHelpUrl makes the address, and the browser goes there unless it already shows it
 * and no reload is forced. Status entries live in a vector, and a change to them rewrites the
 * whole box. Init has to run before Show and AddStatus, which otherwise return at once, and before
 * InitStatusBox, whose resource handle it clears.
 */
#include "helpcontrol.h"

#include <richedit.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>

#include "helper.h"
#include "helppane_ids.h"
#include "pagechecks.h"
#include "qordebug.h"
#include "qorsecure.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\common\\src\\helpcontrol.cpp";
const wchar_t kMakerBrand[] = L"bramox";
const wchar_t kFallbackLanguage[] = L"ENU";
constexpr size_t kPathChars = 260;
constexpr size_t kUrlChars = 520;

bool IsUnreservedInHelpUrl(unsigned char uByte) {
  return (uByte >= 'a' && uByte <= 'z') || (uByte >= '0' && uByte <= '9') || uByte == '.' || uByte == '_' ||
         uByte == '-';
}

// The text in UTF-8, as an address carries it (whole, so that a character of two
// UTF-16 units stays one character).
std::string Utf8Of(const std::wstring& wsText) {
  const int cchText = static_cast<int>(wsText.size());
  // The first call only measures. The length is given explicitly, so no terminator is counted or
  // written, and an empty text makes the call return 0, which ends in an empty result.
  int cbBytes = WideCharToMultiByte(CP_UTF8, 0, wsText.c_str(), cchText, nullptr, 0, nullptr, nullptr);
  if (cbBytes <= 0) return std::string();
  std::string sBytes(static_cast<size_t>(cbBytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wsText.c_str(), cchText, sBytes.data(), cbBytes, nullptr, nullptr);
  return sBytes;
}

// prefix + language + ".chm"; empty when it does not fit.
void ComposeHelpFileName(wchar_t (&szFileName)[kPathChars], UINT uComponent, const wchar_t* pszLanguage) {
  QorSafeCopy(kSourceFile, __LINE__, szFileName, HelpFilePrefix(uComponent));
  QorSafeCat(kSourceFile, __LINE__, szFileName, pszLanguage);
  QorSafeCat(kSourceFile, __LINE__, szFileName, L".chm");
}

// An empty probe counts as a file that does not open. No separator is added, because the file name
// begins with a backslash.
bool HelpFileOpens(const wchar_t* pszHelpFolder, const wchar_t* pszFileName, const HelpFileProbe& fnCanOpen) {
  wchar_t szPath[kPathChars] = L"";
  QorSafeCopy(kSourceFile, __LINE__, szPath, pszHelpFolder);
  QorSafeCat(kSourceFile, __LINE__, szPath, pszFileName);
  return fnCanOpen && fnCanOpen(szPath);
}

// The component's help file in the language, else in English, else empty.
void ChooseHelpFile(wchar_t (&szFileName)[kPathChars], const wchar_t* pszHelpFolder, UINT uComponent,
                    const wchar_t* pszLanguage, const HelpFileProbe& fnCanOpen) {
  // The candidate is built in the caller's buffer, so returning right after a hit leaves the
  // chosen name there. Language DEU tries \core_DEU.chm first and \core_ENU.chm second.
  ComposeHelpFileName(szFileName, uComponent, pszLanguage);
  if (HelpFileOpens(pszHelpFolder, szFileName, fnCanOpen)) return;
  gTAVODebug.Error(kSourceFile, __LINE__, L"ShowHelp() Help file %s%s not found", pszHelpFolder, szFileName);
  ComposeHelpFileName(szFileName, uComponent, kFallbackLanguage);
  if (HelpFileOpens(pszHelpFolder, szFileName, fnCanOpen)) return;
  gTAVODebug.Error(kSourceFile, __LINE__, L"ShowHelp() Help file %s%s not found", pszHelpFolder, szFileName);
  szFileName[0] = L'\0';
}

// Children are aligned with the second group whatever their own group flag says. PutStatusEntry
// picks the width to raise by the same test, so the two have to stay in step.
size_t GroupWidth(bool bChild, bool bSecondGroup, const StatusWidths& cWidths) {
  return bChild || bSecondGroup ? cWidths.cchSecondGroup : cWidths.cchFirstGroup;
}

}  // namespace

// The leading backslash separates help folder and file name. Boot and boot agent share one prefix,
// and an unknown component gets the core help.
const wchar_t* HelpFilePrefix(UINT uComponent) {
  switch (uComponent) {
    case kHelpComponentTeaming: return L"\\tlx_";
    case kHelpComponentBoot: return L"\\boot_";
    case kHelpComponentDiagnostics: return L"\\diag_";
    case kHelpComponentBootAgent: return L"\\boot_";
    case kHelpComponentDataCenter: return L"\\data_";
    default: return L"\\core_";
  }
}

// Gives the brand as the last part of the address, or nothing for an empty brand or the maker's
// own. A UTF-8 byte outside the unreserved set becomes a percent sign and two hex digits: "Blue
// Net" gives #v=blue%20net, and é, the bytes C3 A9, gives %C3%A9.
CQorString HelpBrandFragment(const std::wstring& wsBrand) {
  CQorString sBrand(wsBrand.c_str());
  sBrand.MakeLower();
  if (sBrand.empty() || sBrand == kMakerBrand) return CQorString();
  static const wchar_t kHexDigits[] = L"0123456789ABCDEF";
  CQorString sFragment(L"#v=");
  for (char chByte : Utf8Of(sBrand)) {
    // char may be signed; without this cast a byte such as 0xC3 would turn negative and index
    // outside kHexDigits.
    const unsigned char uByte = static_cast<unsigned char>(chByte);
    if (IsUnreservedInHelpUrl(uByte)) {
      sFragment += static_cast<wchar_t>(uByte);
      continue;
    }
    sFragment += L'%';
    sFragment += kHexDigits[uByte >> 4];
    sFragment += kHexDigits[uByte & 0xF];
  }
  return sFragment;
}

// For the folder C:\App\, the core component, language ENU and topic /intro, the result is
// its:C:\App\TAVO\Hlp\core_ENU.chm::/intro.htm when that file opens. The install folder must bring
// its own trailing backslash, and the topic its leading slash.
CQorString BuildHelpUrl(const wchar_t* pszInstallFolder, UINT uComponent, const wchar_t* pszLanguage,
                        const wchar_t* pszTopic, const std::wstring& wsBrand, const HelpFileProbe& fnCanOpen) {
  wchar_t szHelpFolder[kPathChars] = L"";
  QorSafeCopy(kSourceFile, __LINE__, szHelpFolder, pszInstallFolder);
  QorSafeCat(kSourceFile, __LINE__, szHelpFolder, L"TAVO\\Hlp");
  wchar_t szHelpName[kPathChars] = L"";
  QorSafeCopy(kSourceFile, __LINE__, szHelpName, pszTopic);
  QorSafeCat(kSourceFile, __LINE__, szHelpName, L".htm");
  wchar_t szFileName[kPathChars] = L"";
  ChooseHelpFile(szFileName, szHelpFolder, uComponent, pszLanguage, fnCanOpen);

  wchar_t szUrl[kUrlChars] = L"";
  QorSafeCopy(kSourceFile, __LINE__, szUrl, L"its:");
  QorSafeCat(kSourceFile, __LINE__, szUrl, szHelpFolder);
  QorSafeCat(kSourceFile, __LINE__, szUrl, szFileName);
  QorSafeCat(kSourceFile, __LINE__, szUrl, L"::");
  QorSafeCat(kSourceFile, __LINE__, szUrl, szHelpName);
  // The fragment comes after .htm because everything behind the # belongs to it; in front of the
  // topic it would swallow the page name.
  CQorString sFragment = HelpBrandFragment(wsBrand);
  if (!sFragment.empty()) QorSafeCat(kSourceFile, __LINE__, szUrl, sFragment.c_str());
  return CQorString(szUrl);
}

// Returns the position of the entry, or npos. A child matches only together with its parent's
// caption, so two parents can each have a child of the same name. The parent's position is of use
// only when the child was not found, since a hit ends the walk early.
size_t FindStatusEntry(const std::vector<StatusEntry>& vEntries, const CQorString& sCaption, bool bChild,
                       const CQorString& sParentCaption, size_t* pParent) {
  if (pParent) *pParent = std::wstring::npos;
  for (size_t nAt = 0; nAt < vEntries.size(); ++nAt) {
    const StatusEntry& cEntry = vEntries[nAt];
    if (cEntry.m_sCaption == sCaption && (!bChild || cEntry.m_sParentCaption == sParentCaption)) return nAt;
    if (bChild && pParent && cEntry.m_sCaption == sParentCaption) *pParent = nAt;
  }
  return std::wstring::npos;
}

// An entry already listed keeps its place and flags and only takes the new value. A new child goes
// directly behind its parent, so adding A and then B under P gives P, B, A; without a listed
// parent it goes to the end.
void PutStatusEntry(std::vector<StatusEntry>& vEntries, const StatusEntry& cEntry, StatusWidths& cWidths) {
  size_t nParent = std::wstring::npos;
  size_t nAt = FindStatusEntry(vEntries, cEntry.m_sCaption, cEntry.m_bChild, cEntry.m_sParentCaption, &nParent);
  if (nAt != std::wstring::npos) {
    vEntries[nAt].m_sValue = cEntry.m_sValue;
    return;
  }
  if (nParent != std::wstring::npos)
    vEntries.insert(vEntries.begin() + static_cast<std::ptrdiff_t>(nParent + 1), cEntry);
  else
    vEntries.push_back(cEntry);
  // Widths only grow: EraseStatusEntry leaves them alone, so the columns stay where they were
  // after the longest caption is removed.
  size_t& cchWidest = cEntry.m_bChild || cEntry.m_bSecondGroup ? cWidths.cchSecondGroup : cWidths.cchFirstGroup;
  cchWidest = std::max(cchWidest, cEntry.m_sCaption.size());
}

bool EraseStatusEntry(std::vector<StatusEntry>& vEntries, const CQorString& sCaption, bool bChild,
                      const CQorString& sParentCaption) {
  size_t nAt = FindStatusEntry(vEntries, sCaption, bChild, sParentCaption, nullptr);
  if (nAt == std::wstring::npos) return false;
  vEntries.erase(vEntries.begin() + static_cast<std::ptrdiff_t>(nAt));
  return true;
}

// With a one-character pad unit and a width of 10, the caption "Link" gets 6 units behind it,
// while as a child it gets 2 in front and 4 behind, because the indent counts towards the width.
CQorString StatusLine(const CQorString& sCaption, const CQorString& sValue, bool bChild, bool bSecondGroup,
                      const StatusWidths& cWidths, const StatusTexts& cTexts) {
  CQorString sLine;
  if (bChild) {
    sLine += cTexts.sPadUnit;
    sLine += cTexts.sPadUnit;
  }
  sLine += sCaption;
  // Padded once by the shortfall, so that an empty pad unit (no resource module yet)
  // leaves the line as it is.
  const size_t cchWidth = GroupWidth(bChild, bSecondGroup, cWidths);
  for (size_t cchShort = cchWidth > sLine.size() ? cchWidth - sLine.size() : 0; cchShort > 0; --cchShort)
    sLine += cTexts.sPadUnit;
  sLine += cTexts.sSeparator;
  sLine += sValue;
  return sLine;
}

namespace {

const DWORD kBrowserHostStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL;
const DWORD kBrowserHostExStyle = WS_EX_STATICEDGE;
const COLORREF kStatusBoxBackground = RGB(0xFF, 0xFF, 0xFF);

bool CanOpenForReading(const wchar_t* pszPath) {
  HANDLE hFile = CreateFileW(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
  // INVALID_HANDLE_VALUE is not null, so it has to be sorted out before the pointer takes the
  // handle and closes it.
  if (hFile == INVALID_HANDLE_VALUE) return false;
  std::unique_ptr<void, decltype(&CloseHandle)> cFile(hFile, &CloseHandle);
  return true;
}

// The browser reports blanks of a folder name as "%20"; so may a brand's encoded blank
// read back either way, hence both sides are compared in one form.
CQorString WithBlanks(std::wstring wsAddress) {
  for (size_t nAt = wsAddress.find(L"%20"); nAt != std::wstring::npos; nAt = wsAddress.find(L"%20", nAt + 1))
    wsAddress.replace(nAt, 3, L" ");
  return CQorString(wsAddress.c_str());
}

bool ShowsAddress(IWebBrowser2* pBrowser, const CQorString& sUrl) {
  CComBSTR bsLocation;
  if (FAILED(pBrowser->get_LocationURL(&bsLocation))) return false;
  return WithBlanks(bsLocation.m_str ? bsLocation.m_str : L"") == WithBlanks(sUrl);
}

// Failures are logged and not reported to the caller. The empty variants leave flags, target
// frame, post data and headers at their defaults.
void Navigate(IWebBrowser2* pBrowser, const CQorString& sUrl) {
  CComBSTR bsUrl(sUrl.c_str());
  CComVariant vNone;
  HRESULT hRes = pBrowser->Navigate(bsUrl, &vNone, &vNone, &vNone, &vNone);
  if (hRes == E_FAIL)
    gTAVODebug.Error(kSourceFile, __LINE__, L"ShowHelp() Navigate() FAILED: E_FAIL");
  else if (hRes == E_OUTOFMEMORY)
    gTAVODebug.Error(kSourceFile, __LINE__, L"ShowHelp() Navigate() FAILED: E_OUTOFMEMORY");
  else if (hRes == E_INVALIDARG)
    gTAVODebug.Error(kSourceFile, __LINE__, L"ShowHelp() Navigate() FAILED: E_INVALIDARG");
  else if (FAILED(hRes))
    gTAVODebug.Error(kSourceFile, __LINE__, L"ShowHelp() Navigate() FAILED: 0x%X", hRes);
}

// The placeholder's rectangle in the parent's client coordinates.
bool PlaceholderRect(HWND hParent, HWND hPlaceholder, RECT& rcPlace) {
  if (!GetWindowRect(hPlaceholder, &rcPlace)) return false;
  return ScreenToClient(hParent, reinterpret_cast<POINT*>(&rcPlace.left)) &&
         ScreenToClient(hParent, reinterpret_cast<POINT*>(&rcPlace.right));
}

}  // namespace

// Returns FALSE only for a missing topic. Without a browser the address is still built and logged,
// and a failed navigation does not change the result either.
BOOL ShowHelp(const wchar_t* pszTopic, UINT uComponent, CComPtr<IWebBrowser2> spBrowser, std::wstring wsBrand,
              bool bForce) {
  int nResult = FALSE;
  CQorFunctionTrace trace(L"ShowHelp", &nResult);
  if (!pszTopic) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"ShowHelp() topic is NULL");
    return nResult;
  }
  std::wstring wsInstallFolder;
  if (!getInstallationPath(wsInstallFolder))
    gTAVODebug.Error(kSourceFile, __LINE__, L"ShowHelp() getInstallationPath() FAILED");
  std::wstring wsLanguage;
  GetLocalLanguage(wsLanguage);
  CQorString sUrl =
      BuildHelpUrl(wsInstallFolder.c_str(), uComponent, wsLanguage.c_str(), pszTopic, wsBrand, CanOpenForReading);
  gTAVODebug.Print(L"ShowHelp() URL = %s", sUrl.c_str());
  nResult = TRUE;
  if (!spBrowser) return nResult;
  if (!bForce && ShowsAddress(spBrowser, sUrl)) return nResult;
  Navigate(spBrowser, sUrl);
  return nResult;
}

// The library registers the rich edit window class and must stay loaded as long as such a window
// exists, hence the member that owns it. AtlAxWinInit registers the class of the window that hosts
// the browser.
CHelpControl::CHelpControl() {
  CQorFunctionTrace trace(L"CHelpControl::CHelpControl");
  m_hRichEditLibrary.reset(CHelper().TVLoadLibrary(L"riched32.dll"));
  if (!m_hRichEditLibrary) gTAVODebug.Error(kSourceFile, __LINE__, L"CHelpControl() loading riched32.dll FAILED");
  AtlAxWinInit();
}

CHelpControl::~CHelpControl() {
  m_spBrowser.Release();
  m_hRichEditLibrary.reset();
}

// m_bInitialised is set even when the browser could not be made: status lines then still work, and
// Show passes a null browser to ShowHelp. The cleared handle keeps DisplayResult from using a
// separator until InitStatusBox has run.
void CHelpControl::Init(HWND hParent, HWND hPlaceholder, const CQorStatic& cTitle, HWND hStatusBox) {
  CQorFunctionTrace trace(L"CHelpControl::Init");
  m_hParent = hParent;
  m_Title.Attach(cTitle.m_hWnd);
  m_hStatusBox = hStatusBox;
  m_hResources = nullptr;
  InitAXControl(hParent, hPlaceholder);
  m_bInitialised = true;
}

// The host window is made over the placeholder's rectangle, its host interface creates the
// control, and only then can the browser interface be asked for. m_spBrowser is set last, so a
// failure on the way leaves it as it was.
void CHelpControl::InitAXControl(HWND hParent, HWND hPlaceholder) {
  CQorFunctionTrace trace(L"CHelpControl::InitAXControl");
  if (!hParent || !hPlaceholder) return;
  RECT rcPlace{};
  if (!PlaceholderRect(hParent, hPlaceholder, rcPlace)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"CHelpControl::InitAXControl() placeholder rectangle FAILED");
    return;
  }
  if (!m_wndBrowserHost.Create(hParent, rcPlace, nullptr, kBrowserHostStyle, kBrowserHostExStyle, 0U)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Creation of Container window FAILED");
    return;
  }
  CComPtr<IAxWinHostWindow> spHost;
  if (FAILED(m_wndBrowserHost.QueryHost(&spHost)) || !spHost) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Query for Host window FAILED");
    return;
  }
  if (FAILED(spHost->CreateControl(L"about:blank", m_wndBrowserHost, nullptr))) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Creation of webbrowser control FAILED");
    return;
  }
  CComPtr<IWebBrowser2> spBrowser;
  if (FAILED(spHost->QueryControl(IID_IWebBrowser2, reinterpret_cast<void**>(&spBrowser))) || !spBrowser) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Gettting of webbrowser control FAILED");
    return;
  }
  m_spBrowser = spBrowser;
}

void CHelpControl::InitStatusBox(HMODULE hResources) {
  CQorFunctionTrace trace(L"CHelpControl::InitStatusBox");
  if (!hResources) return;
  m_hResources = hResources;
  m_sPadUnit.LoadStringW(hResources, IDS_STATUS_PAD_UNIT);
  m_sLineEnd.LoadStringW(hResources, IDS_STATUS_LINE_END);
  m_sSeparator.LoadStringW(hResources, IDS_STATUS_SEPARATOR);
  if (!m_hStatusBox) return;
  SendMessageW(m_hStatusBox, EM_SETBKGNDCOLOR, 0, kStatusBoxBackground);
  SetWindowLongW(m_hStatusBox, GWL_STYLE, GetWindowLongW(m_hStatusBox, GWL_STYLE) | WS_HSCROLL);
  SendMessageW(m_hStatusBox, EM_SHOWSCROLLBAR, SB_HORZ, FALSE);
  SendMessageW(m_hStatusBox, EM_SETREADONLY, TRUE, 0);
}

// Topic and component are remembered for ClickInfoButton, which opens them again. A page already
// shown is not loaded a second time.
void CHelpControl::Show(CQorString sTopic, UINT uComponent) {
  CQorFunctionTrace trace(L"CHelpControl::Show");
  if (!m_bInitialised) return;
  if (!ShowHelp(sTopic.c_str(), uComponent, m_spBrowser, std::wstring(), false))
    gTAVODebug.Error(kSourceFile, __LINE__, L"CHelpControl::Show() ShowHelp() == false");
  m_sLastTopic = sTopic;
  m_uLastComponent = uComponent;
}

void CHelpControl::Show(CQorString sTopic, UINT uComponent, CQorString sTitle) {
  if (!m_bInitialised) return;
  Show(sTopic, uComponent);
  Title(sTitle);
}

// m_sTitle is kept so that ClickInfoButton can put the title back after ClickResultButton has
// blanked the window text; without a title window nothing is stored.
void CHelpControl::Title(CQorString sTitle) {
  if (!m_Title.IsWindow()) return;
  m_sTitle = sTitle;
  if (!m_Title.SetText(sTitle.c_str())) gTAVODebug.Error(kSourceFile, __LINE__, L"CHelpControl::Title() SetText FAILED");
}

void CHelpControl::AddStatus(CQorString sCaption, CQorString sValue, bool bChild, CQorString sParentCaption,
                             bool bSecondGroup) {
  if (!m_bInitialised) return;
  PutStatusEntry(m_vEntries, StatusEntry{sCaption, sValue, bChild, sParentCaption, bSecondGroup}, m_cWidths);
  Redraw();
}

void CHelpControl::RemoveStatus(CQorString sCaption, bool bChild, CQorString sParentCaption) {
  if (EraseStatusEntry(m_vEntries, sCaption, bChild, sParentCaption)) Redraw();
}

void CHelpControl::DisplayResult(CQorString sCaption, CQorString sValue, bool bChild, bool bSecondGroup) {
  const StatusTexts cTexts{m_sPadUnit, m_hResources ? m_sSeparator : CQorString()};
  WriteText(StatusLine(sCaption, sValue, bChild, bSecondGroup, m_cWidths, cTexts).c_str());
}

// EM_REPLACESEL inserts at the caret and leaves it behind the new text, so successive calls
// append. Redraw depends on this after emptying the box.
void CHelpControl::WriteText(const wchar_t* pszText) {
  if (!m_bInitialised || !m_hStatusBox) return;
  SendMessageW(m_hStatusBox, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(pszText));
}

// All lines are written anew because one new caption can widen its group and move the value column
// of the others.
void CHelpControl::Redraw() {
  if (m_hStatusBox) SetWindowTextW(m_hStatusBox, L"");
  for (const StatusEntry& cEntry : m_vEntries) {
    DisplayResult(cEntry.m_sCaption, cEntry.m_sValue, cEntry.m_bChild, cEntry.m_bSecondGroup);
    WriteText(m_sLineEnd.c_str());
  }
}

void CHelpControl::ClickInfoButton() {
  CQorFunctionTrace trace(L"CHelpControl::ClickInfoButton");
  if (m_wndBrowserHost.ShowWindow(SW_SHOW) && m_spBrowser) m_spBrowser->put_Visible(VARIANT_TRUE);
  if (m_hStatusBox) ShowWindow(m_hStatusBox, SW_HIDE);
  Show(m_sLastTopic, m_uLastComponent, m_sTitle);
}

// Only the window text of the title is cleared; m_sTitle keeps it for the way back.
void CHelpControl::ClickResultButton() {
  CQorFunctionTrace trace(L"CHelpControl::ClickResultButton");
  if (m_wndBrowserHost.ShowWindow(SW_HIDE) && m_spBrowser) m_spBrowser->put_Visible(VARIANT_FALSE);
  if (!ShowWindow(m_hStatusBox, SW_SHOW))
    gTAVODebug.Error(kSourceFile, __LINE__, L"CHelpControl::ClickResultButton() status box was hidden");
  if (!m_Title.SetText(L""))
    gTAVODebug.Error(kSourceFile, __LINE__, L"CHelpControl::ClickResultButton() clearing the title FAILED");
}

LRESULT CHelpControl::OnInfoBtnClick(WORD, WORD, HWND, BOOL&) {
  ClickInfoButton();
  return 0;
}

LRESULT CHelpControl::OnResultBtnClick(WORD, WORD, HWND, BOOL&) {
  ClickResultButton();
  return 0;
}
