// The host program as a user runs it on the bundled sample machine.
#include <gtest/gtest.h>

#include <string>

#include "program_run.h"

namespace {

using tooltest::Has;
using tooltest::Outcome;

Outcome Host(const std::string& arguments, const std::string& input = "") {
  return tooltest::Run(QORHOST_PROGRAM, arguments, input);
}

// What a line of the output holds, from the first line that begins with `start`.
std::string LineOf(const std::string& text, const std::string& start) {
  size_t at = ("\n" + text).find("\n" + start);
  if (at == std::string::npos) return "";
  return text.substr(at, text.find('\n', at) - at);
}

TEST(Host, ListAdaptersFitsEightyColumnsWithTheConnectionNames) {
  Outcome run = Host("--list-adapters");
  ASSERT_EQ(run.exitCode, 0) << run.err;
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
  for (const char* row : kRows) EXPECT_TRUE(Has(run.out, std::string("\n") + row + "\n")) << row << "\n" << run.out;
  size_t start = 0;
  for (size_t end = run.out.find('\n'); end != std::string::npos; start = end + 1, end = run.out.find('\n', start))
    EXPECT_LE(end - start, 79u) << run.out.substr(start, end - start);

  run = Host("--list-adapters --wide");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Has(LineOf(run.out, "Bramox(R) Converged Network Adapter N-2640 #3"),
                  "Ethernet 4  {58F91FD7-BC4A-4D51-B607-336383D8E9CA}  0000:3B:00  1     2          Connected"))
      << run.out;
}

TEST(Host, StandardOutputHoldsOnlyTheResultsInTheSelectListsOrder) {
  Outcome run = Host("'SELECT Name, PortNumber, SpeedString FROM Sulan_PhysicalEthernetAdapter WHERE PortNumber = 1'"
                     " 'SELECT * FROM Sulan_VLAN WHERE VLANNumber = 7' 'SELECT SpeedString, Name FROM "
                     "Sulan_PhysicalEthernetAdapter WHERE DeviceID = \"{A412E5B8-62A6-4C1E-B9F6-F42500AB78C9}\"'");
  ASSERT_EQ(run.exitCode, 0) << run.err;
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
  EXPECT_TRUE(Has(run.err, "> SELECT * FROM Sulan_VLAN WHERE VLANNumber = 7\n0 instances\n")) << run.err;
  EXPECT_TRUE(Has(run.err, "3 instances\n")) << run.err;

  run = Host("", "SELECT VLANName, VLANNumber FROM Sulan_VLAN\n\nSELECT * FROM Sulan_NetService\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Has(run.out, "Management  20")) << run.out;
  EXPECT_TRUE(Has(run.out, "Storage     100")) << run.out;
  EXPECT_TRUE(Has(run.out, "27.1.0.12")) << run.out;
  EXPECT_FALSE(Has(run.out, "> ")) << run.out;
}

TEST(Host, ErrorsNameWhatIsWrongAndTheExitCodeSaysWhichKind) {
  tooltest::Scratch empty("qorhost-empty-machine");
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
    EXPECT_TRUE(Has(run.err, c.error)) << c.what << "\n" << run.err;
  }
  Outcome run = Host("'SELECT * FROM Sulan_NoSuchClass' 'SELECT Name FROM Sulan_TeamOfAdapters'");
  EXPECT_TRUE(Has(run.out, "{4475828A")) << "the next query still runs\n" << run.out;
}

TEST(Host, HelpListsTheOptionsAndTheExitCodes) {
  Outcome run = Host("--help");
  EXPECT_EQ(run.exitCode, 0);
  for (const char* part : {"--machine DIR", "--list-adapters", "--wide", "0 when everything succeeded",
                           "1 when a query failed", "2 when the host\ncannot start"})
    EXPECT_TRUE(Has(run.out, part)) << part << "\n" << run.out;
}

TEST(Host, TheSampleMachineRegistersItsProvider) {
  Outcome run = Host("'SELECT Name, HostingModel FROM __Win32Provider' 'SELECT * FROM __MethodProviderRegistration'");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Has(run.out, "BramoxQOR2Provider  LocalSystemHost")) << run.out;
  EXPECT_TRUE(Has(run.out, "__Win32Provider.Name=\"BramoxQOR2Provider\"")) << run.out;
}

}  // namespace
