// Goes when the pages' shared UI support lands (see pending_common.h).
#include "pending_common.h"

#include <atlbase.h>

#include "qorstring.h"
#include "uilanguage.h"

namespace {

// Limit without the terminating null, which c_str() adds.
constexpr DWORD kCaptionChars = 259;
constexpr DWORD kTextChars = 519;

// Cuts an overlong resource string instead of failing: with a limit of 519, a text of 600
// characters comes back as its first 519.
CQorString LoadText(UINT uId, DWORD cchMax) {
  CQorString wsText;
  wsText.LoadStringW(_AtlBaseModule.GetResourceInstance(), uId);
  if (wsText.size() > cchMax) wsText.resize(cchMax);
  return wsText;
}

// Kind 0 is an error and 2 is information; 1 and any other value fall through to the warning icon.
UINT IconOf(UINT uKind) {
  if (uKind == 0) return MB_ICONERROR;
  if (uKind == 2) return MB_ICONINFORMATION;
  return MB_ICONWARNING;
}

}  // namespace

void DisplayMessage(HWND hOwner, UINT uCaptionId, UINT uTextId, UINT uKind) {
  CQorString wsCaption = LoadText(uCaptionId, kCaptionChars);
  CQorString wsText = LoadText(uTextId, kTextChars);
  MessageBoxW(hOwner, wsText.c_str(), wsCaption.c_str(), MB_OK | IconOf(uKind));
}

// Replaces what wsCode held and returns 1 whatever GetUILanguage gives.
int GetLocalLanguage(std::wstring& wsCode) {
  CQorString wsLanguage;
  LANGID wLangId = 0;
  CQorString wsHexLangId;
  GetUILanguage(wsLanguage, wLangId, wsHexLangId, true);
  wsCode = wsLanguage;
  return 1;
}
