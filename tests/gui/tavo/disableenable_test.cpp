// Disabling and enabling the sample machine's adapters through the module's entry, with
// the diagnostics library's stand-in, another process that holds the adapter's disable
// mutex, the provider's client sets and the adapters' driver keys. The device tests and
// the apply probe answer as each test sets them (testlib/enable_doubles.cpp).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sim/clock.h>
#include <sim/devmgr.h>
#include <sim/loader.h>
#include <sim/machine.h>
#include <sim/provider.h>
#include <sim/registry.h>
#include <sim/siblings.h>
#include <sim/sync.h>
#include <sim/system.h>
#include <sim/wbem.h>

#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include "com_thread.h"
#include "tavo_fixture.h"

namespace tavotest {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Sends disable and enable requests to the module's property-change entry on a simulated machine
// and checks the answer, the log, the mutexes, the provider calls and the registry. The fixture
// loads the sample machine, installs a test build of the module and resolves its exports, and
// Entry then turns a state change into one DIF_PROPERTYCHANGE call. Answers of the diagnostics
// library, the provider and the device tests have to be scripted before Entry runs. The
// simulation's state is shared by the whole process, so a test that loops over cases resets the
// machine, clears the journal or rewrites the values it depends on.
constexpr wchar_t kEnableCompanion[] = L"C:\\Windows\\System32\\TavoEnableTest.dll";

// Two members of the sample machine's team, and an adapter outside it.
constexpr wchar_t kMember[] = L"PCI\\VEN_B5A0&DEV_0412&SUBSYS_0002B5A0&REV_01\\4&3B9D7E21&0&0018";
// With braces, because this text serves both as the scripted answer of the diagnostics library and
// as the tail of the mutex name.
constexpr wchar_t kMemberGuid[] = L"{A412E5B8-62A6-4C1E-B9F6-F42500AB78C9}";
constexpr wchar_t kOtherMember[] = L"PCI\\VEN_B5A0&DEV_0412&SUBSYS_0002B5A0&REV_01\\4&3B9D7E21&0&0118";
// Stands for "another adapter" in the disable tests and is the adapter whose driver key the RSS
// test edits.
constexpr wchar_t kSingle[] = L"PCI\\VEN_B5A0&DEV_2640&SUBSYS_0001B5A0&REV_02\\4&1C3A5E07&0&00E0";
constexpr wchar_t kSingleGuid[] = L"{05DCD7D6-11C4-4846-A431-7645DD1A5ABD}";
// This spelling with the root in front is for the sim::registry helpers. DeleteValue takes the
// path below HKEY_LOCAL_MACHINE instead.
constexpr wchar_t kSingleDriverKey[] =
    L"HKLM\\SYSTEM\\CurrentControlSet\\Control\\Class\\{4d36e972-e325-11ce-bfc1-08002be10318}\\0001";

// Error code that ScriptTeamReload puts into the warning. With it the first stage of an enable
// answers ERROR_DI_POSTPROCESSING_REQUIRED.
constexpr DWORD kTeamReload = 0x31000005;
// The prefix is followed directly by the braced GUID, giving QorDisableAdapterMutex{A412E5B8-...}.
// The other process must hold exactly this name, or the disable would find nothing to wait for.
const std::wstring kMemberMutex = std::wstring(L"QorDisableAdapterMutex") + kMemberGuid;
// Doubles as a signal: once this text is in the log, a disable running on another thread is known
// to be waiting.
const std::string kLooping = "DISABLE: mutex not acquired. Looping ...";

// A handle of this process on a named mutex (none when the name is another object's),
// which keeps the mutex in being while the other processes come and go.
class OpenMutexHandle {
 public:
  // FALSE asks for no initial ownership, so the handle keeps the mutex alive without competing for
  // it. With open false nothing is created, which lets a loop declare the object for each case and
  // switch it on by a flag.
  OpenMutexHandle(const std::wstring& name, bool open)
      : m_handle(open ? CreateMutexW(nullptr, FALSE, name.c_str()) : nullptr) {}
  ~OpenMutexHandle() {
    if (m_handle) CloseHandle(m_handle);
  }
  // A copy would close the same handle a second time.
  OpenMutexHandle(const OpenMutexHandle&) = delete;
  OpenMutexHandle& operator=(const OpenMutexHandle&) = delete;

 private:
  HANDLE m_handle;
};

class DisableEnableTest : public testing::Test {
 protected:
  // The loops also call this by hand after sim::Reset, since the framework runs it once per test
  // and not once per case. The library file has to be installed before LoadLibraryW can find it,
  // and the exports come from that module.
  void SetUp() override {
    auto loaded = sim::LoadMachine(QOR_BUILT_SAMPLE_MACHINE_DIR);
    ASSERT_TRUE(loaded) << loaded.error;
    sim::loader::InstallFile(QOR_TAVO_ENABLE_TESTLIB, kEnableCompanion);
    m_module = LoadLibraryW(kEnableCompanion);
    ASSERT_NE(m_module, nullptr) << GetLastError();
    // The step through void* avoids the compiler's warning about casting FARPROC to an unrelated
    // function type.
    m_entry = reinterpret_cast<EntryFn>(reinterpret_cast<void*>(GetProcAddress(m_module, "QOR2TAVOEntry")));
    m_facts = reinterpret_cast<FactsFn>(reinterpret_cast<void*>(GetProcAddress(m_module, "TestSetDeviceFacts")));
    ASSERT_TRUE(m_entry && m_facts);
    // Starting point for the tests: a physical adapter, in a team, with no apply running. These
    // are the facts under which an enable opens a transaction, and a test that needs others calls
    // m_facts again.
    m_facts(true, true, false);
  }
  // A simulated thread that outlives its test could disturb the next one, so threads still running
  // after five seconds fail the test.
  void TearDown() override { EXPECT_TRUE(sim::sync::JoinThreads(5000)); }

  // The two stages of a request differ just in the PostProcessing flag. The context is new in each
  // call and its private data is null, so whatever an enable has to remember until post-processing
  // must be kept by the module itself.
  DWORD Entry(DeviceSet& device, DWORD stateChange, bool postProcessing = false) {
    device.SetStateChange(stateChange);
    COINSTALLER_CONTEXT_DATA context{postProcessing ? TRUE : FALSE, NO_ERROR, nullptr};
    return m_entry(DIF_PROPERTYCHANGE, device.set(), device.device(), &context);
  }

  static void ScriptAdapterUnderTest(const std::wstring& id) {
    sim::siblings::Answer answer;
    answer.text = id;
    sim::siblings::Script("ReturnTAVOAdapID", answer);
  }
  // Gives the first argument of each recorded ChangeTestState call. An empty result means the
  // disable left the diagnostics test alone.
  static std::vector<std::wstring> TestStateChanges() {
    std::vector<std::wstring> changes;
    for (const sim::siblings::Call& call : sim::siblings::CallsOf("ChangeTestState"))
      changes.push_back(call.arguments.at(0));
    return changes;
  }
  // Compares full paths, so a library of the same file name in another folder does not count.
  static bool DiagPaneLoaded() {
    for (const sim::loader::LoadedModule& module : sim::loader::LoadedModules())
      if (module.path == sim::siblings::InstallPath(sim::siblings::kDiagPane)) return true;
    return false;
  }
  // Tests that measure time with GetTickCount64 freeze the clock first, so that bounds as tight as
  // 0 to 0 ms do not depend on how fast the test runs. The third field of SYSTEMTIME is the day of
  // the week and the fourth the day of the month.
  static void FreezeClock() { sim::clock::Freeze(SYSTEMTIME{2026, 12, 1, 28, 9, 0, 0, 0}); }

  using EntryFn = DWORD (*)(DI_FUNCTION, HDEVINFO, PSP_DEVINFO_DATA, PCOINSTALLER_CONTEXT_DATA);
  using FactsFn = void (*)(bool adapter, bool teamed, bool applying);
  HMODULE m_module = nullptr;
  EntryFn m_entry = nullptr;
  FactsFn m_facts = nullptr;
};

// ---- Disable ---------------------------------------------------------------------------

TEST_F(DisableEnableTest, ADisableWaitsOnlyWhenTheDiagnosticsTestTheDeviceItself) {
  struct Case {
    const char* what;
    // Keeps "not scripted at all" apart from "scripted with some adapter's id".
    std::optional<std::wstring> underTest;  // none: what the library says unscripted
    bool noLibrary;
    bool noExport;
  };
  // The last two cases do script the adapter's own GUID, which would make the disable wait, and
  // then take away the library or its export. They show that a missing answer counts as no test
  // running.
  const Case cases[] = {
      {"no test runs", std::nullopt, false, false},
      {"another adapter is tested", kSingleGuid, false, false},
      {"no diagnostics library", kMemberGuid, true, false},
      {"the library cannot say", kMemberGuid, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset comes before SetUp so that each case starts with a complete library, an empty call
    // list and a newly loaded module. A library removed in one case would otherwise stay missing
    // in the next.
    sim::Reset();
    SetUp();
    FreezeClock();
    if (c.underTest) ScriptAdapterUnderTest(*c.underTest);
    if (c.noLibrary) sim::siblings::Remove(sim::siblings::kDiagPane);
    if (c.noExport) sim::siblings::RemoveExport(sim::siblings::kDiagPane, "ReturnTAVOAdapID");
    // Were the disable to wait, the held mutex would keep it looping.
    sim::sync::OtherProcess diagnostics;
    ASSERT_EQ(diagnostics.HoldMutex(kMemberMutex), static_cast<DWORD>(WAIT_OBJECT_0));
    DeviceSet member(kMember);
    EXPECT_EQ(Entry(member, DICS_DISABLE), static_cast<DWORD>(NO_ERROR));
    EXPECT_THAT(TestStateChanges(), IsEmpty());
    EXPECT_FALSE(Logged(kLooping));
    EXPECT_FALSE(DiagPaneLoaded()) << "the library is freed after the disable";
    if (c.noExport) {
      EXPECT_TRUE(Logged("Unable to obtain the function for ReturnTAVOAdapID."));
    }
  }
}

// The disable has to run on a second thread, because it blocks until this one releases the mutex.
// The order under test is: stop the diagnostics test, wait for the mutex, free the library, give
// the mutex back.
TEST_F(DisableEnableTest, DisablingTheAdapterUnderTestStopsTheTestAndWaitsUntilTheDiagnosticsLetGo) {
  // The library names the adapter with braces, the disable mutex is named with them.
  ScriptAdapterUnderTest(kMemberGuid);
  sim::sync::OtherProcess diagnostics;
  ASSERT_EQ(diagnostics.HoldMutex(kMemberMutex), static_cast<DWORD>(WAIT_OBJECT_0));
  DeviceSet member(kMember);
  // The lambda refers to member, so the future has to be declared after it. If an assertion leaves
  // the test early, the future is destroyed first, and its destructor waits for the thread while
  // member and diagnostics still exist.
  std::future<DWORD> disable = std::async(std::launch::async, [&] { return Entry(member, DICS_DISABLE); });

  // Polls for at most 100 times 50 ms, about five seconds, and stops as soon as the log shows the
  // wait.
  for (int tries = 0; tries < 100 && !Logged(kLooping); ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(Logged(kLooping));
  // A wait of 0 ms just asks for the state: timeout means that the entry has not returned yet.
  EXPECT_EQ(disable.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout) << "it did not wait";
  // Checked before the release, which proves that the test is told to stop before the disable
  // waits and not after it.
  EXPECT_THAT(TestStateChanges(), ElementsAre(L"false"));
  diagnostics.Release(kMemberMutex);

  EXPECT_EQ(disable.get(), static_cast<DWORD>(NO_ERROR));
  EXPECT_FALSE(DiagPaneLoaded());
  // The disable gave the mutex back.
  EXPECT_EQ(diagnostics.HoldMutex(kMemberMutex, 0), static_cast<DWORD>(WAIT_OBJECT_0));
}

TEST_F(DisableEnableTest, AnAbandonedMissingOrNeverFreedMutexDoesNotHangTheDisable) {
  struct Case {
    const char* what;
    void (*arrange)(sim::sync::OtherProcess& diagnostics);
    // Both bounds are inclusive. The case with 0 and 0 therefore demands that no time passes at
    // all.
    ULONGLONG minMs, maxMs;
    // Null when the case expects no particular message.
    const char* logged;
    bool abandoned = false;
  };
  // An abandoned mutex ends the wait early, a name that belongs to an event cannot be used as a
  // mutex and causes no wait, and a mutex that stays held is given up after 60000 ms. The disable
  // answers NO_ERROR in each of the three.
  const Case cases[] = {
      {"abandoned",
       [](sim::sync::OtherProcess& d) {
         d.HoldMutex(kMemberMutex);
         d.AbandonMutex(kMemberMutex);
       },
       0, 500, nullptr, true},
      {"the name is another object's", [](sim::sync::OtherProcess& d) { d.HoldEvent(kMemberMutex); }, 0, 0,
       "DisableAdapterMutex invalid."},
      {"held for good", [](sim::sync::OtherProcess& d) { d.HoldMutex(kMemberMutex); }, 60000, 60500,
       "mutex not acquired in 60000 ms"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::Reset();
    SetUp();
    FreezeClock();
    ScriptAdapterUnderTest(kMemberGuid);
    // Opened before the other process arranges its objects. An abandoned mutex would vanish with
    // its last handle, so this one keeps it. In the event case the name has to stay free, and no
    // handle is opened.
    OpenMutexHandle keep(kMemberMutex, c.abandoned);
    sim::sync::OtherProcess diagnostics;
    c.arrange(diagnostics);
    DeviceSet member(kMember);
    // The start is taken after the arrangement, so the difference covers just the entry call.
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(Entry(member, DICS_DISABLE), static_cast<DWORD>(NO_ERROR));
    const ULONGLONG waited = GetTickCount64() - start;
    EXPECT_GE(waited, c.minMs);
    EXPECT_LE(waited, c.maxMs);
    if (c.logged) {
      EXPECT_TRUE(Logged(c.logged));
    }
    EXPECT_FALSE(DiagPaneLoaded());
  }
}

TEST_F(DisableEnableTest, DeviceManagerDisablingTheAdapterUnderTestWaitsForTheModuleOnTheSampleMachine) {
  // The module itself, as the build assembles it into the sample machine.
  constexpr wchar_t kE118[] = L"PCI\\VEN_B5A0&DEV_0118&SUBSYS_0118B5A0&REV_03\\3&11583659&0&FE";
  // The mutex name has braces while the answer scripted below has none. Both have to lead to the
  // same adapter, whereas the earlier tests script the braced form.
  const std::wstring mutexName = L"QorDisableAdapterMutex{EF82C97D-E255-42F5-85CB-5FE5ABBF10CD}";
  FreezeClock();
  ScriptAdapterUnderTest(L"EF82C97D-E255-42F5-85CB-5FE5ABBF10CD");
  sim::sync::OtherProcess diagnostics;
  ASSERT_EQ(diagnostics.HoldMutex(mutexName), static_cast<DWORD>(WAIT_OBJECT_0));
  const ULONGLONG start = GetTickCount64();
  // Runs on this thread and nobody releases the mutex, so the call comes back only when the module
  // gives up waiting. That is why the elapsed time must reach 60000 ms.
  EXPECT_EQ(sim::devmgr::Disable(kE118).result, static_cast<DWORD>(NO_ERROR));
  EXPECT_GE(GetTickCount64() - start, 60000u);
  EXPECT_THAT(TestStateChanges(), ElementsAre(L"false"));
  // The other process still holds the disable mutex here, and the enable succeeds all the same.
  EXPECT_EQ(sim::devmgr::Enable(kE118).result, static_cast<DWORD>(NO_ERROR));
}

// ---- The mutex of long operations ------------------------------------------------------

TEST_F(DisableEnableTest, TheMultiMutexHolderHoldsOnlyAFreeMutexAndGivesBackWhatItTook) {
  using HoldFn = bool (*)(void (*)(void*), void*);
  // The export runs the given callback while the holder exists and returns whether the holder
  // reports the mutex as held.
  auto hold = reinterpret_cast<HoldFn>(reinterpret_cast<void*>(GetProcAddress(m_module, "TestHoldMultiMutex")));
  ASSERT_NE(hold, nullptr);
  const std::wstring name = L"Global\\TAVOMULTI";
  struct Context {
    sim::sync::OtherProcess* other;
    std::wstring name;
    // Starts at 0, which equals WAIT_OBJECT_0. No case expects that value, so a callback that
    // never ran fails the comparison.
    DWORD othersWait;
  };
  // Tries the mutex as a process of its own, since a thread that already owns a mutex can take it
  // again and would see no conflict. The timeout of 0 reports the state without waiting.
  auto probe = [](void* context) {
    auto* c = static_cast<Context*>(context);
    sim::sync::OtherProcess prober;
    c->othersWait = prober.HoldMutex(c->name, 0);
  };
  struct Case {
    const char* what;
    void (*arrange)(sim::sync::OtherProcess& other, const std::wstring& name);
    bool held;
    DWORD othersWaitMeanwhile;
    bool abandoned = false;
  };
  // The abandoned case is the subtle one: the holder reports false, yet the probe times out. The
  // holder does own the mutex while the callback runs, although it does not treat it as held, and
  // so it has to release it as well.
  const Case cases[] = {
      {"free", [](sim::sync::OtherProcess&, const std::wstring&) {}, true, WAIT_TIMEOUT},
      {"held elsewhere", [](sim::sync::OtherProcess& o, const std::wstring& n) { o.HoldMutex(n); }, false,
       WAIT_TIMEOUT},
      {"abandoned", [](sim::sync::OtherProcess& o, const std::wstring& n) {
         o.HoldMutex(n);
         o.AbandonMutex(n);
       }, false, WAIT_TIMEOUT, true},
      {"another object's name", [](sim::sync::OtherProcess& o, const std::wstring& n) { o.HoldEvent(n); }, false,
       WAIT_FAILED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Keeps the mutex in being when the other process lets go of its handle.
    OpenMutexHandle keep(name, c.abandoned);
    sim::sync::OtherProcess other;
    c.arrange(other, name);
    Context context{&other, name, 0};
    EXPECT_EQ(hold(probe, &context), c.held);
    EXPECT_EQ(context.othersWait, c.othersWaitMeanwhile);
    // Left out for the other two cases: in one the other process still owns the mutex, and in the
    // other the name is an event, so a new attempt could not succeed.
    if (c.held || c.abandoned) {
      // What the holder took, it gave back.
      sim::sync::OtherProcess after;
      EXPECT_EQ(after.HoldMutex(name, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    }
  }
}

// ---- Enable ----------------------------------------------------------------------------

class EnableTest : public DisableEnableTest {
 protected:
  static void ScriptTeamReload() {
    sim::provider::Warning reload;
    reload.errorCode = kTeamReload;
    reload.messageText = L"The team is reloaded.";
    sim::provider::ScriptWarning(L"ValidateSetting", reload, L"DICS_DISABLE");
  }
  // Counts since the journal was last cleared, so a looped test has to clear it per case to
  // compare with fixed numbers.
  static size_t ProviderCalls(const wchar_t* method) { return sim::wbem::Calls(L"ExecMethod", method).size(); }

  // As a fixture member it is constructed before SetUp and destroyed after TearDown, so it lives
  // as long as the test and the calls made in it.
  qortest::ComThread m_com;
};

// First stage: the check brings the reload warning, one client set stays open and the entry asks
// for post-processing. Second stage: that set is applied and closed. Apply is counted at the end,
// so the single call covers both stages.
TEST_F(EnableTest, ATeamThatMustBeReloadedKeepsItsTransactionOpenUntilTheDriverRuns) {
  ScriptTeamReload();
  DeviceSet member(kMember);
  EXPECT_EQ(Entry(member, DICS_ENABLE), static_cast<DWORD>(ERROR_DI_POSTPROCESSING_REQUIRED));
  EXPECT_EQ(sim::provider::OpenClientSets(), 1u);
  std::vector<sim::wbem::Call> checks = sim::wbem::Calls(L"ExecMethod", L"ValidateSetting");
  ASSERT_EQ(checks.size(), 1u);

  EXPECT_EQ(Entry(member, DICS_ENABLE, true), static_cast<DWORD>(NO_ERROR));
  EXPECT_EQ(sim::provider::OpenClientSets(), 0u) << "the post-processing applied the change";
  EXPECT_EQ(ProviderCalls(L"Apply"), 1u);
}

TEST_F(EnableTest, WithoutTheReloadWarningOrWithAFailedCheckTheTransactionClosesAtOnce) {
  struct Case {
    const char* what;
    bool failCheck;
  };
  // The order matters, because the warning scripted for the second case would still be there for
  // the first. The second case scripts warning and failure together to show that a failed check
  // does not leave the transaction open.
  for (const Case& c : {Case{"the team needs no reload", false}, Case{"the check fails", true}}) {
    SCOPED_TRACE(c.what);
    sim::wbem::ClearJournal();
    if (c.failCheck) {
      ScriptTeamReload();
      sim::wbem::FailCall(L"ExecMethod", WBEM_E_FAILED, 0, 1, L"ValidateSetting");
    }
    DeviceSet member(kMember);
    EXPECT_EQ(Entry(member, DICS_ENABLE), static_cast<DWORD>(NO_ERROR));
    EXPECT_EQ(ProviderCalls(L"BeginApply"), 1u);
    EXPECT_EQ(ProviderCalls(L"Apply"), 1u);
    EXPECT_EQ(sim::provider::OpenClientSets(), 0u);
    // Nothing waits for this device's post-processing.
    EXPECT_EQ(Entry(member, DICS_ENABLE, true), static_cast<DWORD>(NO_ERROR));
    // Still one, so the post-processing call added no second Apply.
    EXPECT_EQ(ProviderCalls(L"Apply"), 1u);
    EXPECT_TRUE(Logged("ReloadTeamOnDeviceEnable GUIDS do not match, returning"));
  }
}

TEST_F(EnableTest, AnApplyInProgressAnotherDeviceOrAnUnteamedAdapterOpensNoTransaction) {
  struct Case {
    const char* what;
    bool adapter, teamed, applying;
  };
  const Case cases[] = {
      {"an apply is in progress", true, true, true},
      {"not a physical adapter", false, true, false},
      {"not in a team", true, false, false},
  };
  // The warning is in place for each case, so an empty journal can come just from the facts set
  // below and not from a team that needs no reload.
  ScriptTeamReload();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_facts(c.adapter, c.teamed, c.applying);
    sim::wbem::ClearJournal();
    DeviceSet member(kMember);
    EXPECT_EQ(Entry(member, DICS_ENABLE), static_cast<DWORD>(NO_ERROR));
    EXPECT_THAT(sim::wbem::Journal(), IsEmpty()) << "the provider was not even asked";
  }
}

// Both enables are started before either is finished, so the module has to keep one transaction
// per device. With a single shared slot the second start would overwrite the first.
TEST_F(EnableTest, OverlappingEnablesOfTwoMembersEachApplyTheirOwnTransaction) {
  ScriptTeamReload();
  DeviceSet member(kMember);
  DeviceSet otherMember(kOtherMember);
  EXPECT_EQ(Entry(member, DICS_ENABLE), static_cast<DWORD>(ERROR_DI_POSTPROCESSING_REQUIRED));
  EXPECT_EQ(Entry(otherMember, DICS_ENABLE), static_cast<DWORD>(ERROR_DI_POSTPROCESSING_REQUIRED));
  EXPECT_EQ(sim::provider::OpenClientSets(), 2u);
  std::vector<sim::wbem::Call> checks = sim::wbem::Calls(L"ExecMethod", L"ValidateSetting");
  ASSERT_EQ(checks.size(), 2u);
  ASSERT_TRUE(checks[0].Context(L"ClientSetId") && checks[1].Context(L"ClientSetId"));

  // The first to finish is the first one started, on its own client set.
  EXPECT_EQ(Entry(member, DICS_ENABLE, true), static_cast<DWORD>(NO_ERROR));
  EXPECT_EQ(sim::provider::OpenClientSets(), 1u);
  EXPECT_EQ(Entry(otherMember, DICS_ENABLE, true), static_cast<DWORD>(NO_ERROR));
  EXPECT_EQ(sim::provider::OpenClientSets(), 0u);
  std::vector<sim::wbem::Call> applies = sim::wbem::Calls(L"ExecMethod", L"Apply");
  ASSERT_EQ(applies.size(), 2u);
  // Pairs by position: the first Apply must carry the client set id of the first check and the
  // second that of the second. A mix-up would still bring the open count to 0, so the ids are
  // compared too.
  for (size_t at = 0; at < 2; ++at) {
    ASSERT_TRUE(applies[at].Context(L"ClientSetId"));
    EXPECT_EQ(applies[at].Context(L"ClientSetId")->Text(), checks[at].Context(L"ClientSetId")->Text()) << at;
  }
}

// ---- RSS alignment -----------------------------------------------------------------------

void DeleteValue(const wchar_t* key, const wchar_t* name) {
  HKEY opened = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_SET_VALUE, &opened), ERROR_SUCCESS);
  RegDeleteValueW(opened, name);
  RegCloseKey(opened);
}

TEST_F(EnableTest, OnServer2008R2WithHyperVTheRssProcessorsFollowThePreference) {
  struct Case {
    const char* what;
    const wchar_t* profile;
    const wchar_t* preference;  // null: none
    const wchar_t* current;
    bool teamed, hyperV;
    const wchar_t* expected;
  };
  // With profile 5, preference 1 gives 4, while 0 or no preference gives 8, and preference 2
  // leaves the number alone. Three further cases pair preference 1 with a current 8: another
  // profile, a team or a missing Hyper-V must keep it at 8, where an alignment would have written
  // 4.
  const Case cases[] = {
      {"RSS preferred", L"5", L"1", L"8", false, true, L"4"},
      {"VMQ preferred: the driver's default", L"5", L"0", L"4", false, true, L"8"},
      {"no preference counts as VMQ", L"5", nullptr, L"4", false, true, L"8"},
      {"already in line", L"5", L"1", L"4", false, true, L"4"},
      {"another preference", L"5", L"2", L"4", false, true, L"4"},
      {"another profile", L"2", L"1", L"8", false, true, L"8"},
      {"a teamed adapter", L"5", L"1", L"8", true, true, L"8"},
      {"no Hyper-V", L"5", L"1", L"8", false, false, L"8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Version 6.1 is shared with Windows 7, and the server product type makes it Server 2008 R2.
    sim::system::SetVersion(6, 1, 7601, VER_NT_SERVER);
    // The machine is not reset between cases, so both the presence and the absence of the service
    // are set each time.
    if (c.hyperV)
      sim::system::AddService(L"VMMS", L"Hyper-V Virtual Machine Management", SERVICE_WIN32_OWN_PROCESS,
                              SERVICE_RUNNING);
    else
      sim::system::RemoveService(L"VMMS");
    m_facts(true, c.teamed, false);
    sim::registry::SetString(kSingleDriverKey, L"PerformanceProfile", c.profile);
    sim::registry::SetString(kSingleDriverKey, L"*MaxRssProcessors", c.current);
    // An earlier case leaves its preference in the key, so "none" has to delete the value and
    // cannot just skip writing it.
    if (c.preference)
      sim::registry::SetString(kSingleDriverKey, L"*RssOrVmqPreference", c.preference);
    else
      DeleteValue(L"SYSTEM\\CurrentControlSet\\Control\\Class\\{4d36e972-e325-11ce-bfc1-08002be10318}\\0001",
                  L"*RssOrVmqPreference");

    DeviceSet single(kSingle);
    EXPECT_EQ(Entry(single, DICS_ENABLE), static_cast<DWORD>(NO_ERROR));
    std::optional<sim::registry::Value> value = sim::registry::GetValue(kSingleDriverKey, L"*MaxRssProcessors");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->type, static_cast<DWORD>(REG_SZ));
    const std::wstring text(reinterpret_cast<const wchar_t*>(value->data.data()));
    EXPECT_EQ(text, c.expected);
  }
  // Checked once after the loop, which covers the keys opened in all cases.
  EXPECT_EQ(sim::registry::OpenKeys(), 0u);
}

}  // namespace
}  // namespace tavotest
