#include "setupapi/installer_journal.h"

#include <mutex>

#include "base/world.h"

namespace winplat::setupapi {
namespace {

struct Journal {
  std::mutex lock;
  std::vector<InstallerCall> calls;
  std::vector<RebootPrompt> prompts;
  bool acceptReboot = false;
};

Journal& TheJournal() {
  static Journal* journal = new Journal;  // lives for the whole process
  return *journal;
}

const ResetHook resetJournal(ResetRank::Setup, [] {
  Journal& journal = TheJournal();
  std::lock_guard guard(journal.lock);
  journal.calls.clear();
  journal.prompts.clear();
  journal.acceptReboot = false;
});

}  // namespace

void RecordInstallerCall(InstallerCall call) {
  Journal& journal = TheJournal();
  std::lock_guard guard(journal.lock);
  journal.calls.push_back(std::move(call));
}

std::vector<InstallerCall> InstallerCalls() {
  Journal& journal = TheJournal();
  std::lock_guard guard(journal.lock);
  return journal.calls;
}

void ClearInstallerCalls() {
  Journal& journal = TheJournal();
  std::lock_guard guard(journal.lock);
  journal.calls.clear();
}

void RecordRebootPrompt(RebootPrompt prompt) {
  Journal& journal = TheJournal();
  std::lock_guard guard(journal.lock);
  journal.prompts.push_back(prompt);
}

std::vector<RebootPrompt> RebootPrompts() {
  Journal& journal = TheJournal();
  std::lock_guard guard(journal.lock);
  return journal.prompts;
}

void SetRebootAnswer(bool accept) {
  Journal& journal = TheJournal();
  std::lock_guard guard(journal.lock);
  journal.acceptReboot = accept;
}

bool RebootAnswer() {
  Journal& journal = TheJournal();
  std::lock_guard guard(journal.lock);
  return journal.acceptReboot;
}

}  // namespace winplat::setupapi
