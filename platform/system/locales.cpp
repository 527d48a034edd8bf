#include "system/locales.h"

namespace winplat::system {
namespace {

constexpr Locale kLocales[] = {
    {0x007F, L"IVL", L"Invariant Language", L"iv", 1252},
    {0x0401, L"ARA", L"Arabic", L"ar", 1256},
    {0x0404, L"CHT", L"Chinese", L"zh", 950},
    {0x0405, L"CSY", L"Czech", L"cs", 1250},
    {0x0406, L"DAN", L"Danish", L"da", 1252},
    {0x0407, L"DEU", L"German", L"de", 1252},
    {0x0408, L"ELL", L"Greek", L"el", 1253},
    {0x0409, L"ENU", L"English", L"en", 1252},
    {0x040A, L"ESP", L"Spanish", L"es", 1252},
    {0x040B, L"FIN", L"Finnish", L"fi", 1252},
    {0x040C, L"FRA", L"French", L"fr", 1252},
    {0x040D, L"HEB", L"Hebrew", L"he", 1255},
    {0x040E, L"HUN", L"Hungarian", L"hu", 1250},
    {0x0410, L"ITA", L"Italian", L"it", 1252},
    {0x0411, L"JPN", L"Japanese", L"ja", 932},
    {0x0412, L"KOR", L"Korean", L"ko", 949},
    {0x0413, L"NLD", L"Dutch", L"nl", 1252},
    {0x0414, L"NOR", L"Norwegian (Bokm\u00e5l)", L"nb", 1252},
    {0x0415, L"PLK", L"Polish", L"pl", 1250},
    {0x0416, L"PTB", L"Portuguese", L"pt", 1252},
    {0x0419, L"RUS", L"Russian", L"ru", 1251},
    {0x041D, L"SVE", L"Swedish", L"sv", 1252},
    {0x041E, L"THA", L"Thai", L"th", 874},
    {0x041F, L"TRK", L"Turkish", L"tr", 1254},
    {0x0804, L"CHS", L"Chinese", L"zh", 936},
    {0x0807, L"DES", L"German", L"de", 1252},
    {0x0809, L"ENG", L"English", L"en", 1252},
    {0x080A, L"ESM", L"Spanish", L"es", 1252},
    {0x080C, L"FRB", L"French", L"fr", 1252},
    {0x0810, L"ITS", L"Italian", L"it", 1252},
    {0x0813, L"NLB", L"Dutch", L"nl", 1252},
    {0x0816, L"PTG", L"Portuguese", L"pt", 1252},
    {0x0C04, L"ZHH", L"Chinese", L"zh", 950},
    {0x0C07, L"DEA", L"German", L"de", 1252},
    {0x0C09, L"ENA", L"English", L"en", 1252},
    {0x0C0A, L"ESN", L"Spanish", L"es", 1252},
    {0x0C0C, L"FRC", L"French", L"fr", 1252},
    {0x1004, L"ZHI", L"Chinese", L"zh", 936},
    {0x1009, L"ENC", L"English", L"en", 1252},
    {0x100C, L"FRS", L"French", L"fr", 1252},
    {0x1404, L"ZHM", L"Chinese", L"zh", 950},
};

}  // namespace

const Locale* FindLocale(LANGID language) {
  for (const Locale& locale : kLocales)
    if (locale.language == language) return &locale;
  return nullptr;
}

}  // namespace winplat::system
