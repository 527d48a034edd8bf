// TEMPORARY: minimal forms of the page checks the help pane calls; they go when the
// page-checks unit that owns them lands.
#include "pending_helpcontrol.h"

#include <windows.h>

#include "qorregkey.h"
#include "uilanguage.h"

namespace {

const wchar_t kTavoKey[] = L"Software\\Bramox\\Network_Services\\TAVO";

}  // namespace

bool getInstallationPath(std::wstring& wsPath) {
  CQorRegKey cKey;
  CQorString wsValue;
  if (!cKey.Open(HKEY_LOCAL_MACHINE, kTavoKey, true) || !cKey.GetValue(L"InstallDir", wsValue)) return false;
  wsPath = wsValue;
  return true;
}

int GetLocalLanguage(std::wstring& wsCode) {
  CQorString wsLanguage;
  CQorString wsHexId;
  LANGID wLangId = 0;
  GetUILanguage(wsLanguage, wLangId, wsHexId, true);
  wsCode = wsLanguage;
  return 1;
}

CQorString EscapeAmpersands(CQorString wsText) {
  for (size_t nAt = wsText.find(L'&'); nAt != std::wstring::npos; nAt = wsText.find(L'&', nAt + 2)) {
    if (wsText.compare(nAt, 2, L"&&") != 0) wsText.insert(nAt, 1, L'&');
  }
  return wsText;
}
