// qorhost: loads a machine folder into the stand-in platform and, for now, answers WQL
// queries against the maker's provider, as a user inspects a machine.
#include <sim/sim.h>
#include <windows.h>

#include <iostream>

#include "commands.h"
#include "machine.h"
#include "options.h"
#include "wmi_session.h"

namespace {

constexpr int kCommandFailed = 1;
constexpr int kCannotStart = 2;

// COM on the main thread, in the apartment model as Device Manager runs it.
struct ComApartment {
  ComApartment() : result(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComApartment() {
    if (SUCCEEDED(result)) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  HRESULT result;
};

int Run(const qorhost::Options& options) {
  std::string error;
  sim::Reset();
  if (!qorhost::LoadMachine(options.machine.value_or(qorhost::DefaultMachineFolder()), error)) {
    std::cerr << "qorhost: " << error << '\n';
    return kCannotStart;
  }
  ComApartment com;
  qorhost::WmiSession session;
  if (FAILED(com.result) || FAILED(session.Connect())) {
    std::cerr << "qorhost: cannot connect to the provider\n";
    return kCannotStart;
  }
  qorhost::Commands commands(session, std::cout, std::cerr);
  bool ok = true;
  for (const qorhost::Command& command : options.commands) ok = commands.Run(command) && ok;
  if (options.commands.empty()) ok = commands.RunLines(std::cin);
  return ok ? 0 : kCommandFailed;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto options = qorhost::ParseOptions(argc, argv, error);
  if (!options) {
    std::cerr << "qorhost: " << error << '\n' << qorhost::kUsage;
    return kCannotStart;
  }
  if (options->help) {
    std::cout << qorhost::kUsage;
    return 0;
  }
  int result = Run(*options);
  sim::Reset();
  return result;
}
