// Values a setting takes: writes of values outside its values or range are refused, and
// the validation methods answer the same cases with a warning that forbids the change.
#include "provider_support.h"

namespace {

using namespace provider_test;

// One row describes a value and both answers to it, the status of a direct write and the code of
// the validation, so the loops below check the two ways against the same data.
struct ValueCase {
  const char* name;
  const wchar_t* kindClass;
  const wchar_t* caption;
  int settingType;                  // the module's type code of the setting
  std::vector<std::wstring> texts;  // the value as a SettingObj carries it
  HRESULT written;                  // what PutInstance answers
  long long warning;                // the validation's warning code; 0: none
};

// A multi-string setting holds its texts in CurrentValues, every other kind in CurrentValue.
const wchar_t* ValueProperty(const ValueCase& c) { return c.settingType == 5 ? L"CurrentValues" : L"CurrentValue"; }

// Builds the value in the type the property takes: an array for type 5, a text for type 1,
// otherwise a 32-bit integer parsed from the first text. Only type 5 may have an empty list,
// because the other kinds read texts.front().
CComVariant VariantOf(const ValueCase& c) {
  if (c.settingType == 5) return TextArray(c.texts);
  if (c.settingType == 1) return CComVariant(c.texts.front().c_str());
  return CComVariant(std::stoi(c.texts.front()));
}

// Order matters. ValidateSettingsModificationStoresOnlyWhenNothingForbidsIt picks rows 0, 1, 2 and
// 6 by index, and the write test runs all rows on one machine, so accepted values stay for later
// rows. Refused values sit just past a limit where possible: mask 15 is the bits 1, 2, 4 and 8,
// while 16 is the next bit; 12 characters fit NetworkAddress and 13 do not; ten texts of five
// characters are too long once joined.
const ValueCase kCases[] = {
    {"a listed value", L"Sulan_AdapterSettingEnum", L"*JumboPacket", 0, {L"9014"}, S_OK, 0},
    {"a value not listed",
     L"Sulan_AdapterSettingEnum",
     L"*JumboPacket",
     0,
     {L"5000"},
     WBEM_E_INVALID_PARAMETER,
     sim::provider::kWarningValueRefused},
    {"a number in range and step", L"Sulan_AdapterSettingInt", L"*ReceiveBuffers", 2, {L"2048"}, S_OK, 0},
    {"a number above Max",
     L"Sulan_AdapterSettingInt",
     L"*ReceiveBuffers",
     2,
     {L"2056"},
     WBEM_E_INVALID_PARAMETER,
     sim::provider::kWarningValueRefused},
    {"a number below Min",
     L"Sulan_AdapterSettingInt",
     L"*ReceiveBuffers",
     2,
     {L"72"},
     WBEM_E_INVALID_PARAMETER,
     sim::provider::kWarningValueRefused},
    {"a number off the step from Min",
     L"Sulan_AdapterSettingInt",
     L"*ReceiveBuffers",
     2,
     {L"84"},
     WBEM_E_INVALID_PARAMETER,
     sim::provider::kWarningValueRefused},
    {"a slider position", L"Sulan_AdapterSettingSlider", L"ITR", 4, {L"2000"}, S_OK, 0},
    {"between slider positions",
     L"Sulan_AdapterSettingSlider",
     L"ITR",
     4,
     {L"300"},
     WBEM_E_INVALID_PARAMETER,
     sim::provider::kWarningValueRefused},
    {"a combination of offered bits", L"Sulan_AdapterSettingMultiSelection", L"EventLogMask", 3, {L"15"}, S_OK, 0},
    {"a bit not offered",
     L"Sulan_AdapterSettingMultiSelection",
     L"EventLogMask",
     3,
     {L"16"},
     WBEM_E_INVALID_PARAMETER,
     sim::provider::kWarningValueRefused},
    {"a text of MaxLength", L"Sulan_AdapterSettingString", L"NetworkAddress", 1, {L"02AABBCCDDEE"}, S_OK, 0},
    {"a text longer than MaxLength",
     L"Sulan_AdapterSettingString",
     L"NetworkAddress",
     1,
     {L"02AABBCCDDEE0"},
     WBEM_E_INVALID_PARAMETER,
     sim::provider::kWarningValueRefused},
    {"no texts at all", L"Sulan_AdapterSettingMultiString", L"LLIPorts", 5, {}, S_OK, 0},
    {"texts that join within MaxLength", L"Sulan_AdapterSettingMultiString", L"LLIPorts", 5, {L"3260", L"80"}, S_OK, 0},
    {"texts that join beyond MaxLength", L"Sulan_AdapterSettingMultiString", L"LLIPorts", 5,
     std::vector<std::wstring>(10, L"65535"), WBEM_E_INVALID_PARAMETER, sim::provider::kWarningValueRefused},
    {"a setting that is not writable",
     L"Sulan_AdapterSettingEnum",
     L"LowPowerState",
     0,
     {L"1"},
     WBEM_E_ACCESS_DENIED,
     sim::provider::kWarningSettingReadOnly},
};

class SettingValues : public Machine {
 protected:
  // All rows address settings of the same adapter, kE118, which is also the one ValidateSettings
  // asks.
  std::wstring PathOf(const ValueCase& c) { return SettingPath(c.kindClass, c.caption, kE118); }
  std::wstring CurrentOf(const ValueCase& c) {
    // Reads the store and not the connection, so a value waiting in a client set does not show.
    return Stored(PathOf(c), ValueProperty(c));
  }

  CComPtr<IWbemClassObject> SettingObject(const ValueCase& c) {
    CComPtr<IWbemClassObject> cls = Get(L"SettingObj");
    CComPtr<IWbemClassObject> object;
    // SpawnInstance makes a blank object in memory; it reaches the provider only as an element of
    // the settings array.
    EXPECT_EQ(cls->SpawnInstance(0, &object), S_OK);
    // The values travel as an array of texts whatever the kind, so the number 2048 goes as
    // {"2048"}; SettingType tells the kinds apart. VariantOf, in contrast, builds typed values.
    CComVariant name(c.caption), values(TextArray(c.texts)), type(c.settingType);
    object->Put(L"SettingName", 0, &name, 0);
    object->Put(L"SettingValueList", 0, &values, 0);
    object->Put(L"SettingType", 0, &type, 0);
    return object;
  }

  // The adapter's check of several settings at once; bSetValues 2 also stores them when
  // nothing forbids it.
  CComPtr<IWbemClassObject> ValidateSettings(const std::vector<CComPtr<IWbemClassObject>>& objects, int setValues) {
    return Answer(kPrefix + AdapterPath(kE118), L"Sulan_PhysicalEthernetAdapter", L"ValidateSettingsModification",
                  {{L"settings", ObjectArray(objects)}, {L"bSetValues", CComVariant(setValues)}});
  }
};

TEST_F(SettingValues, PutInstanceRefusesWhatTheSettingDoesNotTake) {
  for (const ValueCase& c : kCases) {
    // Read anew for each row, because an earlier accepted row may have changed the same setting.
    std::wstring before = CurrentOf(c);
    EXPECT_EQ(Write(PathOf(c), ValueProperty(c), VariantOf(c)), c.written) << c.name;
    if (FAILED(c.written)) {
      EXPECT_EQ(CurrentOf(c), before) << c.name << ": a refused write changes nothing";
    } else {
      // An accepted value has to differ from the one stored at that moment, or the row fails
      // although the write worked. Keep this in mind when adding rows.
      EXPECT_NE(CurrentOf(c), before) << c.name;
    }
  }
}

TEST_F(SettingValues, ValidateSettingModificationAnswersTheSameCasesWithWarnings) {
  for (const ValueCase& c : kCases) {
    if (c.settingType == 3) continue;  // a multiple selection has no such method
    // The in-parameter bears the name of the property it checks, so ValueProperty serves both the
    // write and the validation.
    auto out = Answer(PathOf(c), c.kindClass, L"ValidateSettingModification", {{ValueProperty(c), VariantOf(c)}});
    auto warnings = Warnings(out);
    if (c.warning == 0) {
      EXPECT_TRUE(warnings.empty()) << c.name;
      // Warnings returns an empty vector for a null property too, so the type is needed to tell
      // the two apart.
      EXPECT_EQ(TypeOf(out, L"WarningMessages"), VT_ARRAY | VT_UNKNOWN) << c.name << ": an empty array, never null";
      continue;
    }
    // ASSERT, because the lines below index the first element; a wrong count ends the remaining
    // rows as well.
    ASSERT_EQ(warnings.size(), 1u) << c.name;
    EXPECT_EQ(warnings[0].code, c.warning) << c.name;
    EXPECT_EQ(warnings[0].action, 1) << c.name << ": the warning forbids the change";
    EXPECT_FALSE(warnings[0].text.empty()) << c.name;
  }
}

TEST_F(SettingValues, ValidateSettingsModificationChecksEverySettingObject) {
  for (const ValueCase& c : kCases) {
    std::wstring before = CurrentOf(c);
    auto out = ValidateSettings({SettingObject(c)}, 0);
    std::vector<long long> expected;
    // Rows without a warning leave the expected list empty, so any warning at all fails them.
    if (c.warning) expected.push_back(c.warning);
    EXPECT_EQ(Codes(Warnings(out)), expected) << c.name;
    EXPECT_EQ(CurrentOf(c), before) << c.name << ": bSetValues 0 only checks";
  }
}

TEST_F(SettingValues, ValidateSettingsModificationStoresOnlyWhenNothingForbidsIt) {
  // Rows 0 and 1 are the same setting with an accepted and a refused value; row 2 is a number of
  // another setting.
  const ValueCase& good = kCases[0];
  const ValueCase& bad = kCases[1];
  auto out = ValidateSettings({SettingObject(good), SettingObject(kCases[2])}, 2);
  EXPECT_TRUE(Warnings(out).empty());
  EXPECT_EQ(CurrentOf(good), L"9014");
  EXPECT_EQ(CurrentOf(kCases[2]), L"2048");

  // The acceptable setting comes first and the refused one second, so storing each as soon as it
  // is checked would leave 2000 in place of 950.
  out = ValidateSettings({SettingObject(kCases[6]), SettingObject(bad)}, 2);
  EXPECT_EQ(Codes(Warnings(out)), std::vector<long long>{sim::provider::kWarningValueRefused});
  EXPECT_EQ(CurrentOf(kCases[6]), L"950") << "one refused setting keeps the others from being stored";

  int handle = BeginApply();
  // From here on the calls carry the handle and belong to the client set, including the validation
  // that stores.
  SetContext(L"ClientSetId", CComVariant(handle));
  ValidateSettings({SettingObject(kCases[6])}, 2);
  EXPECT_EQ(CurrentOf(kCases[6]), L"950") << "inside a client set the values wait for Apply";
  Apply(handle);
  // The same store lookup as two lines up: 950 before Apply, 2000 after it.
  EXPECT_EQ(CurrentOf(kCases[6]), L"2000");
}

TEST_F(SettingValues, ASettingTheAdapterLacksIsRefused) {
  // The written and warning fields play no part here; the row only feeds SettingObject.
  ValueCase missing{"no such setting", L"Sulan_AdapterSettingEnum", L"*NoSuchKeyword", 0, {L"1"}, S_OK, 0};
  auto out = ValidateSettings({SettingObject(missing)}, 0);
  // The adapter exists, so the method succeeds and reports the unknown name as a warning. Asking
  // the setting's own path below fails as a call instead.
  EXPECT_EQ(Codes(Warnings(out)), std::vector<long long>{sim::provider::kWarningUnknownSetting});

  CComPtr<IWbemClassObject> ignored;
  // Call and not Answer, since Answer would record the expected failure as an error.
  EXPECT_EQ(Call(SettingPath(L"Sulan_AdapterSettingEnum", L"*NoSuchKeyword", kE118), L"Sulan_AdapterSettingEnum",
                 L"ValidateSettingModification", {{L"CurrentValue", CComVariant(1)}}, ignored),
            WBEM_E_NOT_FOUND);
}

TEST_F(SettingValues, OnlyTheCurrentValueOfAWriteIsTaken) {
  const std::wstring path = SettingPath(L"Sulan_AdapterSettingInt", L"*ReceiveBuffers", kE118);
  CComPtr<IWbemClassObject> instance = Get(path);
  // 4096 lies within the Max of 100000 sent along but above the stored 2048, so the outcome shows
  // which range was used.
  CComVariant max(100000), value(4096);
  instance->Put(L"Max", 0, &max, 0);
  instance->Put(L"CurrentValue", 0, &value, 0);
  // No call result is asked for, so the return value carries the final status.
  EXPECT_EQ(services->PutInstance(instance, WBEM_FLAG_UPDATE_ONLY, context, nullptr), WBEM_E_INVALID_PARAMETER)
      << "the stored range decides, not the one sent along";
  // The altered Max was refused along with the value and did not reach the store.
  EXPECT_EQ(Stored(path, L"Max"), L"2048");
}

}  // namespace
