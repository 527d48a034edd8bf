// Scenarios: the host plays a script of a user's actions on a device's sheet of the
// sample machine, and what it prints is the stored transcript. QOR_UPDATE_TRANSCRIPTS=1
// in the environment writes the transcripts anew from the runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;

struct Scenario {
  const char* name;    // <name>.script, <name>.transcript
  const char* device;  // as --device names it
};

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

// The command, what went to standard output and to standard error, and the exit code.
std::string Transcript(const Scenario& scenario, const tooltest::Outcome& run) {
  return std::string("$ qorhost --device '") + scenario.device + "' --script " + scenario.name + ".script\n" +
         run.out + "--- standard error\n" + run.err + "--- exit code " + std::to_string(run.exitCode) + "\n";
}

class Scenarios : public testing::TestWithParam<Scenario> {};

TEST_P(Scenarios, TheHostPrintsTheStoredTranscript) {
  const Scenario& scenario = GetParam();
  fs::path folder = QOR_SCENARIOS_DIR;
  fs::path script = folder / (std::string(scenario.name) + ".script");
  fs::path stored = folder / (std::string(scenario.name) + ".transcript");
  tooltest::Outcome run =
      tooltest::Run(QORHOST_PROGRAM, std::string("--device '") + scenario.device + "' --script '" + script.string() + "'");
  std::string transcript = Transcript(scenario, run);
  if (const char* update = std::getenv("QOR_UPDATE_TRANSCRIPTS"); update && std::string(update) == "1")
    std::ofstream(stored, std::ios::binary | std::ios::trunc) << transcript;
  EXPECT_EQ(transcript, tooltest::ReadFile(stored)) << "stored in " << stored;
}

INSTANTIATE_TEST_SUITE_P(Host, Scenarios,
                         testing::Values(Scenario{"open_and_change_tabs", "Ethernet"},
                                         Scenario{"disable_and_enable", "Ethernet 6"},
                                         Scenario{"refused_action", "TEAM: Production"}),
                         [](const testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

}  // namespace
