#include "uilanguage.h"

#include <gtest/gtest.h>
#include <sim/registry.h>
#include <sim/sim.h>
#include <sim/system.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

const wchar_t kModuleKey[] = L"HKLM\\SOFTWARE\\BRAMOX\\NETWORK_SERVICES\\TAVO";

std::vector<BYTE> DwordBytes(DWORD dwValue) {
  std::vector<BYTE> vBytes(sizeof(dwValue));
  std::memcpy(vBytes.data(), &dwValue, sizeof(dwValue));
  return vBytes;
}

struct Forced {
  DWORD dwType;
  std::vector<BYTE> vData;
};

Forced Number(DWORD dwLangId) { return {REG_DWORD, DwordBytes(dwLangId)}; }

TEST(UILanguageTest, TheUsersLanguageOrTheForcedOneComesOutAsOneOfTheShippedTen) {
  struct Case {
    const char* pszWhat;
    LANGID wUser;
    std::optional<Forced> forced;
    bool bAllowForced;
    const wchar_t* pszCode;
    LANGID wLangId;
    const wchar_t* pszHex;
  } cases[] = {
      {"English (US)", 1033, {}, true, L"ENU", 1033, L"409"},
      {"English (UK)", 2057, {}, true, L"ENU", 1033, L"409"},
      {"German", 1031, {}, true, L"DEU", 1031, L"407"},
      {"Swiss German", 2055, {}, true, L"DEU", 1031, L"407"},
      {"Spanish (modern)", 3082, {}, true, L"ESN", 3082, L"C0A"},
      {"Spanish (traditional)", 1034, {}, true, L"ESN", 3082, L"C0A"},
      {"French", 1036, {}, true, L"FRA", 1036, L"40C"},
      {"French (Canada)", 3084, {}, true, L"FRA", 1036, L"40C"},
      {"Italian", 1040, {}, true, L"ITA", 1040, L"410"},
      {"Japanese", 1041, {}, true, L"JPN", 1041, L"411"},
      {"Korean", 1042, {}, true, L"KOR", 1042, L"412"},
      {"Portuguese (Brazil)", 1046, {}, true, L"PTB", 1046, L"416"},
      {"Portuguese (Portugal)", 2070, {}, true, L"PTB", 1046, L"416"},
      {"Chinese (Taiwan)", 1028, {}, true, L"CHT", 1028, L"404"},
      {"Chinese (Hong Kong)", 3076, {}, true, L"CHT", 1028, L"404"},
      {"Chinese (PRC)", 2052, {}, true, L"CHS", 2052, L"804"},
      {"Chinese (Singapore)", 4100, {}, true, L"ENU", 1033, L"409"},
      {"Dutch", 1043, {}, true, L"ENU", 1033, L"409"},
      {"forced German", 1041, Number(1031), true, L"DEU", 1031, L"407"},
      {"forced Chinese (PRC)", 1041, Number(2052), true, L"CHS", 2052, L"804"},
      {"forced Chinese (Taiwan)", 1041, Number(1028), true, L"CHT", 1028, L"404"},
      {"forced Chinese (Hong Kong) is not shipped", 1041, Number(3076), true, L"ENU", 1033, L"409"},
      {"forced Swiss German is not shipped", 1041, Number(2055), true, L"ENU", 1033, L"409"},
      {"forced 0", 1041, Number(0), true, L"ENU", 1033, L"409"},
      {"forced but not allowed", 1041, Number(1031), false, L"JPN", 1041, L"411"},
      {"forced as 4 binary bytes", 1041, Forced{REG_BINARY, DwordBytes(1036)}, true, L"FRA", 1036, L"40C"},
      {"forced as text does not fit 4 bytes", 1041, Forced{REG_SZ, {'1', 0, 0, 0, '0', 0, 0, 0}}, true, L"JPN", 1041,
       L"411"},
  };
  for (const Case& c : cases) {
    sim::Reset();
    sim::system::SetUserUILanguage(c.wUser);
    sim::registry::CreateKey(kModuleKey);
    if (c.forced) sim::registry::SetValue(kModuleKey, L"ForcedLanguage", c.forced->dwType, c.forced->vData);
    CQorString wsCode = L"previous";
    LANGID wLangId = 0;
    CQorString wsHex = L"previous";
    GetUILanguage(wsCode, wLangId, wsHex, c.bAllowForced);
    EXPECT_EQ(wsCode, c.pszCode) << c.pszWhat;
    EXPECT_EQ(wLangId, c.wLangId) << c.pszWhat;
    EXPECT_EQ(wsHex, c.pszHex) << c.pszWhat;
  }
  EXPECT_EQ(sim::registry::OpenKeys(), 0u);
}

TEST(UILanguageTest, AForcedLanguageIsSetOnlyWhenFourBytesCanBeRead) {
  struct Case {
    const char* pszWhat;
    bool bKey;
    std::optional<Forced> forced;
    bool bSet;
    const wchar_t* pszCode;
    LANGID wLangId;
  } cases[] = {
      {"no module key", false, {}, false, L"unchanged", 7},
      {"no value", true, {}, false, L"unchanged", 7},
      {"German", true, Number(1031), true, L"DEU", 1031},
      {"English", true, Number(1033), true, L"ENU", 1033},
      {"Dutch", true, Number(1043), true, L"ENU", 1033},
      {"two bytes", true, Forced{REG_BINARY, {0x11, 0x04}}, true, L"JPN", 1041},
      {"eight bytes", true, Forced{REG_QWORD, {0x07, 0x04, 0, 0, 0, 0, 0, 0}}, false, L"unchanged", 7},
  };
  for (const Case& c : cases) {
    sim::Reset();
    if (c.bKey) sim::registry::CreateKey(kModuleKey);
    if (c.forced) sim::registry::SetValue(kModuleKey, L"ForcedLanguage", c.forced->dwType, c.forced->vData);
    EXPECT_EQ(IsForcedLanguageSet(), c.bSet) << c.pszWhat;
    CQorString wsCode = L"unchanged";
    LANGID wLangId = 7;
    EXPECT_EQ(GetForcedLanguage(wsCode, wLangId), c.bSet) << c.pszWhat;
    EXPECT_EQ(wsCode, c.pszCode) << c.pszWhat;
    EXPECT_EQ(wLangId, c.wLangId) << c.pszWhat;
  }
}

}  // namespace
