// The host program as a user runs it on the bundled sample machine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "program_run.h"

namespace {

using tooltest::Has;
using tooltest::Outcome;

// Runs the host program as a separate process through tooltest::Run, with a command line and
// optional standard input, and checks its exit code, standard output and standard error. Results
// go to standard output, while counts, echoed queries and errors go to standard error, so each
// test looks in the stream that should hold the text. Queries and listings come first, then a
// device's property sheet with actions on it, and last a changed copy of the sample machine with a
// test co-installer. Arguments with spaces are put in single quotes within the one command line.
Outcome Host(const std::string& arguments, const std::string& input = "") {
  return tooltest::Run(QORHOST_PROGRAM, arguments, input);
}

// What a line of the output holds, from the first line that begins with `start`.
std::string LineOf(const std::string& text, const std::string& start) {
  // A newline is put before both texts so that a match can only begin a line, the first line
  // included. The added character shifts the text by one and the match starts at a newline, so the
  // two cancel out: in "a\nName" the padded search finds 2, which is where Name begins in the text
  // itself.
  size_t at = ("\n" + text).find("\n" + start);
  if (at == std::string::npos) return "";
  // On a last line without a newline the inner find gives npos, and substr then stops at the end
  // of the text.
  return text.substr(at, text.find('\n', at) - at);
}

TEST(Host, ListAdaptersFitsEightyColumnsWithTheConnectionNames) {
  Outcome run = Host("--list-adapters");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The heading and the count belong to standard error, which leaves only the table in standard
  // output.
  EXPECT_TRUE(Has(run.err, "Adapters in ROOT\\BramoxQOR2\n")) << run.err;
  EXPECT_TRUE(Has(run.err, "7 adapters\n")) << run.err;
  EXPECT_EQ(LineOf(run.out, "Name"), "Name                                 Connection  Port  State          Speed");
  // Ports count from 1 as the sample machine's README does; a partition follows its port.
  const char* const kRows[] = {
      "Ethernet Connection E-118            Ethernet    1     Connected      1.0 Gbps",
      "Converged Network Adapter N-2640     Ethernet 2  1.1   Connected      40 Gbps",
      "Converged Network Adapter N-2640 #2  Ethernet 3  2.1   Not connected  -",
      "Converged Network Adapter N-2640 #4  Ethernet 5  2.2   Not connected  -",
      "Server Adapter S-412 #2              Ethernet 7  2     Connected      1.0 Gbps",
  };
  // The newlines on both sides make this a match of the whole line, so trailing spaces or a
  // further column would fail it.
  for (const char* row : kRows) EXPECT_TRUE(Has(run.out, std::string("\n") + row + "\n")) << row << "\n" << run.out;
  // Walks the output line by line; end - start is the length without the newline. The limit is 79
  // and not 80, which keeps the last column of an eighty-column terminal free.
  size_t start = 0;
  for (size_t end = run.out.find('\n'); end != std::string::npos; start = end + 1, end = run.out.find('\n', start))
    EXPECT_LE(end - start, 79u) << run.out.substr(start, end - start);

  // The wide form brings back the full name with its "Bramox(R)" prefix and adds the adapter's id
  // and bus location, so it is not held to the width limit.
  run = Host("--list-adapters --wide");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Has(LineOf(run.out, "Bramox(R) Converged Network Adapter N-2640 #3"),
                  "Ethernet 4  {58F91FD7-BC4A-4D51-B607-336383D8E9CA}  0000:3B:00  1     2          Connected"))
      << run.out;
}

TEST(Host, StandardOutputHoldsOnlyTheResultsInTheSelectListsOrder) {
  // Three quoted queries in one run. The middle one matches nothing, and the last one asks for
  // SpeedString before Name to show that the columns follow the select list.
  Outcome run = Host("'SELECT Name, PortNumber, SpeedString FROM Sulan_PhysicalEthernetAdapter WHERE PortNumber = 1'"
                     " 'SELECT * FROM Sulan_VLAN WHERE VLANNumber = 7' 'SELECT SpeedString, Name FROM "
                     "Sulan_PhysicalEthernetAdapter WHERE DeviceID = \"{A412E5B8-62A6-4C1E-B9F6-F42500AB78C9}\"'");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The whole output is compared, spaces included. A column is as wide as its longest value or its
  // heading: SpeedString takes 13 characters in the first table for "Not connected" but 11 in the
  // second, where the heading is longer than "1.0 Gbps". A blank line parts the two tables, and
  // the empty query between them leaves no trace.
  EXPECT_EQ(run.out,
            "Name                                           PortNumber  SpeedString\n"
            "---------------------------------------------  ----------  -------------\n"
            "Bramox(R) Converged Network Adapter N-2640 #2  1           Not connected\n"
            "Bramox(R) Converged Network Adapter N-2640 #4  1           Not connected\n"
            "Bramox(R) Server Adapter S-412 #2              1           1.0 Gbps\n"
            "\n"
            "SpeedString  Name\n"
            "-----------  ------------------------------\n"
            "1.0 Gbps     Bramox(R) Server Adapter S-412\n")
      << "a query without instances prints nothing";
  // The query without instances is still echoed and counted on standard error, so a user can tell
  // it from one that did not run.
  EXPECT_TRUE(Has(run.err, "> SELECT * FROM Sulan_VLAN WHERE VLANNumber = 7\n0 instances\n")) << run.err;
  EXPECT_TRUE(Has(run.err, "3 instances\n")) << run.err;

  // With no query on the command line the host reads them from standard input, one to a line, and
  // passes over the blank line.
  run = Host("", "SELECT VLANName, VLANNumber FROM Sulan_VLAN\n\nSELECT * FROM Sulan_NetService\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Has(run.out, "Management  20")) << run.out;
  EXPECT_TRUE(Has(run.out, "Storage     100")) << run.out;
  EXPECT_TRUE(Has(run.out, "27.1.0.12")) << run.out;
  // The echo of a query begins with "> " and must stay out of the results.
  EXPECT_FALSE(Has(run.out, "> ")) << run.out;
}

TEST(Host, ErrorsNameWhatIsWrongAndTheExitCodeSaysWhichKind) {
  // This folder exists but has no machine files in it, which sets its case apart from that of the
  // missing folder.
  tooltest::Scratch empty("qorhost-empty-machine");
  // Exit code 1 stands for a query that failed on a running host, and 2 for a host that could not
  // start because of its machine folder or its options.
  const struct {
    const char* what;
    std::string arguments;
    int exitCode;
    const char* error;
  } cases[] = {
      {"no such class", "'SELECT * FROM Sulan_NoSuchClass' 'SELECT Name FROM Sulan_TeamOfAdapters'", 1,
       "qorhost: SELECT * FROM Sulan_NoSuchClass: Sulan_NoSuchClass is not a class of namespace ROOT\\BramoxQOR2 "
       "(0x80041010)\n"},
      {"an unsupported form", "'SELECT * FROM Sulan_VLAN WHERE VLANName LIKE \"S%\"'", 1,
       "LIKE is a form of WQL that this repository does not support (at character 41) (0x80041017)\n"},
      {"a malformed query", "'SELECT * FROM Sulan_VLAN WHERE (VLANNumber = 7'", 1,
       "a closing parenthesis was expected (at the end of the query) (0x80041017)\n"},
      {"a missing folder", "--machine /nonexistent/machine --list-adapters", 2,
       "qorhost: /nonexistent/machine: no such folder\n"},
      {"a folder without the machine's files", "--machine '" + empty.path.string() + "' --list-adapters", 2,
       "not a machine folder (it has no registry.reg and provider.mof)\n"},
      {"an unknown option", "--bogus", 2, "usage: qorhost"},
  };
  for (const auto& c : cases) {
    Outcome run = Host(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what;
    // Searched for and not compared whole, because standard error also carries the echoed queries
    // and counts.
    EXPECT_TRUE(Has(run.err, c.error)) << c.what << "\n" << run.err;
  }
  // The first case again, this time for its standard output: the failed query sets the exit code,
  // but the team asked for after it is still printed.
  Outcome run = Host("'SELECT * FROM Sulan_NoSuchClass' 'SELECT Name FROM Sulan_TeamOfAdapters'");
  EXPECT_TRUE(Has(run.out, "{4475828A")) << "the next query still runs\n" << run.out;
}

TEST(Host, HelpListsTheOptionsAndTheExitCodes) {
  Outcome run = Host("--help");
  EXPECT_EQ(run.exitCode, 0);
  // The newline inside "2 when the host\ncannot start" is where the help text wraps, so wrapping
  // it elsewhere fails this test.
  for (const char* part : {"--machine DIR", "--list-adapters", "--list-devices", "--device NAME", "--script FILE",
                           "--wide", "0 when everything succeeded", "1 when a query failed",
                           "2 when the host\ncannot start", "3 when an action could not be done"})
    EXPECT_TRUE(Has(run.out, part)) << part << "\n" << run.out;
}

TEST(Host, ListDevicesGivesEachNetworkDeviceItsKindAndState) {
  Outcome run = Host("--list-devices --wide");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Three more than --list-adapters counts, since teams and VLANs are listed here as devices of
  // their own.
  EXPECT_TRUE(Has(run.err, "10 devices\n")) << run.err;
  // The rows are matched from the start of a line but not to its end, so the columns after the
  // connection name are left open.
  for (const char* row : {"Bramox(R) Ethernet Connection E-118                 Adapter  Connected      Ethernet",
                          "Bramox(R) Converged Network Adapter N-2640 #2       Adapter  Not connected  Ethernet 3",
                          "TEAM: Production                                    Team     Enabled        Production ",
                          "TEAM: Production - VLAN : Storage                   VLAN     Enabled        Storage VLAN "})
    EXPECT_TRUE(Has(run.out, std::string("\n") + row)) << row << "\n" << run.out;
  EXPECT_FALSE(Has(run.out, "FCoE")) << "the storage function is no network device";
}

// The second form: a device's sheet and the actions on it.
TEST(Host, TheSheetOfADeviceNamedByItsConnectionIsPrintedWhole) {
  // The connection is called "Ethernet 3" on the machine; the lower-case spelling shows that the
  // lookup ignores case.
  Outcome run = Host("--device 'ethernet 3'");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Everything before the first page's heading is compared exactly. The brackets mark the tab in
  // front, and Apply starts disabled because nothing has changed yet. Without a "General:" heading
  // substr would return the whole output and the comparison would fail.
  EXPECT_EQ(run.out.substr(0, run.out.find("General:")),
            "Bramox(R) Converged Network Adapter N-2640 #2 Properties\n"
            "Tabs: [General] | Driver | Details | Events | Resources | Advanced | Power Management\n"
            "Buttons: OK | Cancel | Apply (disabled)\n");
  EXPECT_TRUE(Has(run.out, "  1013  Edit  \"This device is working properly.\"  read-only\n")) << run.out;
  EXPECT_TRUE(Has(run.out, "Installer: DIF_ADDPROPERTYPAGE_ADVANCED class installer -> NO_ERROR\n")) << run.out;
  // Without actions the prompt reads none; the sheet is closed as Cancel closes it.
  EXPECT_TRUE(Has(run.out, "> cancel\nThe sheet closed: nothing applied\nRestart: not due\n")) << run.out;
}

TEST(Host, ActionsThatCannotBeDoneSayWhyAndEndTheRun) {
  // Exit code 3 means that the sheet opened and an action could not be done on it. Code 2 means
  // that the command line, the script or the device was refused before a sheet opened, even where
  // a valid action such as 'tab Driver' stood before the bad one.
  const struct {
    const char* what;
    std::string arguments;
    int exitCode;
    const char* error;
  } cases[] = {
      {"no such tab", "--device Ethernet 'tab Teaming' show", 3, "qorhost: tab Teaming: the sheet has no tab \"Teaming\"\n"},
      {"a control the page does not show", "--device Ethernet 'click 1023'", 3,
       "qorhost: click 1023: the General page shows no control 1023\n"},
      {"a disabled control", "--device Ethernet 'tab Driver' 'click 1023'", 3,
       "qorhost: click 1023: control 1023 is disabled\n"},
      {"a read-only field", "--device Ethernet 'tab Advanced' 'set 1103 9014'", 3,
       "qorhost: set 1103 9014: control 1103 is read-only\n"},
      {"no such item", "--device Ethernet 'tab Details' 'select 1030 Colour'", 3,
       "qorhost: select 1030 Colour: control 1030 has no item \"Colour\"\n"},
      {"a disabled Apply button", "--device Ethernet apply", 3, "qorhost: apply: the Apply button is disabled\n"},
      {"the sheet closed", "--device Ethernet cancel show", 3, "qorhost: show: the sheet is closed\n"},
      {"an answer for a box that never came", "--device Ethernet 'answer NO' ok", 3,
       "qorhost: 1 answer(s) were given for message boxes that never came\n"},
      {"no such action, before anything runs", "--device Ethernet 'tab Driver' 'press 1'", 2,
       "qorhost: no such action: press"},
      {"a bad answer", "--device Ethernet 'answer MAYBE'", 2, "the answer is YES, NO, OK or CANCEL"},
      {"no such device", "--device 'Ethernet 9'", 2, "qorhost: no device of the machine is named Ethernet 9"},
      {"a script that cannot be read", "--device Ethernet --script /nonexistent/actions", 2,
       "qorhost: /nonexistent/actions: cannot be read\n"},
      {"a script without a device", "--script /nonexistent/actions", 2, "--script needs --device"},
      {"a list with a device", "--device Ethernet --list-devices", 2, "--device takes actions"},
  };
  for (const auto& c : cases) {
    Outcome run = Host(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.err;
    EXPECT_TRUE(Has(run.err, c.error)) << c.what << "\n" << run.err;
    // The title line of an opened sheet ends in "Properties", so its absence shows that nothing
    // was opened.
    if (c.exitCode == 2) {
      EXPECT_FALSE(Has(run.out, "Properties\n")) << c.what << ": no sheet opens";
    }
  }
  // Given as arguments, the actions stop at the first refusal: 'show' follows the unknown tab and
  // is never echoed.
  Outcome run = Host("--device Ethernet 'tab Teaming' show");
  EXPECT_FALSE(Has(run.out, "> show")) << "nothing runs after a refused action\n" << run.out;
}

TEST(Host, ThePromptGoesOnAfterARefusedActionAndTheExitCodeTellsOfIt) {
  // The device is named by the team's connection, and the actions come from standard input. The
  // comment and the blank line are skipped, and unlike actions given as arguments, those after the
  // refused one still run.
  Outcome run = Host("--device Production", "tab Teaming\n# a comment\n\ntab Driver\nok\n");
  // The refusal is remembered to the end: the sheet closes with its changes applied, and the exit
  // code is still 3.
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_TRUE(Has(run.err, "qorhost: tab Teaming: the sheet has no tab")) << run.err;
  EXPECT_TRUE(Has(run.out, "> tab Driver\nTabs: General | [Driver] | Details | Events\n")) << run.out;
  EXPECT_TRUE(Has(run.out, "> ok\nThe sheet closed: applied\nRestart: not due\n")) << run.out;
  EXPECT_FALSE(Has(run.err, "qorhost> ")) << "no prompt when the input is no terminal";
}

TEST(Host, AChoiceReachesThePageAsAUsersClickDoes) {
  // All the words after the control number make up the item's text, so it needs no quotes of its
  // own.
  Outcome run = Host("--device Ethernet 'tab Details' 'select 1030 Device instance path'");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Control 1031 is not the one the action named. It shows the instance path only once the page
  // has been told of the new choice in 1030, so changing the selection without notifying the page
  // would fail here.
  EXPECT_TRUE(Has(run.out, "  1031  ListBox\n      - PCI\\VEN_B5A0&DEV_0118&SUBSYS_0118B5A0&REV_03\\3&11583659&0&FE\n"))
      << "the page heard of the choice and showed the property\n"
      << run.out;
}

TEST(Host, TheSampleMachineRegistersItsProvider) {
  Outcome run = Host("'SELECT Name, HostingModel FROM __Win32Provider' 'SELECT * FROM __MethodProviderRegistration'");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Has(run.out, "BramoxQOR2Provider  LocalSystemHost")) << run.out;
  // The registration refers to its provider by object path, so the name in it must be the one the
  // first query lists.
  EXPECT_TRUE(Has(run.out, "__Win32Provider.Name=\"BramoxQOR2Provider\"")) << run.out;
}

// A copy of the assembled sample machine whose on-board adapter has the test's own
// co-installer in place of the module: its page "Form" takes typing and asks before it
// saves.
class FormMachine : public testing::Test {
 protected:
  // The order matters: the machine is copied first, and only then are the library and the registry
  // entry added to the copy, so the sample machine that the other tests use stays unchanged.
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::copy(QOR_BUILT_SAMPLE_MACHINE_DIR, m_scratch.path, fs::copy_options::recursive);
    fs::copy_file(QOR_HOST_TEST_COINSTALLER, m_scratch.path / "files/Windows/System32/FORMCO.dll");
    // Opened for appending, so the machine's own registry text is kept and this section comes
    // after it. The leading line break keeps the key's header on a line of its own. The value
    // gives the library's file name and its entry function, separated by a comma.
    std::ofstream(m_scratch.path / "registry.reg", std::ios::app)
        << "\r\n[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Class\\"
           "{4d36e972-e325-11ce-bfc1-08002be10318}\\0000]\r\n"
           "\"CoInstallers32\"=\"FORMCO.dll,FormCoInstaller\"\r\n";
  }

  // Names the changed copy explicitly, since Host alone would run on the bundled machine.
  Outcome OnTheAdapter(const std::string& actions) {
    return Host("--machine '" + m_scratch.path.string() + "' --device Ethernet " + actions);
  }

  // googletest builds a new fixture object for each test, so each test copies the machine into its
  // own scratch folder.
  tooltest::Scratch m_scratch{"qorhost-form-machine"};
};

TEST_F(FormMachine, TheInstallersPageComesAfterTheSystemsAndTakesTypingChecksAndAnAnsweredApply) {
  // The answer is given before apply because the message box comes up while apply is running, when
  // no further action could be read.
  Outcome run = OnTheAdapter("'tab Form' 'set 100 jumbo frames' 'check 101' 'answer YES' apply");
  ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
  EXPECT_TRUE(Has(run.out, "Tabs: [General] | Driver | Details | Events | Resources | Advanced | Power Management | "
                           "Form\n"))
      << run.out;
  // The installer line names the library and entry function from the registry value, which proves
  // that the added section was the one used.
  EXPECT_TRUE(Has(run.out, "Installer: DIF_ADDPROPERTYPAGE_ADVANCED FORMCO.dll,FormCoInstaller -> NO_ERROR\n"));
  // The typing reached the field through the keyboard, and the page told the sheet.
  EXPECT_TRUE(Has(run.out, "> set 100 jumbo frames\nButtons: OK | Cancel | Apply\nForm:\n"
                           "  100  Edit  \"jumbo frames\"\n"))
      << run.out;
  // Only the control that changed is printed after an action, which is why the text typed before
  // does not show again.
  EXPECT_TRUE(Has(run.out, "> check 101\nForm:\n  101  Button  \"Checked\"  check box, checked\n")) << run.out;
  // The saved text carries both the typed words and the check box's state, so both had reached the
  // page by the time it saved. Apply is disabled again because nothing is left to save.
  EXPECT_TRUE(Has(run.out, "> apply\nButtons: OK | Cancel | Apply (disabled)\nForm:\n"
                           "  102  Static  \"Saved: jumbo frames (checked)\"\n"
                           "Message box \"Form\": \"Save jumbo frames?\" answered Yes\n"))
      << run.out;
}

TEST_F(FormMachine, ABoxNobodyAnsweredTakesItsDefaultAndEndsTheRun) {
  // No answer is given before apply, and 'show' follows only to prove that the run ends there.
  Outcome run = OnTheAdapter("'tab Form' 'set 100 x' apply show");
  EXPECT_EQ(run.exitCode, 3);
  // The box does not hang the run: it takes its default button, No, and the output says that this
  // was not the user's choice.
  EXPECT_TRUE(Has(run.out, "Message box \"Form\": \"Save x?\" answered No (its default button: no answer was given)\n"))
      << run.out;
  // An unanswered box counts as an action that could not be done, hence exit code 3, although
  // apply itself was allowed to start.
  EXPECT_TRUE(Has(run.err, "qorhost: apply: 1 message box(es) came that no answer was given for")) << run.err;
  EXPECT_FALSE(Has(run.out, "> show")) << run.out;
}

}  // namespace
