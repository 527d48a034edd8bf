#include "wbem/journal.h"

#include <mutex>

#include "base/faults.h"
#include "base/text.h"

namespace winplat::wbem {
namespace {

struct JournalState {
  std::mutex lock;
  std::vector<JournalEntry> entries;
};

JournalState& State() {
  static JournalState* state = new JournalState;  // lives for the whole process
  return *state;
}

}  // namespace

void Record(JournalEntry entry) {
  entry.threadId = GetCurrentThreadId();
  JournalState& s = State();
  std::lock_guard guard(s.lock);
  s.entries.push_back(std::move(entry));
}

std::vector<JournalEntry> JournalEntries() {
  JournalState& s = State();
  std::lock_guard guard(s.lock);
  return s.entries;
}

void ClearJournal() {
  JournalState& s = State();
  std::lock_guard guard(s.lock);
  s.entries.clear();
}

std::string FailureName(std::wstring_view operation, std::wstring_view detail) {
  std::wstring name(operation);
  if (!detail.empty()) name += L" " + text::ToUpper(detail);
  return text::WideToUtf8(name);
}

std::optional<HRESULT> ArmedFailure(std::wstring_view operation, std::wstring_view detail) {
  std::optional<long long> fault;
  if (!detail.empty()) fault = faults::Take(FailureName(operation, detail));
  auto general = faults::Take(FailureName(operation));
  if (!fault) fault = general;
  if (!fault) return std::nullopt;
  return static_cast<HRESULT>(*fault);
}

}  // namespace winplat::wbem
