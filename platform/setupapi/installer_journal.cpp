/*
 * Keeps process-wide lists of installer calls and reboot prompts, plus the scripted answer to
 * those prompts. Each list is built on first use and hooks itself into the world's reset. Readers
 * get copies, so later records do not change what they hold.
 */
#include "setupapi/installer_journal.h"

#include <atomic>

#include "setupapi/recorded_list.h"

namespace winplat::setupapi {
namespace {

RecordedList<InstallerCall>& Calls() {
  static auto* calls = new RecordedList<InstallerCall>(ResetRank::Setup);  // lives for the whole process
  return *calls;
}

RecordedList<RebootPrompt>& Prompts() {
  static auto* prompts = new RecordedList<RebootPrompt>(ResetRank::Setup);
  return *prompts;
}

std::atomic<bool> acceptReboot{false};

// The answer is no RecordedList, so it needs its own hook to fall back to no.
const ResetHook resetAnswer(ResetRank::Setup, [] { acceptReboot = false; });

}  // namespace

void RecordInstallerCall(InstallerCall call) { Calls().Add(std::move(call)); }
std::vector<InstallerCall> InstallerCalls() { return Calls().All(); }
void ClearInstallerCalls() { Calls().Clear(); }

void RecordRebootPrompt(RebootPrompt prompt) { Prompts().Add(prompt); }
std::vector<RebootPrompt> RebootPrompts() { return Prompts().All(); }

void SetRebootAnswer(bool accept) { acceptReboot = accept; }
bool RebootAnswer() { return acceptReboot; }

}  // namespace winplat::setupapi
