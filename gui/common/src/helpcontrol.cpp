#include "helpcontrol.h"

#include <algorithm>
#include <cstddef>

#include "qordebug.h"
#include "qorsecure.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\common\\src\\helpcontrol.cpp";
const wchar_t kMakerBrand[] = L"bramox";
const wchar_t kFallbackLanguage[] = L"ENU";
constexpr size_t kPathChars = 260;
constexpr size_t kUrlChars = 520;

bool IsUnreservedInHelpUrl(wchar_t ch) {
  return (ch >= L'a' && ch <= L'z') || (ch >= L'0' && ch <= L'9') || ch == L'.' || ch == L'_' || ch == L'-';
}

void AppendPercentEncoded(CQorString& sOut, wchar_t ch) {
  static const wchar_t kHexDigits[] = L"0123456789ABCDEF";
  char szBytes[8] = {};
  int cbBytes = WideCharToMultiByte(CP_UTF8, 0, &ch, 1, szBytes, sizeof(szBytes), nullptr, nullptr);
  for (int i = 0; i < cbBytes; ++i) {
    const unsigned char uByte = static_cast<unsigned char>(szBytes[i]);
    sOut += L'%';
    sOut += kHexDigits[uByte >> 4];
    sOut += kHexDigits[uByte & 0xF];
  }
}

// prefix + language + ".chm"; empty when it does not fit.
void ComposeHelpFileName(wchar_t (&szFileName)[kPathChars], UINT uComponent, const wchar_t* pszLanguage) {
  QorSafeCopy(kSourceFile, __LINE__, szFileName, HelpFilePrefix(uComponent));
  QorSafeCat(kSourceFile, __LINE__, szFileName, pszLanguage);
  QorSafeCat(kSourceFile, __LINE__, szFileName, L".chm");
}

bool HelpFileOpens(const wchar_t* pszHelpFolder, const wchar_t* pszFileName, const HelpFileProbe& fnCanOpen) {
  wchar_t szPath[kPathChars] = L"";
  QorSafeCopy(kSourceFile, __LINE__, szPath, pszHelpFolder);
  QorSafeCat(kSourceFile, __LINE__, szPath, pszFileName);
  return fnCanOpen && fnCanOpen(szPath);
}

// The component's help file in the language, else in English, else empty.
void ChooseHelpFile(wchar_t (&szFileName)[kPathChars], const wchar_t* pszHelpFolder, UINT uComponent,
                    const wchar_t* pszLanguage, const HelpFileProbe& fnCanOpen) {
  ComposeHelpFileName(szFileName, uComponent, pszLanguage);
  if (HelpFileOpens(pszHelpFolder, szFileName, fnCanOpen)) return;
  gTAVODebug.Error(kSourceFile, __LINE__, L"ShowHelp() Help file %s%s not found", pszHelpFolder, szFileName);
  ComposeHelpFileName(szFileName, uComponent, kFallbackLanguage);
  if (HelpFileOpens(pszHelpFolder, szFileName, fnCanOpen)) return;
  gTAVODebug.Error(kSourceFile, __LINE__, L"ShowHelp() Help file %s%s not found", pszHelpFolder, szFileName);
  szFileName[0] = L'\0';
}

size_t GroupWidth(bool bChild, bool bSecondGroup, const StatusWidths& cWidths) {
  return bChild || bSecondGroup ? cWidths.cchSecondGroup : cWidths.cchFirstGroup;
}

}  // namespace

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

CQorString HelpBrandFragment(const std::wstring& wsBrand) {
  CQorString sBrand(wsBrand.c_str());
  sBrand.MakeLower();
  if (sBrand.empty() || sBrand == kMakerBrand) return CQorString();
  CQorString sFragment(L"#v=");
  for (wchar_t ch : sBrand) {
    if (IsUnreservedInHelpUrl(ch))
      sFragment += ch;
    else
      AppendPercentEncoded(sFragment, ch);
  }
  return sFragment;
}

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
  CQorString sFragment = HelpBrandFragment(wsBrand);
  if (!sFragment.empty()) QorSafeCat(kSourceFile, __LINE__, szUrl, sFragment.c_str());
  return CQorString(szUrl);
}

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
