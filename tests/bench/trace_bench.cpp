// A traced call (its ENTRY and EXIT lines written and flushed at level 1) against the
// floor: the same bytes written and flushed with plain stdio. Prints the ratio of the
// two medians; the traced call should stay within 1.5 times the floor.
#include <benchmark/benchmark.h>
#include <sim/files.h>
#include <sim/registry.h>
#include <sim/sim.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "qordebug.h"

namespace {

constexpr wchar_t kProductKey[] = L"HKLM\\SOFTWARE\\BRAMOX\\NETWORK_SERVICES\\QOR2";
constexpr wchar_t kFolder[] = L"C:\\Program Files\\Bramox\\QOR2";
constexpr wchar_t kLogPath[] = L"C:\\Program Files\\Bramox\\QOR2\\Gui_TAVO.txt";
constexpr double kLimit = 1.5;

void TracedCall() { CQorFunctionTrace cTrace(L"CBenchmark::TracedCall"); }

// Truncates the module log, so every run starts from an empty file.
void ConfigureModuleLog() { gTAVODebug.Configure(L"TAVO", 5, L"Gui_TAVO.txt", 260, 1, 0, 0, nullptr); }

// The two lines one traced call writes, as they are stored.
std::vector<std::string> SampleLines() {
  ConfigureModuleLog();
  TracedCall();
  std::string sBytes = sim::files::ReadBytes(kLogPath);
  size_t nSplit = sBytes.find("\r\n") + 2;
  return {sBytes.substr(0, nSplit), sBytes.substr(nSplit)};
}

void BM_TracedCall(benchmark::State& state) {
  ConfigureModuleLog();
  for (auto _ : state) TracedCall();
}

void BM_StdioFloor(benchmark::State& state) {
  static const std::vector<std::string> vLines = SampleLines();
  std::FILE* pFile = std::fopen((sim::files::Root() / "floor.txt").c_str(), "wb");
  if (!pFile) {
    state.SkipWithError("cannot open the floor's file");
    return;
  }
  for (auto _ : state) {
    for (const std::string& sLine : vLines) {
      std::fwrite(sLine.data(), 1, sLine.size(), pFile);
      std::fflush(pFile);
    }
  }
  std::fclose(pFile);
}

// Many short repetitions, run in random order (see main), so that a change in the
// machine's load falls on both measurements alike instead of on one of them.
BENCHMARK(BM_StdioFloor)->Repetitions(20)->MinTime(0.25)->ReportAggregatesOnly(true);
BENCHMARK(BM_TracedCall)->Repetitions(20)->MinTime(0.25)->ReportAggregatesOnly(true);

class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& vRuns) override {
    for (const Run& run : vRuns)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        m_mMedians[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(vRuns);
  }
  std::map<std::string, double> m_mMedians;
};

}  // namespace

int main(int argc, char** argv) {
  // Interleaved unless the command line says otherwise: a later flag wins.
  std::vector<char*> vArgs(argv, argv + argc);
  char szInterleave[] = "--benchmark_enable_random_interleaving=true";
  vArgs.insert(vArgs.begin() + 1, szInterleave);
  int nArgs = static_cast<int>(vArgs.size());
  benchmark::Initialize(&nArgs, vArgs.data());
  if (benchmark::ReportUnrecognizedArguments(nArgs, vArgs.data())) return 1;
  sim::Reset();
  sim::registry::SetString(kProductKey, L"InstalledDir", kFolder);
  std::filesystem::create_directories(sim::files::HostPath(kFolder));

  MedianReporter cReporter;
  benchmark::RunSpecifiedBenchmarks(&cReporter);
  benchmark::Shutdown();
  auto floor = cReporter.m_mMedians.find("BM_StdioFloor");
  auto traced = cReporter.m_mMedians.find("BM_TracedCall");
  if (floor == cReporter.m_mMedians.end() || traced == cReporter.m_mMedians.end()) return 0;
  double dRatio = traced->second / floor->second;
  std::printf("traced call / stdio floor: %.2f (limit %.2f)%s\n", dRatio, kLimit, dRatio > kLimit ? " EXCEEDED" : "");
  return 0;
}
