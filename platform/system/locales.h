#pragma once
// The locales the machine knows, with the facts GetLocaleInfoW reports of them.
#include <windows.h>

namespace winplat::system {

struct Locale {
  LANGID language;
  const wchar_t* abbreviation;  // LOCALE_SABBREVLANGNAME
  const wchar_t* englishName;   // LOCALE_SENGLANGUAGE
  const wchar_t* iso639;        // LOCALE_SISO639LANGNAME
  UINT ansiCodePage;            // LOCALE_IDEFAULTANSICODEPAGE
};

// Null for a language the table does not hold.
const Locale* FindLocale(LANGID language);

}  // namespace winplat::system
