// The co-installer entry: which calls it lets through, which handler each DIF code and
// stage reaches with the call's device, and what the entry answers SetupAPI.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sim/com.h>
#include <sim/loader.h>
#include <sim/registry.h>
#include <sim/setupapi.h>
#include <sim/sync.h>
#include <sim/system.h>
#include <sim/user32.h>

#include <objbase.h>

#include "com_thread.h"
#include "tavo_fixture.h"

namespace tavotest {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

// Calls the co-installer's entry with different DIF codes, stages, accounts and machine states,
// and compares its answer with the handlers it reached. The handlers are doubles that record their
// calls and give scripted answers, so the tests see the routing and not the handlers' work. A
// typical test prepares the machine, loads the module, scripts answers, wraps a device in a
// DeviceSet and then calls Entry. Registry values that are read while loading must be written
// before Load, and threads must be joined before their recorded calls are read.
constexpr DWORD kRefusedByTheHandler = 0x80040101;
// The English library's message of a refused removal.
constexpr wchar_t kErrorCaption[] = L"Network Adapter Error";
constexpr wchar_t kRemovalRefused[] =
    L"This adapter cannot be uninstalled: the system keeps its paging file on a storage target reached through it, "
    L"or starts from such a target.";

// Expects the GUID with its braces. The Global prefix puts the name into the namespace shared by
// all sessions, so a service and a user's process meet on the same mutex.
std::wstring DeviceMutex(const std::wstring& guid) { return L"Global\\QOR2TAVO" + guid; }

using EntryTest = ModuleTest;

// A deny-only group is present in the token but grants nothing, so finding the group there is not
// enough. The second case checks exactly this.
TEST_F(EntryTest, OnlyAnEnabledMembershipOfAdministratorsLetsACallThrough) {
  struct Case {
    const char* what;
    sim::system::Account account;
    bool through;
  } cases[] = {
      {"standard user", sim::system::Account::StandardUser, false},
      {"administrator under User Account Control: the group for deny only", sim::system::Account::Administrator,
       false},
      {"elevated administrator", sim::system::Account::ElevatedAdministrator, true},
  };
  for (const Case& c : cases) {
    FreshMachine();
    const Api& api = Load();
    // Set after the module is loaded, so the membership has to be looked up at the time of the
    // call.
    sim::system::SetAccount(c.account);
    DeviceSet adapter(kAdapter);
    EXPECT_EQ(api.IsAdministrator(), c.through ? TRUE : FALSE) << c.what;
    // The pages request is a convenient probe: it answers ERROR_DI_POSTPROCESSING_REQUIRED when it
    // is served and NO_ERROR when the entry turns it away.
    EXPECT_EQ(Entry(DIF_ADDPROPERTYPAGE_ADVANCED, adapter),
              c.through ? ERROR_DI_POSTPROCESSING_REQUIRED : static_cast<DWORD>(NO_ERROR))
        << c.what;
    EXPECT_EQ(Called().empty(), !c.through) << c.what;
    EXPECT_EQ(Logged("IsAdministrator() == FALSE"), !c.through) << c.what;
  }
}

TEST_F(EntryTest, WhileAnotherProcessHoldsTheDevicesMutexEveryCallIsANoOp) {
  const Api& api = Load();
  // With this answer a removal that got through would be refused with an error, so an ignored
  // removal can be told from a served one.
  api.Answer("DoesDeviceHaveRemotePagingFile", 1);
  sim::sync::OtherProcess serviceStack;
  ASSERT_EQ(serviceStack.HoldMutex(DeviceMutex(kAdapterGuid)), static_cast<DWORD>(WAIT_OBJECT_0));
  DeviceSet adapter(kAdapter);
  // Gives the property change valid parameters, so the held mutex and not a missing parameter is
  // what makes that call do nothing.
  adapter.SetStateChange(DICS_ENABLE);
  ExpectEveryCallIgnored(adapter);
  EXPECT_TRUE(Logged("Global\\QOR2TAVO{11111111-2222-3333-4444-555555555555} is held"));

  // The mutex is the device's own: the other adapter is served.
  sim::user32::ExpectMessageBox(kRemovalRefused, kErrorCaption, MB_OK | MB_ICONERROR, IDOK);
  // Same process, same scripted paging file, different GUID: the refusal shows that this call went
  // past the mutex check to the removal checks.
  DeviceSet other(kOtherAdapter);
  EXPECT_EQ(Entry(DIF_REMOVE, other), ERROR_CANT_REMOVE_DEVINST);
}

// Taking over an abandoned mutex makes the caller its owner. The entry therefore has to release it
// even though it skips the call, or it would lock the device for other processes.
TEST_F(EntryTest, AnAbandonedDeviceMutexIsGivenBackAndTheCallIsANoOp) {
  Load();
  sim::sync::OtherProcess serviceStack;
  ASSERT_EQ(serviceStack.HoldMutex(DeviceMutex(kAdapterGuid)), static_cast<DWORD>(WAIT_OBJECT_0));
  // A handle of this process keeps the mutex alive when its holder ends.
  HANDLE kept = OpenMutexW(SYNCHRONIZE, FALSE, DeviceMutex(kAdapterGuid).c_str());
  ASSERT_NE(kept, nullptr);
  serviceStack.AbandonMutex(DeviceMutex(kAdapterGuid));
  DeviceSet adapter(kAdapter);

  EXPECT_EQ(Entry(DIF_ADDPROPERTYPAGE_ADVANCED, adapter), static_cast<DWORD>(NO_ERROR));
  EXPECT_THAT(Called(), IsEmpty());
  sim::sync::OtherProcess another;
  // The timeout of 0 succeeds only if the mutex is free at this moment.
  EXPECT_EQ(another.HoldMutex(DeviceMutex(kAdapterGuid), 0), static_cast<DWORD>(WAIT_OBJECT_0))
      << "the entry still owns the mutex it got abandoned";
  // Needed before the next call, which would otherwise find the mutex held and be ignored too.
  another.Release(DeviceMutex(kAdapterGuid));

  // The abandoned state is reported once, to the first waiter. The second call finds an ordinary
  // free mutex and is served.
  EXPECT_EQ(Entry(DIF_ADDPROPERTYPAGE_ADVANCED, adapter), ERROR_DI_POSTPROCESSING_REQUIRED);
  CloseHandle(kept);
}

TEST_F(EntryTest, GetDeviceGUIDGivesOnlyABracedGuidOfTheDriverKey) {
  const std::wstring bracedLower = L"{abcdef01-2345-6789-abcd-ef0123456789}";
  struct Case {
    const char* what;
    DWORD type;
    std::wstring text;  // stored with its terminator
    bool read;
  } cases[] = {
      {"braced GUID", REG_SZ, kAdapterGuid, true},
      {"lower-case digits", REG_SZ, bracedLower, true},
      {"without braces", REG_SZ, L"11111111-2222-3333-4444-555555555555", false},
      {"one digit short", REG_SZ, L"{11111111-2222-3333-4444-55555555555}", false},
      {"a path behind the GUID", REG_SZ, std::wstring(kAdapterGuid) + L"\\..\\Other", false},
      {"a dash out of place", REG_SZ, L"{111111112-222-3333-4444-555555555555}", false},
      {"not hexadecimal", REG_SZ, L"{1111111G-2222-3333-4444-555555555555}", false},
      {"longer than the buffer", REG_SZ, std::wstring(120, L'1'), false},
      {"a GUID stored as binary", REG_BINARY, kAdapterGuid, false},
  };
  const Api& api = Load();
  for (const Case& c : cases) {
    // Copies size() + 1 characters, so the terminator is part of the stored data: 39 characters or
    // 78 bytes for a braced GUID.
    std::vector<BYTE> bytes(reinterpret_cast<const BYTE*>(c.text.c_str()),
                            reinterpret_cast<const BYTE*>(c.text.c_str() + c.text.size() + 1));
    sim::registry::SetValue(kAdapterDriverKey, L"NetCfgInstanceId", c.type, bytes);
    DeviceSet adapter(kAdapter);
    // Room for 38 characters and the terminator. The case with 120 characters does not fit.
    wchar_t guid[50] = L"untouched";
    EXPECT_EQ(api.GetDeviceGUID(adapter.set(), adapter.device(), guid), c.read ? TRUE : FALSE) << c.what;
    if (c.read) {
      EXPECT_EQ(std::wstring(guid), c.text) << c.what;
    }
    // Checked in each case, as the failing paths have to close the driver key as well.
    EXPECT_EQ(sim::registry::OpenKeys(), 0u) << c.what;
  }
  EXPECT_TRUE(Logged("Query for NetCfgInstanceID FAILED"));

  // A device without a driver key.
  sim::registry::SetString(std::wstring(L"HKLM\\SYSTEM\\CurrentControlSet\\Enum\\") + kAdapter, L"Driver", L"");
  DeviceSet adapter(kAdapter);
  wchar_t guid[50] = L"";
  EXPECT_FALSE(api.GetDeviceGUID(adapter.set(), adapter.device(), guid));
  EXPECT_TRUE(Logged("Opening the miniport (of device) registry key FAILED"));
}

// The held mutex has exactly the name that the raw registry text would produce. Since the call is
// served, the entry cannot have used the unchecked text to build a name.
TEST_F(EntryTest, AnIdThatIsNoGuidNamesNoMutexAndTheCallIsServed) {
  const std::wstring notAGuid = L"{11111111-2222-3333-4444-555555555555}x";
  sim::registry::SetString(kAdapterDriverKey, L"NetCfgInstanceId", notAGuid);
  Load();
  sim::sync::OtherProcess other;
  ASSERT_EQ(other.HoldMutex(DeviceMutex(notAGuid)), static_cast<DWORD>(WAIT_OBJECT_0));
  DeviceSet adapter(kAdapter);
  EXPECT_EQ(Entry(DIF_ADDPROPERTYPAGE_ADVANCED, adapter), ERROR_DI_POSTPROCESSING_REQUIRED);
}

// One DIF request, what the entry answers and the doubles it reaches, in order.
struct Dispatch {
  const char* what;
  DI_FUNCTION difCode;
  bool post;
  DWORD stateChange;  // class-install parameters of a property change; 0: none
  std::vector<std::pair<std::string, DWORD>> answers;
  DWORD result;
  // The full list in order: a handler that is missing, added or moved fails the row.
  std::vector<std::string> called;
};

TEST_F(EntryTest, EachDifCodeAndStageReachesItsHandlersWithTheCallsDevice) {
  // Removal asks for the paging file and the FCoE boot before its handler, in both stages, and
  // passes on the handler's own code. The pages request answers the same whatever its handler
  // returns. An installation reaches the reload just in post-processing and with enable
  // parameters.
  const Dispatch cases[] = {
      {"removal", DIF_REMOVE, false, 0, {{"TAVO_DIF_REMOVE_Handler", kRefusedByTheHandler}}, kRefusedByTheHandler,
       {"DoesDeviceHaveRemotePagingFile", "IsDeviceFcoeBooted", "TAVO_DIF_REMOVE_Handler"}},
      {"removal, post-processing", DIF_REMOVE, true, 0, {}, NO_ERROR,
       {"DoesDeviceHaveRemotePagingFile", "IsDeviceFcoeBooted", "TAVO_DIF_REMOVE_Handler"}},
      {"disable", DIF_PROPERTYCHANGE, false, DICS_DISABLE, {}, NO_ERROR, {"HandleDisableStateChange"}},
      {"disable, post-processing", DIF_PROPERTYCHANGE, true, DICS_DISABLE, {}, NO_ERROR,
       {"HandleDisableStateChange"}},
      {"enable", DIF_PROPERTYCHANGE, false, DICS_ENABLE,
       {{"UnloadTeamOnDeviceEnable", ERROR_DI_POSTPROCESSING_REQUIRED}}, ERROR_DI_POSTPROCESSING_REQUIRED,
       {"UnloadTeamOnDeviceEnable"}},
      {"enable, post-processing", DIF_PROPERTYCHANGE, true, DICS_ENABLE, {}, NO_ERROR, {"ReloadTeamOnDeviceEnable"}},
      {"property change", DIF_PROPERTYCHANGE, false, DICS_PROPCHANGE, {}, NO_ERROR, {}},
      {"start", DIF_PROPERTYCHANGE, false, DICS_START, {}, NO_ERROR, {}},
      {"stop", DIF_PROPERTYCHANGE, true, DICS_STOP, {}, NO_ERROR, {}},
      {"installation", DIF_INSTALLDEVICE, false, DICS_ENABLE, {}, ERROR_DI_POSTPROCESSING_REQUIRED, {}},
      {"installation, post-processing", DIF_INSTALLDEVICE, true, DICS_ENABLE, {}, NO_ERROR,
       {"ReloadTeamOnDeviceEnable"}},
      {"installation, post-processing without parameters", DIF_INSTALLDEVICE, true, 0, {}, NO_ERROR, {}},
      {"pages", DIF_ADDPROPERTYPAGE_ADVANCED, false, 0, {}, ERROR_DI_POSTPROCESSING_REQUIRED,
       {"IsDeviceGuiSupported", "TAVO_DIF_ADDPROPERTYPAGE_ADVANCED_Handler"}},
      {"pages whatever the handler answers", DIF_ADDPROPERTYPAGE_ADVANCED, false, 0,
       {{"TAVO_DIF_ADDPROPERTYPAGE_ADVANCED_Handler", 5}}, ERROR_DI_POSTPROCESSING_REQUIRED,
       {"IsDeviceGuiSupported", "TAVO_DIF_ADDPROPERTYPAGE_ADVANCED_Handler"}},
      {"pages, post-processing", DIF_ADDPROPERTYPAGE_ADVANCED, true, 0, {}, NO_ERROR,
       {"IsDeviceGuiSupported", "BringTaVoToForeground"}},
      {"pages of a device without tabs", DIF_ADDPROPERTYPAGE_ADVANCED, false, 0, {{"IsDeviceGuiSupported", 0}},
       NO_ERROR, {"IsDeviceGuiSupported"}},
      {"pages of a device without tabs, post-processing", DIF_ADDPROPERTYPAGE_ADVANCED, true, 0,
       {{"IsDeviceGuiSupported", 0}}, NO_ERROR, {"IsDeviceGuiSupported"}},
      {"a code the module leaves alone", DIF_PROPERTIES, false, 0, {}, NO_ERROR, {}},
  };
  for (const Dispatch& c : cases) {
    // Each row gets its own machine and module, so recorded calls and scripted answers do not
    // carry over from the row before.
    FreshMachine();
    const Api& api = Load();
    for (const auto& [function, answer] : c.answers) api.Answer(function, answer);
    {
      // The inner block ends the test's own set before the open sets are counted, so any that
      // remain belong to the module.
      DeviceSet adapter(kAdapter);
      // Zero leaves the set without class-install parameters, which is a case of its own for the
      // installation.
      if (c.stateChange) adapter.SetStateChange(c.stateChange);
      EXPECT_EQ(Entry(c.difCode, adapter, c.post), c.result) << c.what;
      // The foreground handler runs on a thread of its own. Reading the calls before that thread
      // ends could miss it.
      ASSERT_TRUE(sim::sync::JoinThreads(5000)) << c.what;
      EXPECT_THAT(Called(), ElementsAreArray(c.called)) << c.what;
      for (const HandlerCall& call : api.Calls()) {
        // Holds for the foreground thread too: its set is a different one, but it names the same
        // device.
        EXPECT_EQ(call.instanceId, kAdapter) << c.what << ": " << call.function;
        if (call.function == "BringTaVoToForeground") {
          EXPECT_NE(call.set, adapter.set()) << c.what << ": the thread has a set of its own";
        } else {
          EXPECT_EQ(call.set, adapter.set()) << c.what << ": " << call.function;
          EXPECT_EQ(call.device, adapter.device()) << c.what << ": " << call.function;
        }
      }
    }
    EXPECT_EQ(sim::setupapi::OpenDeviceInfoSets(), 0u) << c.what;
  }
  // DIF_PROPERTIES is 4 and is logged as four digits.
  EXPECT_TRUE(Logged("Unhandled DIF_CODE value: 0004"));
}

// No SetStateChange here, so the entry cannot read which change is wanted. It logs this and
// answers NO_ERROR, which lets SetupAPI carry on.
TEST_F(EntryTest, WithoutClassInstallParametersAPropertyChangeDoesNothing) {
  Load();
  DeviceSet adapter(kAdapter);
  EXPECT_EQ(Entry(DIF_PROPERTYCHANGE, adapter), static_cast<DWORD>(NO_ERROR));
  EXPECT_THAT(Called(), IsEmpty());
  EXPECT_TRUE(Logged("ERROR: Getting class install params in Qor2TAVOEntry() FAILED"));
}

TEST_F(EntryTest, AnEnableCarriesItsTeamAndConnectionToItsPostProcessing) {
  const Api& api = Load();
  // Makes the double hand back this team id during an enable, so the later calls can show whether
  // the entry kept it.
  api.StoreTeamId(kAdapterGuid);
  DeviceSet adapter(kAdapter);
  adapter.SetStateChange(DICS_ENABLE);
  DeviceSet other(kOtherAdapter);
  other.SetStateChange(DICS_ENABLE);
  Entry(DIF_PROPERTYCHANGE, adapter, false);
  Entry(DIF_PROPERTYCHANGE, adapter, true);
  // Another device's enable, made after the first was finished: it still receives the stored team
  // id and the same connection.
  Entry(DIF_PROPERTYCHANGE, other, false);

  std::vector<HandlerCall> calls = api.Calls();
  // The three calls are the unload and the reload for the first adapter and the unload for the
  // second.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].teamId, L"") << "the team id starts empty";
  EXPECT_EQ(calls[1].function, "ReloadTeamOnDeviceEnable");
  EXPECT_EQ(calls[1].teamId, kAdapterGuid);
  EXPECT_EQ(calls[2].teamId, kAdapterGuid) << "a later enable finds the last team id";
  ASSERT_NE(calls[0].accessor, nullptr);
  EXPECT_EQ(calls[2].accessor, calls[0].accessor) << "one connection for every enable of the process";
}

TEST_F(EntryTest, AnEnableRunsOnlyOnVistaOrLaterAndSynchronisesRssOnServer2008R2) {
  struct Case {
    const char* what;
    DWORD major, minor, build;
    BYTE productType;
    std::vector<std::string> called;
  } cases[] = {
      {"Windows 10", 10, 0, 19045, VER_NT_WORKSTATION, {"UnloadTeamOnDeviceEnable"}},
      {"Windows Server 2008 R2", 6, 1, 7601, VER_NT_SERVER,
       {"UnloadTeamOnDeviceEnable", "SyncMaxRssProcessorsValueOnDriverReload"}},
      {"Windows 7", 6, 1, 7601, VER_NT_WORKSTATION, {"UnloadTeamOnDeviceEnable"}},
      {"Windows XP", 5, 1, 2600, VER_NT_WORKSTATION, {}},
  };
  for (const Case& c : cases) {
    FreshMachine();
    sim::system::SetProcessorArchitecture(PROCESSOR_ARCHITECTURE_AMD64);
    // Set before Load, so the module sees this version from its start.
    sim::system::SetVersion(c.major, c.minor, c.build, c.productType);
    Load();
    DeviceSet adapter(kAdapter);
    adapter.SetStateChange(DICS_ENABLE);
    EXPECT_EQ(Entry(DIF_PROPERTYCHANGE, adapter), static_cast<DWORD>(NO_ERROR)) << c.what;
    EXPECT_THAT(Called(), ElementsAreArray(c.called)) << c.what;
  }
}

// Either reason is enough for ERROR_CANT_REMOVE_DEVINST, and the removal handler is then not
// reached. Both questions are asked even when the first already says yes, and two reasons still
// give one message.
TEST_F(EntryTest, AnAdapterThatHoldsTheRemotePagingFileOrBootsOverFcoeIsNotRemoved) {
  struct Case {
    const char* what;
    DWORD pagingFile;
    DWORD fcoeBoot;
    bool quiet;
  } cases[] = {
      {"remote paging file", 1, 0, false},
      {"boot over FCoE", 0, 1, false},
      {"both", 1, 1, false},
      {"quiet installation", 1, 0, true},
  };
  for (const Case& c : cases) {
    FreshMachine();
    const Api& api = Load();
    api.Answer("DoesDeviceHaveRemotePagingFile", c.pagingFile);
    api.Answer("IsDeviceFcoeBooted", c.fcoeBoot);
    DeviceSet adapter(kAdapter);
    // The quiet flag suppresses the message but not the refusal. No box is expected in that case,
    // and the count below makes sure that none appeared.
    if (c.quiet) adapter.AddInstallFlags(DI_QUIETINSTALL);
    else
      sim::user32::ExpectMessageBox(
          kRemovalRefused, kErrorCaption, MB_OK | MB_ICONERROR, IDOK);
    EXPECT_EQ(Entry(DIF_REMOVE, adapter), ERROR_CANT_REMOVE_DEVINST) << c.what;
    EXPECT_THAT(Called(), ElementsAre("DoesDeviceHaveRemotePagingFile", "IsDeviceFcoeBooted")) << c.what;
    EXPECT_EQ(sim::user32::MessageBoxes().size(), c.quiet ? 0u : 1u) << c.what;
  }
}

TEST_F(EntryTest, WithoutALanguageLibraryNoPageIsBuiltAndNoRemovalChecked) {
  FreshMachine();
  // Written before Load, because the module picks its language library while it is being loaded.
  sim::registry::SetString(kModuleKey, L"ResDllName", L"Missing");
  const Api& api = Load();
  ASSERT_EQ(api.State().language, nullptr);
  DeviceSet adapter(kAdapter);
  EXPECT_EQ(Entry(DIF_ADDPROPERTYPAGE_ADVANCED, adapter), static_cast<DWORD>(NO_ERROR));
  EXPECT_EQ(Entry(DIF_REMOVE, adapter), static_cast<DWORD>(NO_ERROR));
  // The list covers both calls: the page handler is missing after the first and the removal
  // handler after the second, although the checks before them did run.
  EXPECT_THAT(Called(), ElementsAre("IsDeviceGuiSupported", "DoesDeviceHaveRemotePagingFile", "IsDeviceFcoeBooted"));

  // The refusal stands, though its message has no texts to show.
  api.Answer("IsDeviceFcoeBooted", 1);
  // Registered before the call, as the box opens while Entry is running.
  sim::user32::ExpectMessageBox(L"", L"", MB_OK | MB_ICONERROR, IDOK);
  EXPECT_EQ(Entry(DIF_REMOVE, adapter), ERROR_CANT_REMOVE_DEVINST);
}

// Each opening is a post-processing call that starts a thread. SetupAPI's set may be destroyed as
// soon as the call returns, so the thread needs a copy and may not use the caller's handle.
TEST_F(EntryTest, EachSheetOpeningsThreadWorksOnACopyOfItsOwnDevice) {
  const Api& api = Load();
  // Holds the threads back, so both are certain to be alive together and the first outlives the
  // set it was started from.
  api.HoldForegroundThreads(true);
  HDEVINFO firstSet = nullptr;
  {
    DeviceSet adapter(kAdapter);
    // Kept as a bare value for the comparison below. The set itself is gone at the end of this
    // block.
    firstSet = adapter.set();
    EXPECT_EQ(Entry(DIF_ADDPROPERTYPAGE_ADVANCED, adapter, true), static_cast<DWORD>(NO_ERROR));
    EXPECT_EQ(sim::com::ApartmentId(), std::nullopt) << "the entry leaves the thread's COM as it found it";
  }
  {
    // The first sheet's set is gone while its thread still waits; a second opening follows.
    DeviceSet other(kOtherAdapter);
    EXPECT_EQ(Entry(DIF_ADDPROPERTYPAGE_ADVANCED, other, true), static_cast<DWORD>(NO_ERROR));
  }
  // Two at once: the second opening neither replaced the first thread nor waited for it.
  EXPECT_EQ(sim::sync::RunningThreads(), 2u);
  api.HoldForegroundThreads(false);
  // Comes after the threads are let go, since joining held threads would run into the timeout.
  ASSERT_TRUE(sim::sync::JoinThreads(5000));

  std::vector<std::wstring> devices;
  for (const HandlerCall& call : api.Calls())
    if (call.function == "BringTaVoToForeground") {
      devices.push_back(call.instanceId);
      EXPECT_NE(call.set, firstSet);
    }
  // The two threads may finish in either order, so the order is not compared.
  EXPECT_THAT(devices, UnorderedElementsAre(kAdapter, kOtherAdapter));
  EXPECT_EQ(sim::setupapi::OpenDeviceInfoSets(), 0u) << "each thread destroys its copy";
}

// COM refuses to change a thread's apartment model once it is set. The entry cannot enter its own
// on this thread, logs the failure and starts no foreground thread, but still answers NO_ERROR.
TEST_F(EntryTest, AThreadInAnotherApartmentModelStartsNoForegroundThread) {
  Load();
  qortest::ComThread multithreaded(COINIT_MULTITHREADED);
  DeviceSet adapter(kAdapter);
  EXPECT_EQ(Entry(DIF_ADDPROPERTYPAGE_ADVANCED, adapter, true), static_cast<DWORD>(NO_ERROR));
  EXPECT_THAT(Called(), ElementsAre("IsDeviceGuiSupported"));
  EXPECT_TRUE(Logged("CoInitializeEX failed"));
}

TEST_F(EntryTest, TheFirstCallPinsTheModulesOwnImageNotAFileOfItsName) {
  // A file named as the module in the system folder, which a load by name would take.
  sim::loader::InstallFile(QOR_TAVO_GLOBALS_TESTLIB, L"C:\\Windows\\System32\\QOR2TAVO.dll");
  Load();
  DeviceSet adapter(kAdapter);
  // A code that reaches no handler, so the pin comes from the call as such and not from some
  // handler's work.
  Entry(DIF_PROPERTIES, adapter, false);
  std::vector<sim::loader::LoadedModule> modules = sim::loader::LoadedModules();
  ASSERT_EQ(modules.size(), 2u) << "the companion and its language library";
  EXPECT_EQ(modules[0].path, kCompanionPath);
  EXPECT_TRUE(modules[0].pinned);
  // Succeeds as a call, but a pinned module stays mapped until the process ends, so the list keeps
  // its two entries.
  EXPECT_TRUE(Unload());
  EXPECT_EQ(sim::loader::LoadedModules().size(), 2u) << "a pinned module stays";
}

// A closing brace that is the first character left is kept, hence {} gives } and }A stays as it
// is. In x{A}B}y the cut runs from behind the first opening brace to the last closing one, which
// leaves the inner brace: A}B.
TEST_F(EntryTest, RemoveBracketsFromGUIDDropsTheTextUpToTheFirstAndFromTheLastBrace) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"{ABC}", L"ABC"}, {L"ABC", L"ABC"},     {L"{ABC", L"ABC"}, {L"{}", L"}"},
      {L"ABC}", L"ABC"},  {L"x{A}B}y", L"A}B"}, {L"}A", L"}A"},   {L"", L""},
  };
  const Api& api = Load();
  for (const auto& [input, output] : cases) EXPECT_EQ(api.RemoveBracketsFromGUID(input), output) << input;
}

}  // namespace
}  // namespace tavotest
