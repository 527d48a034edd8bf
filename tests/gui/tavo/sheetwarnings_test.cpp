// The provider's warnings shown while a sheet is built, on the sample machine: the
// service stack's global warnings once per process, with the performance profile the
// answer chooses, and the adapter's most important hardware alarm at every opening.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sim/provider.h>
#include <sim/user32.h>
#include <sim/wbem.h>

#include "entry_ids.h"
#include "sheetwarnings_ids.h"
#include "units_fixture.h"
#include "warningpartition.h"

namespace tavotest {
namespace {

constexpr wchar_t kLanguageLibrary[] = L"C:\\Program Files\\Bramox\\Network_Services\\QOR2\\Resource\\TavoLangENU.dll";
// The same GUID as kE118Guid in sheet_fixture.h, which is why the alarm boxes below are captioned
// with the E-118's name.
constexpr wchar_t kAdapterGuidS412[] = L"{EF82C97D-E255-42F5-85CB-5FE5ABBF10CD}";
// The one warning code here whose answer leads to a write: IDYES gives profile 98 and IDNO gives
// 1.
constexpr DWORD kProfileChoice = 0x34000082;

// Calls the warning functions directly, without building a sheet. m_units belongs to the loaded
// module and is replaced by Reload, so keep no copy of it across a reload.
class SheetWarnings : public UnitsTest {
 protected:
  void SetUp() override {
    UnitsTest::SetUp();
    m_units = &LoadUnitsOnSampleMachine();
  }

  static std::wstring Text(UINT id) {
    // Loaded as data, the library only gives up its resources and none of its code runs. Expected
    // texts come from it, so the tests hold no copy of the wording.
    HMODULE library = LoadLibraryExW(kLanguageLibrary, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    EXPECT_NE(library, nullptr);
    CQorString text;
    text.LoadStringW(library, id);
    FreeLibrary(library);
    return text;
  }

  // Warnings add up in the order scripted and survive a Reload. An action of 4 or 5 hides a
  // warning, and the default 0 shows it.
  static void ScriptGlobal(DWORD code, const wchar_t* text, DWORD type, DWORD action = 0) {
    sim::provider::Warning warning;
    warning.errorCode = code;
    warning.messageText = text;
    warning.messageType = type;
    warning.messageAction = action;
    sim::provider::ScriptWarning(L"GetWendixWarnings", warning);
  }

  // The performance profile every write of the provider was asked for.
  static std::vector<long long> ProfilesWritten() {
    std::vector<long long> profiles;
    // Writes without a CurrentValue are passed over, so the result can be shorter than the list of
    // calls.
    for (const sim::wbem::Call& call : sim::wbem::Calls(L"PutInstance"))
      for (const auto& [name, value] : call.inParameters)
        if (name == L"CurrentValue") profiles.push_back(value.Number());
    return profiles;
  }

  void Reload() {
    // Unloading drops the module's memory of having shown the warnings, while the scripted
    // warnings and the journal of boxes stay. The handle is cleared in the same step so that a
    // stale one is never left in the fixture.
    FreeLibrary(std::exchange(m_module, nullptr));
    m_units = &LoadUnits();
  }
};

TEST_F(SheetWarnings, GlobalWarningsAreShownOncePerProcessWithoutTheHiddenOnes) {
  // Nothing to show, or a query that fails, leaves the next opening to ask again.
  EXPECT_TRUE(m_units->ProcessGlobalWarnings(Accesor()));
  ScriptGlobal(0x34000010, L"hidden four", MB_OK, 4);
  ScriptGlobal(0x34000011, L"shown first", MB_OK | MB_ICONWARNING);
  ScriptGlobal(0x34000012, L"hidden five", MB_OK, 5);
  ScriptGlobal(0x34000013, L"shown second", MB_OKCANCEL | MB_ICONINFORMATION);
  // This failure hits one query only; the next call with a connection gets its answer.
  sim::wbem::FailCall(L"ExecMethod", WBEM_E_FAILED, 0, 1, L"GetWendixWarnings");
  EXPECT_TRUE(m_units->ProcessGlobalWarnings(Accesor()));
  EXPECT_TRUE(Logged("DoGlobalWarningsExist() - call to GetWarnings() failed!!!"));
  // Without a connection the result is still true, and the warnings do not count as shown.
  EXPECT_TRUE(m_units->ProcessGlobalWarnings(nullptr));
  EXPECT_TRUE(sim::user32::MessageBoxes().empty());

  const std::wstring caption = Text(IDS_ERROR_CAPTION);
  ASSERT_FALSE(caption.empty());
  // The expected boxes are set up before the call because they also supply the user's answers.
  sim::user32::ExpectMessageBox(L"shown first", caption, MB_OK | MB_ICONWARNING, IDOK);
  sim::user32::ExpectMessageBox(L"shown second", caption, MB_OKCANCEL | MB_ICONINFORMATION, IDCANCEL);
  EXPECT_TRUE(m_units->ProcessGlobalWarnings(Accesor()));
  EXPECT_TRUE(m_units->ProcessGlobalWarnings(Accesor())) << "shown already: no box";
  EXPECT_EQ(sim::user32::MessageBoxes().size(), 2u);
  EXPECT_EQ(sim::user32::MessageBoxes()[0].owner, nullptr);
  // Neither of the shown codes is kProfileChoice, so even an answered box writes no profile.
  EXPECT_THAT(ProfilesWritten(), testing::IsEmpty());

  // A new process shows them again.
  Reload();
  sim::user32::ExpectMessageBox(L"shown first", caption, MB_OK | MB_ICONWARNING, IDOK);
  sim::user32::ExpectMessageBox(L"shown second", caption, MB_OKCANCEL | MB_ICONINFORMATION, IDOK);
  EXPECT_TRUE(m_units->ProcessGlobalWarnings(Accesor()));
  // The journal of boxes runs on across the reload: two from before and two now.
  EXPECT_EQ(sim::user32::MessageBoxes().size(), 4u);
}

TEST_F(SheetWarnings, TheAnswerToTheProfileQuestionSetsEveryAdaptersProfile) {
  const std::wstring caption = Text(IDS_ERROR_CAPTION);
  ScriptGlobal(kProfileChoice, L"Tune every adapter?", MB_YESNO | MB_ICONQUESTION);
  for (const auto& [answer, profile] : {std::pair{IDYES, 98LL}, std::pair{IDNO, 1LL}}) {
    // Without this the second pass would also count the writes of the first, and Each would meet
    // both 98 and 1.
    sim::wbem::ClearJournal();
    sim::user32::ExpectMessageBox(L"Tune every adapter?", caption, MB_YESNO | MB_ICONQUESTION, answer);
    EXPECT_TRUE(m_units->ProcessGlobalWarnings(Accesor()));
    const std::vector<long long> written = ProfilesWritten();
    // Each accepts an empty list, so the size is checked first.
    EXPECT_GE(written.size(), 2u) << "every adapter with the setting";
    EXPECT_THAT(written, testing::Each(profile)) << answer;
    EXPECT_EQ(sim::wbem::Calls(L"ExecMethod", L"BeginApply").size(), 1u) << "in one transaction";
    // The question comes once per process, so IDNO can only be tried after a reload.
    Reload();
  }
}

TEST_F(SheetWarnings, TheFirstAlarmOfTheListChoosesTheText) {
  const std::wstring path =
      L"\\\\WIN-HOST\\ROOT\\BramoxQOR2:Sulan_PhysicalEthernetAdapter.CreationClassName=\"Sulan_PhysicalEthernetAdapter\","
      L"DeviceID=\"" + std::wstring(kAdapterGuidS412) +
      L"\",SystemCreationClassName=\"Win32_ComputerSystem\",SystemName=\"WIN-HOST\"";
  // SetProperty takes the namespace separately, so the path is cut after its first colon and
  // starts at the class name.
  const std::wstring relPath = path.substr(path.find(L':') + 1);
  // Combined values show which alarm wins, and each value gives one box at most. 0x5 is 0x1 with
  // 0x4 and shows the overheated text, as does 0x81, which is 0x80 with 0x1. 0x90 is 0x80 with
  // 0x10 and shows the unsupported module, while 0x80 alone shows the firmware recovery. 0x20 and
  // 0x2 have no text, so 0x24 shows what 0x4 shows alone.
  const struct {
    const wchar_t* alarms;
    UINT text;  // 0: no box
  } cases[] = {
      {L"0x5", IDS_ALARM_OVERHEATED},         {L"0x24", IDS_ALARM_THERMAL_WARNING},
      {L"0x90", IDS_ALARM_UNSUPPORTED_MODULE}, {L"0x80", IDS_ALARM_FIRMWARE_RECOVERY},
      {L"0x81", IDS_ALARM_OVERHEATED},         {L"0x20", 0},
      {L"0x2", 0},                             {L"0x0", 0},
  };
  // The box is captioned with the adapter's display name.
  const std::wstring caption = L"Bramox(R) Ethernet Connection E-118";
  // A running total, since the journal of boxes is not cleared between cases. It ends at 5, and
  // the last check expects 6.
  size_t boxes = 0;
  for (const auto& c : cases) {
    // Stops the test when the path matches no adapter, as the old alarms would otherwise be tested
    // again.
    ASSERT_TRUE(sim::wbem::SetProperty(L"ROOT\\BramoxQOR2", relPath, L"AdapterWarnings", c.alarms));
    if (c.text) {
      sim::user32::ExpectMessageBox(Text(c.text), caption, MB_OK | MB_ICONWARNING, IDOK);
      ++boxes;
    }
    EXPECT_TRUE(m_units->ProcessAdapterWarnings(path, kAdapterGuidS412, Accesor()));
    EXPECT_EQ(sim::user32::MessageBoxes().size(), boxes) << c.alarms;
  }
  // Shown at every opening, and nothing when the alarms cannot be read.
  ASSERT_TRUE(sim::wbem::SetProperty(L"ROOT\\BramoxQOR2", relPath, L"AdapterWarnings", L"0x4"));
  sim::user32::ExpectMessageBox(Text(IDS_ALARM_THERMAL_WARNING), caption, MB_OK | MB_ICONWARNING, IDOK);
  EXPECT_TRUE(m_units->ProcessAdapterWarnings(path, kAdapterGuidS412, Accesor()));
  sim::wbem::FailCall(L"ExecMethod", WBEM_E_FAILED, 0, 1, L"GetAdapterWarnings");
  EXPECT_TRUE(m_units->ProcessAdapterWarnings(path, kAdapterGuidS412, Accesor()));
  // An empty path and a missing connection also give true without a box. The log lines checked
  // below tell these refusals from an adapter that has no alarm.
  EXPECT_TRUE(m_units->ProcessAdapterWarnings(L"", kAdapterGuidS412, Accesor()));
  EXPECT_TRUE(m_units->ProcessAdapterWarnings(path, kAdapterGuidS412, nullptr));
  EXPECT_EQ(sim::user32::MessageBoxes().size(), boxes + 1);
  EXPECT_TRUE(Logged("DoAdapterWarningsExist() - adapter GUID is invalid!!!"));
  EXPECT_TRUE(Logged("DoAdapterWarningsExist() - accesor pointer is invalid!!!"));
}

}  // namespace
}  // namespace tavotest
