// qorhost: loads a machine folder into the stand-in platform and answers WQL queries
// against the maker's provider, as a user inspects a machine, or opens a device's
// property sheet as Device Manager does and plays a user's actions on it.
#include <sim/sim.h>
#include <unistd.h>
#include <windows.h>

#include <fstream>
#include <iostream>

#include "actions.h"
#include "commands.h"
#include "device_session.h"
#include "devices.h"
#include "machine.h"
#include "options.h"
#include "text.h"
#include "wmi_session.h"

namespace {

constexpr int kCommandFailed = 1;
constexpr int kCannotStart = 2;
constexpr int kActionRefused = 3;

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

// The command line's actions, then the script's; false, with the reason, when one is
// no action or the script cannot be read.
bool ReadActions(const qorhost::Options& options, std::vector<qorhost::Action>& actions) {
  std::string error;
  for (const std::wstring& line : options.actions) {
    std::optional<qorhost::Action> action = qorhost::ParseAction(line, error);
    if (!action) {
      std::cerr << "qorhost: " << error << '\n';
      return false;
    }
    actions.push_back(std::move(*action));
  }
  if (!options.script) return true;
  std::ifstream in(*options.script);
  if (!in) {
    std::cerr << "qorhost: " << options.script->string() << ": cannot be read\n";
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::wstring text = qorhost::Wide(line);
    if (qorhost::IsCommentOrBlank(text)) continue;
    std::optional<qorhost::Action> action = qorhost::ParseAction(text, error);
    if (!action) {
      std::cerr << "qorhost: " << options.script->string() << ":" << number << ": " << error << '\n';
      return false;
    }
    actions.push_back(std::move(*action));
  }
  return true;
}

// Actions typed at the prompt: a refused one is told and the prompt goes on.
bool RunPrompt(qorhost::DeviceSession& session) {
  bool ok = true;
  bool terminal = isatty(STDIN_FILENO);
  std::string line;
  while ((terminal && std::cerr << "qorhost> " << std::flush, std::getline(std::cin, line))) {
    std::wstring text = qorhost::Wide(line);
    if (qorhost::IsCommentOrBlank(text)) continue;
    std::string error;
    std::optional<qorhost::Action> action = qorhost::ParseAction(text, error);
    if (!action) std::cerr << "qorhost: " << error << '\n';
    ok = action && session.Run(*action) && ok;
  }
  return ok;
}

int RunDevice(const qorhost::Options& options, qorhost::WmiSession& wmi) {
  std::vector<qorhost::Action> actions;
  if (!ReadActions(options, actions)) return kCannotStart;
  std::string error;
  std::optional<qorhost::Device> device = qorhost::FindDevice(wmi, *options.device, error);
  if (!device) {
    std::cerr << "qorhost: " << error << '\n';
    return kCannotStart;
  }
  qorhost::DeviceSession session(wmi, *device, std::cout, std::cerr);
  if (!session.Open()) return kCannotStart;
  if (session.Refused()) return kActionRefused;
  if (actions.empty() && !options.script) {
    bool ok = RunPrompt(session);
    return session.End() && ok ? 0 : kActionRefused;
  }
  for (const qorhost::Action& action : actions)
    if (!session.Run(action)) return kActionRefused;
  return session.End() ? 0 : kActionRefused;
}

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
  if (options.device) return RunDevice(options, session);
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
