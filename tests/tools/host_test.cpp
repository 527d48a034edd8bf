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

TEST(Host, ListAdaptersPrintsTheSampleMachinesAdapters) {
  Outcome run = Host("--list-adapters");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(run.err.empty()) << run.err;
  EXPECT_TRUE(Has(run.out, "Adapters in ROOT\\BramoxQOR2")) << run.out;
  EXPECT_TRUE(Has(run.out, "Name  ")) << run.out;
  struct Line {
    const char* name;
    const char* guid;
    const char* state;
  } lines[] = {
      {"Bramox(R) Ethernet Connection E-118 ", "{EF82C97D-E255-42F5-85CB-5FE5ABBF10CD}", "Connected"},
      {"Bramox(R) Converged Network Adapter N-2640 ", "{05DCD7D6-11C4-4846-A431-7645DD1A5ABD}", "Connected"},
      {"Bramox(R) Converged Network Adapter N-2640 #2 ", "{3551DE03-7CD8-424F-B099-51F44A6D7BE5}", "Not connected"},
      {"Bramox(R) Converged Network Adapter N-2640 #3 ", "{58F91FD7-BC4A-4D51-B607-336383D8E9CA}", "Connected"},
      {"Bramox(R) Converged Network Adapter N-2640 #4 ", "{A789279C-400F-4BB2-8C79-29F80CF190CB}", "Not connected"},
      {"Bramox(R) Server Adapter S-412 ", "{A412E5B8-62A6-4C1E-B9F6-F42500AB78C9}", "Connected"},
      {"Bramox(R) Server Adapter S-412 #2 ", "{3486D5C3-C568-42CE-B78E-BB5AA6050C01}", "Connected"},
  };
  for (const Line& line : lines) {
    size_t at = run.out.find(std::string("\n") + line.name);
    ASSERT_NE(at, std::string::npos) << line.name << "\n" << run.out;
    std::string row = run.out.substr(at + 1, run.out.find('\n', at + 1) - at - 1);
    EXPECT_TRUE(Has(row, line.guid)) << row;
    EXPECT_TRUE(Has(row, std::string("  ") + line.state + "  ")) << row;
  }
  EXPECT_TRUE(Has(run.out, "\n7 adapters\n")) << run.out;
}

TEST(Host, AnswersQueriesFromItsArgumentsAndFromStandardInput) {
  Outcome run = Host("'SELECT Name, Caption FROM Sulan_TeamOfAdapters'");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Has(run.out, "> SELECT Name, Caption FROM Sulan_TeamOfAdapters\n")) << run.out;
  EXPECT_TRUE(Has(run.out, "{4475828A-7BBE-4AA0-AB46-86328C6D7579}  TEAM: Production")) << run.out;
  EXPECT_TRUE(Has(run.out, "1 instance\n")) << run.out;

  run = Host("", "SELECT VLANName, VLANNumber FROM Sulan_VLAN\n\nSELECT * FROM Sulan_NetService\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Has(run.out, "Management  20")) << run.out;
  EXPECT_TRUE(Has(run.out, "Storage     100")) << run.out;
  EXPECT_TRUE(Has(run.out, "27.1.0.12")) << run.out;
}

TEST(Host, ReportsWhatFails) {
  Outcome run = Host("'SELECT * FROM Sulan_NoSuchClass' 'SELECT Name FROM Sulan_TeamOfAdapters'");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(Has(run.err, "SELECT * FROM Sulan_NoSuchClass: failed with 0x80041010 (no such class)")) << run.err;
  EXPECT_TRUE(Has(run.out, "TEAM") || Has(run.out, "{4475828A")) << "the next query still runs\n" << run.out;

  run = Host("--machine /nonexistent/machine --list-adapters");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(Has(run.err, "/nonexistent/machine/registry.reg: no such file")) << run.err;

  run = Host("--bogus");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(Has(run.err, "usage: qorhost")) << run.err;
}

}  // namespace
