// Finding device property sheets by their titles among the machine's top-level windows,
// and opening another device's sheet through devmgr, once per page at a time.
#include <setupapi.h>
#include <sim/clock.h>
#include <sim/devmgr.h>
#include <sim/registry.h>
#include <sim/sync.h>
#include <sim/user32.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "../da/da_fixture.h"
#include "devicesheet.h"
#include "loader/builtin.h"

namespace {

using datest::Narrow;

// Tests the way from a device to its property sheet. The first part matches window titles against
// device names, then searches real top-level windows with the same rules, including hung windows
// and tooltips. The second part has devmgr open sheets on a registry made for the test, and reads
// back the command lines it was given. A co-installer serves as a gate that holds one opening half
// done, so that a second thread can be seen to give up.
constexpr size_t kMax = 520;
const std::vector<std::wstring> kNone;

// A name found inside the title is not enough. For kind 1, "TEAM: Team10 Properties" contains
// Team1 as well, and the list of other teams is what gives the title to Team10. A name in excluded
// rules a title out, but an empty one does not, though every title contains the empty text. The
// same VLAN title that matches for kind 2 is refused for kind 3.
TEST(SheetTitles, WhichTitleIsTheSheetOfWhichDevice) {
  const std::vector<std::wstring> teams = {L"Team1", L"Team10"};
  const std::vector<std::wstring> members = {L"Net Adapter"};
  // The two lists are references. The rows are brace-initialised, so a temporary list such as
  // {L""} lives as long as cases does.
  const struct {
    UINT kind;
    const wchar_t* title;
    const wchar_t* name;
    const std::vector<std::wstring>& others;
    const std::vector<std::wstring>& excluded;
    const wchar_t* prefix;
    BOOL matched;
  } cases[] = {
      {0, L"Net Adapter Properties", L"Net Adapter", kNone, kNone, L"", TRUE},
      {0, L"Net Adapter", L"Net Adapter", kNone, kNone, L"", TRUE},
      {0, L"Net Adapter #2 Properties", L"Net Adapter", kNone, kNone, L"", FALSE},
      {0, L"Net Adapter - VLAN : Blue Properties", L"Net Adapter", kNone, kNone, L"", FALSE},
      {0, L"VLAN : Blue over Net Adapter Properties", L"Net Adapter", kNone, kNone, L"", TRUE},
      {0, L"Other Adapter Properties", L"Net Adapter", kNone, kNone, L"", FALSE},
      {0, L"net adapter Properties", L"Net Adapter", kNone, kNone, L"", FALSE},
      {1, L"TEAM: Team10 Properties", L"Team1", teams, kNone, L"", FALSE},
      {1, L"TEAM: Team10 Properties", L"Team10", teams, kNone, L"", TRUE},
      {1, L"TEAM: Team1 Properties", L"Team1", teams, kNone, L"", TRUE},
      {1, L"TEAM: Team1 - VLAN : Red Properties", L"Team1", teams, kNone, L"", FALSE},
      {1, L"TEAM: Team1 Net Adapter Properties", L"Team1", teams, members, L"", FALSE},
      {1, L"Team1 Properties", L"Team1", teams, kNone, L"", TRUE},  // no prefix read: any title
      {1, L"Team1 Properties", L"Team1", teams, kNone, L"Grp: ", FALSE},
      {1, L"Grp: Team1 Properties", L"Team1", teams, kNone, L"Grp: ", TRUE},
      {1, L"Grp: Team1 Properties", L"Team1", teams, {L""}, L"Grp: ", TRUE},  // an unnamed member
      {2, L"VLAN : Red Properties", L"Red", kNone, kNone, L"", TRUE},
      {2, L"Red Properties", L"Red", kNone, kNone, L"Grp: ", FALSE},
      {2, L"VLAN : Blue Properties", L"Red", kNone, kNone, L"", FALSE},
      {3, L"VLAN : Red Properties", L"Red", kNone, kNone, L"", FALSE},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsWindowTitleMatched(c.kind, c.title, c.name, c.others, c.excluded, c.prefix, kMax), c.matched)
        << c.kind << " " << Narrow(c.title) << " / " << Narrow(c.name);
  // A null title or a null name is answered with no match.
  EXPECT_FALSE(IsWindowTitleMatched(0, nullptr, L"Net Adapter", kNone, kNone, L"", kMax));
  EXPECT_FALSE(IsWindowTitleMatched(1, L"TEAM: Team1", nullptr, kNone, kNone, L"", kMax));
}

class SheetWindows : public datest::DataAccessTest {
 protected:
  // Stands for the process that owns the sheets, so the windows searched belong to another process
  // than the caller's.
  sim::user32::OtherProcess m_devmgr;
};

TEST_F(SheetWindows, FindWindowByTitleWantsBothTextsAndPassesOverAHungWindow) {
  sim::user32::OtherProcess hung;
  hung.AddWindow(L"#32770", L"Ethernet 3 Status");
  hung.Hang();
  // Windows counts a window as hung after five seconds without an answer; 6000 ms on the simulated
  // clock passes that mark without a real wait.
  sim::clock::Advance(6000);
  HWND hStatus = m_devmgr.AddWindow(L"#32770", L"Ethernet Status");

  // Measured on the real clock, as a search that sent a message to the hung window would block in
  // real time.
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(FindWindowByTitle(L"Ethernet 3", L"Status", 260), nullptr) << "only the hung window has the title";
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << "the hung window is not waited on";
  EXPECT_EQ(FindWindowByTitle(L"Ethernet", L"Status", 260), hStatus);
  EXPECT_EQ(FindWindowByTitle(L"Ethernet", L"Details", 260), nullptr);
  EXPECT_EQ(FindWindowByTitle(L"Ethernet Status", L"", 260), hStatus) << "an empty second text asks nothing more";
  EXPECT_EQ(FindWindowByTitle(L"Ethernet Status", nullptr, 260), hStatus);
  EXPECT_EQ(FindWindowByTitle(L"", L"Status", 260), nullptr) << "an empty first text would match any window";
  // 300 characters are more than the limit of 260 passed with them, and nothing is found.
  EXPECT_EQ(FindWindowByTitle(std::wstring(300, L'E'), L"", 260), nullptr);
}

TEST_F(SheetWindows, TheFirstSheetInZOrderIsFoundAndBroughtForwardPassingOverTooltips) {
  HWND hSheet = m_devmgr.AddWindow(L"#32770", L"Net Adapter Properties");
  HWND hOther = m_devmgr.AddWindow(L"#32770", L"Other Adapter Properties");
  // The tooltip has the very title looked for and is added last, which puts it on top. A search
  // that went by title alone would return it instead of the sheet.
  HWND hTooltip = m_devmgr.AddWindow(L"tooltips_class32", L"Net Adapter Properties", WS_POPUP | WS_VISIBLE);
  ASSERT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), hTooltip) << "the tooltip comes first in z-order";

  HWND hFound = nullptr;
  // The sixth argument decides whether the sheet is also brought forward; the z-order is checked
  // after each call to tell the two apart.
  EXPECT_TRUE(FindDevicePropertySheet(0, kNone, kNone, L"Net Adapter", kMax, false, &hFound));
  EXPECT_EQ(hFound, hSheet);
  EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), hTooltip) << "not activated";
  // The handle is optional: with nullptr the call still finds and raises the sheet.
  EXPECT_TRUE(FindDevicePropertySheet(0, kNone, kNone, L"Net Adapter", kMax, true, nullptr));
  EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), hSheet) << "brought to the top";

  // Set to a known window first, to show that a failed search leaves the caller's handle as it
  // was.
  hFound = hOther;
  EXPECT_FALSE(FindDevicePropertySheet(0, kNone, kNone, L"Missing Adapter", kMax, true, &hFound));
  EXPECT_EQ(hFound, hOther);
  EXPECT_FALSE(FindDevicePropertySheet(0, kNone, kNone, nullptr, kMax, true, &hFound));

  // A team's sheet: without a provider to ask for the prefix, the name decides.
  HWND hTeam = m_devmgr.AddWindow(L"#32770", L"TEAM: Team10 Properties");
  // Both names occur in the title, so this pair of calls shows that the list of teams reaches the
  // title check.
  EXPECT_FALSE(FindDevicePropertySheet(1, {L"Team1", L"Team10"}, kNone, L"Team1", kMax, false, &hFound));
  EXPECT_TRUE(FindDevicePropertySheet(1, {L"Team1", L"Team10"}, kNone, L"Team10", kMax, false, &hFound));
  EXPECT_EQ(hFound, hTeam);
}

// devmgr on a machine with one adapter and a team's miniport behind a network connection.
constexpr wchar_t kAdapter[] = L"PCI\\VEN_B5A0&DEV_0118\\3&0001&0&FE";
constexpr wchar_t kAdapterGuid[] = L"{11111111-2222-3333-4444-555555555555}";
constexpr wchar_t kTeamGuid[] = L"{A0B1C2D3-E4F5-4607-8899-AABBCCDDEEFF}";
constexpr wchar_t kCraftedGuid[] = L"{A0B1C2D3-E4F5-4607-8899-000000000001}";
// The fixed start of each command line, 26 characters long. The empty machine name means the local
// machine, and the device instance follows unquoted, which is why an id with a blank could add
// options of its own.
constexpr wchar_t kLocalLine[] = L"/MachineName \"\" /DeviceID ";

// A co-installer of the adapter that holds Device Manager inside the sheet's opening
// until the test lets it go.
struct SheetGate {
  // Guards closed and inside, which the opening thread and the test both use; changed is notified
  // after either one changes.
  std::mutex lock;
  std::condition_variable changed;
  bool closed = false;
  // Counts the openings that reached the gate. It is not lowered on leaving, so it also tells how
  // many got this far in all.
  int inside = 0;
};
SheetGate gGate;

// Runs on the thread that opens the sheet. It counts itself in, wakes the test, and then sleeps
// until closed is false; with the gate open it passes straight through.
DWORD CALLBACK GateCoInstaller(DI_FUNCTION function, HDEVINFO, PSP_DEVINFO_DATA, PCOINSTALLER_CONTEXT_DATA context) {
  // Only the request for property pages is held, and only before the class installer's turn; other
  // requests and the second call after processing would upset the count.
  if (function != DIF_ADDPROPERTYPAGE_ADVANCED || context->PostProcessing) return NO_ERROR;
  std::unique_lock guard(gGate.lock);
  ++gGate.inside;
  gGate.changed.notify_all();
  // The wait gives up the lock while it sleeps, so the test can take it to open the gate. The
  // condition is checked again after each wake-up.
  gGate.changed.wait(guard, [] { return !gGate.closed; });
  return NO_ERROR;
}

// The constructor runs during static initialisation, so the module name is known to the loader
// before a test names it in CoInstallers32.
const struct GateRegistration {
  GateRegistration() {
    winplat::loader::RegisterBuiltinModule(
        L"qorsheetgate.dll",
        {{"GateCoInstaller", reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&GateCoInstaller))}});
  }
} gGateRegistration;

class OpeningSheets : public datest::DataAccessTest {
 protected:
  // The adapter's GUID leads to its instance through NetCfgInstanceId in the driver key, the
  // team's through PnpInstanceID under its network connection. The third GUID leads to an instance
  // with a blank and a further option in it.
  void SetUp() override {
    DataAccessTest::SetUp();
    auto imported = sim::registry::ImportText(LR"(Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Enum\PCI\VEN_B5A0&DEV_0118\3&0001&0&FE]
"DeviceDesc"="Net Adapter"
"ClassGUID"="{4d36e972-e325-11ce-bfc1-08002be10318}"
"Driver"="{4d36e972-e325-11ce-bfc1-08002be10318}\\0000"

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Class\{4d36e972-e325-11ce-bfc1-08002be10318}\0000]
"DriverDesc"="Net Adapter"
"NetCfgInstanceId"="{11111111-2222-3333-4444-555555555555}"

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Network\{4D36E972-E325-11CE-BFC1-08002BE10318}\{A0B1C2D3-E4F5-4607-8899-AABBCCDDEEFF}\Connection]
"PnpInstanceID"="ROOT\\QORTEAM\\0000"

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Network\{4D36E972-E325-11CE-BFC1-08002BE10318}\{A0B1C2D3-E4F5-4607-8899-000000000001}\Connection]
"PnpInstanceID"="ROOT\\QORTEAM\\0001 /MachineName \\\\elsewhere"
)");
    ASSERT_TRUE(imported) << imported.error;
  }

  // Gives the lines in the order of the calls, for the tests that compare nothing else of a call.
  static std::vector<std::wstring> CommandLines() {
    std::vector<std::wstring> lines;
    for (const sim::devmgr::RunDllCall& call : sim::devmgr::RunDllCalls()) lines.push_back(call.commandLine);
    return lines;
  }
};

TEST_F(OpeningSheets, DevmgrIsToldTheDeviceInstanceElseTheTextItself) {
  HWND hOwner = reinterpret_cast<HWND>(0x5150);
  // Loaded before the calls so that the test holds a reference: the handle then stays the same and
  // can be compared with the one devmgr was called with.
  HMODULE hDevmgr = LoadLibraryW(L"C:\\Windows\\System32\\devmgr.dll");
  ASSERT_NE(hDevmgr, nullptr);
  InvokeDeviceProperty(hOwner, kAdapterGuid);
  InvokeDeviceProperty(nullptr, kTeamGuid);
  // No device has this GUID, so the text itself goes on the command line and the log says so.
  InvokeDeviceProperty(nullptr, L"{00000000-0000-0000-0000-000000000000}");
  const auto calls = sim::devmgr::RunDllCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].commandLine, kLocalLine + std::wstring(kAdapter));
  EXPECT_EQ(calls[0].owner, hOwner);
  EXPECT_EQ(calls[0].showCommand, SW_SHOW);
  EXPECT_EQ(calls[0].instance, hDevmgr);
  FreeLibrary(hDevmgr);
  EXPECT_TRUE(calls[0].opened);
  EXPECT_EQ(calls[1].commandLine, kLocalLine + std::wstring(L"ROOT\\QORTEAM\\0000"));
  EXPECT_EQ(calls[2].commandLine, kLocalLine + std::wstring(L"{00000000-0000-0000-0000-000000000000}"));
  EXPECT_TRUE(Logged("devmgr is given the text itself"));
}

// The check has to cover what the registry gives as well as what the caller passes: kCraftedGuid
// is a well-formed GUID, and only the instance found for it is unfit. Blanks, tabs, quotes,
// commas, a leading slash, non-ASCII characters and an empty id are refused too. The last entry
// has only plain characters but makes 26 + 245 = 271, over the limit of 259.
TEST_F(OpeningSheets, ACraftedOrOverlongIdNeverReachesDevmgr) {
  const std::wstring crafted[] = {
      kCraftedGuid,  // its connection names an instance with a blank and an option
      L"{11111111-2222-3333-4444-555555555555} /MachineName \\\\elsewhere",
      L"\"{11111111-2222-3333-4444-555555555555}\"",
      L"/MachineName",
      L"PCI\\VEN_B5A0,DEV_0118",
      L"PCI\\VEN_B5A0\tDEV_0118",
      L"PCI\\VEN_B5A0\x00e4",
      L"",
      L"ROOT\\" + std::wstring(240, L'X'),  // the command line would not fit
  };
  for (const std::wstring& id : crafted) InvokeDeviceProperty(nullptr, id.c_str());
  InvokeDeviceProperty(nullptr, nullptr);
  EXPECT_THAT(CommandLines(), testing::IsEmpty());
  EXPECT_TRUE(sim::devmgr::Sheets().empty());
  EXPECT_TRUE(Logged("The device name is not fit for devmgr's command line: no sheet opened"));
  EXPECT_TRUE(Logged("characters is too long: no sheet opened"));

  // The longest command line that fits still goes.
  const std::wstring longest = L"ROOT\\" + std::wstring(259 - wcslen(kLocalLine) - 5, L'X');
  InvokeDeviceProperty(nullptr, longest.c_str());
  EXPECT_THAT(CommandLines(), testing::ElementsAre(kLocalLine + longest));
}

TEST_F(OpeningSheets, TwoThreadsOfOnePageOpenOneSheet) {
  // Set in this test alone, so the other openings do not pass the gate.
  sim::registry::SetMultiString(
      L"HKLM\\SYSTEM\\CurrentControlSet\\Control\\Class\\{4d36e972-e325-11ce-bfc1-08002be10318}\\0000",
      L"CoInstallers32", {L"qorsheetgate.dll,GateCoInstaller"});
  // Needs no lock yet, as no other thread has been started.
  gGate.closed = true;
  gGate.inside = 0;
  CRITICAL_SECTION csInvoke;
  InitializeCriticalSection(&csInvoke);
  wchar_t szId[260] = L"{11111111-2222-3333-4444-555555555555}";
  // Both threads get this same block and with it the same critical section, which is what makes
  // them one page. It lies on the test's stack, so the threads must be done before the test
  // returns.
  CInvokeDeviceParams params{szId, &csInvoke};

  HANDLE hFirst = CreateThread(nullptr, 0, Thread_InvokeDeviceProperty, &params, 0, nullptr);
  {
    // Waits until the first thread is surely inside the opening; started earlier, the second might
    // become the first. The time limit keeps a missing co-installer from hanging the test.
    std::unique_lock guard(gGate.lock);
    ASSERT_TRUE(gGate.changed.wait_for(guard, std::chrono::seconds(5), [] { return gGate.inside == 1; }));
  }
  HANDLE hSecond = CreateThread(nullptr, 0, Thread_InvokeDeviceProperty, &params, 0, nullptr);
  // The gate is still closed here, so the second thread can end only by giving up, not by waiting
  // its turn.
  EXPECT_EQ(WaitForSingleObject(hSecond, 5000), WAIT_OBJECT_0) << "the second opening does not wait";
  {
    // Changed under the lock, so that the co-installer cannot miss it between its check and its
    // sleep.
    std::lock_guard guard(gGate.lock);
    gGate.closed = false;
  }
  gGate.changed.notify_all();
  EXPECT_EQ(WaitForSingleObject(hFirst, 5000), WAIT_OBJECT_0);
  DWORD dwExit = 0;
  EXPECT_TRUE(GetExitCodeThread(hSecond, &dwExit));
  // The thread that gave up returns 1 as well, so the exit code does not tell whether a sheet was
  // opened; the counts below do.
  EXPECT_EQ(dwExit, 1u);
  CloseHandle(hFirst);
  CloseHandle(hSecond);
  EXPECT_EQ(gGate.inside, 1);
  EXPECT_EQ(sim::devmgr::Sheets().size(), 1u);

  // Once the first is done, the page opens sheets again.
  EXPECT_EQ(Thread_InvokeDeviceProperty(&params), 1u);
  // The gate now stands open, so this call on the test's own thread runs through and adds a second
  // sheet.
  EXPECT_EQ(sim::devmgr::Sheets().size(), 2u);
  DeleteCriticalSection(&csInvoke);

  // Null parameters and a null critical section both end with 1 and no new sheet, as the unchanged
  // count shows.
  EXPECT_EQ(Thread_InvokeDeviceProperty(nullptr), 1u);
  CInvokeDeviceParams noSection{szId, nullptr};
  EXPECT_EQ(Thread_InvokeDeviceProperty(&noSection), 1u);
  EXPECT_EQ(sim::devmgr::Sheets().size(), 2u);
}

}  // namespace
