// The user-interface languages and locales of the machine, and what the platform
// reports of a locale.
#include <windows.h>

#include <cstring>
#include <optional>
#include <string>

#include "base/last_error.h"
#include "system/locales.h"
#include "system/profile.h"

namespace winplat::system {
namespace {

// The locale a call means: the default ones stand for the profile's.
LANGID ResolveLocale(LCID locale) {
  LockedProfile profile;
  switch (locale) {
    case LOCALE_NEUTRAL:
    case LOCALE_USER_DEFAULT:
    case LOCALE_CUSTOM_DEFAULT: return LANGIDFROMLCID(profile->userLocale);
    case LOCALE_SYSTEM_DEFAULT: return LANGIDFROMLCID(profile->systemLocale);
    case LOCALE_CUSTOM_UI_DEFAULT: return profile->userUILanguage;
    default: return LANGIDFROMLCID(locale);
  }
}

std::wstring Digits(DWORD value, unsigned base, size_t minimumWidth) {
  static constexpr wchar_t kDigits[] = L"0123456789abcdef";
  std::wstring text;
  do {
    text.insert(text.begin(), kDigits[value % base]);
    value /= base;
  } while (value != 0);
  if (text.size() < minimumWidth) text.insert(0, minimumWidth - text.size(), L'0');
  return text;
}

struct Answer {
  std::wstring text;
  std::optional<DWORD> number;  // set for the numeric types, which LOCALE_RETURN_NUMBER may ask for
};

std::optional<Answer> Lookup(const Locale& locale, LCTYPE type) {
  switch (type) {
    case LOCALE_ILANGUAGE: return Answer{Digits(locale.language, 16, 4), locale.language};
    case LOCALE_SABBREVLANGNAME: return Answer{locale.abbreviation, std::nullopt};
    case LOCALE_SENGLANGUAGE: return Answer{locale.englishName, std::nullopt};
    case LOCALE_SISO639LANGNAME: return Answer{locale.iso639, std::nullopt};
    case LOCALE_IDEFAULTANSICODEPAGE: return Answer{Digits(locale.ansiCodePage, 10, 1), locale.ansiCodePage};
    default: return std::nullopt;
  }
}

// The buffer contract of the NLS functions: 0 asks for the size; a size too small fails.
int Deliver(const void* data, int count, LPWSTR buffer, int capacity) {
  if (capacity == 0) return count;
  if (capacity < count) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(buffer, data, count * sizeof(WCHAR));
  return count;
}

}  // namespace
}  // namespace winplat::system

using namespace winplat;
using namespace winplat::system;

LANGID WINAPI GetUserDefaultUILanguage(void) { return LockedProfile()->userUILanguage; }
LANGID WINAPI GetSystemDefaultUILanguage(void) { return LockedProfile()->systemUILanguage; }
LANGID WINAPI GetUserDefaultLangID(void) { return LANGIDFROMLCID(LockedProfile()->userLocale); }
LANGID WINAPI GetSystemDefaultLangID(void) { return LANGIDFROMLCID(LockedProfile()->systemLocale); }
LCID WINAPI GetUserDefaultLCID(void) { return LockedProfile()->userLocale; }
LCID WINAPI GetSystemDefaultLCID(void) { return LockedProfile()->systemLocale; }
// No thread of this machine chooses its own locale or language, so both follow the user's.
LCID WINAPI GetThreadLocale(void) { return LockedProfile()->userLocale; }
LANGID WINAPI GetThreadUILanguage(void) { return LockedProfile()->userUILanguage; }

int WINAPI GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData) {
  if (FailedByTest("GetLocaleInfoW")) return 0;
  if (cchData < 0 || (cchData > 0 && !lpLCData)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const winplat::system::Locale* locale = FindLocale(ResolveLocale(Locale));
  if (!locale) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  bool asNumber = LCType & LOCALE_RETURN_NUMBER;
  std::optional<Answer> answer = Lookup(*locale, LCType & ~(LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP | LOCALE_RETURN_NUMBER));
  if (!answer || (asNumber && !answer->number)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  if (asNumber) {
    // The number fills as many characters as a DWORD takes, however wide a character is.
    return Deliver(&*answer->number, sizeof(DWORD) / sizeof(WCHAR), lpLCData, cchData);
  }
  return Deliver(answer->text.c_str(), static_cast<int>(answer->text.size() + 1), lpLCData, cchData);
}
