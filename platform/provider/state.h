#pragma once
// What the provider keeps beside the repository's instances: the open client sets with
// the writes they hold, the warnings tests scripted, and the settings whose applied
// change needs a restart. Everything here expects the caller to hold
// wbem::RepositoryLock().
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/text.h"
#include "wbem/value.h"

namespace winplat::provider {

// One warning record, as the methods answer it in their WarningMessages.
struct Warning {
  long long errorCode = 0;
  std::wstring messageText;
  long long messageType = 0;    // a message-box style
  long long messageAction = 0;  // 1 forbids the change
  long long reserved = 0;
  std::wstring reserved2;
};

struct ScriptedWarning {
  std::wstring method;
  std::wstring setting;  // empty: whatever the call concerns
  Warning warning;
};

// One property change of a stored instance, applied at once or held in a client set.
struct HeldWrite {
  std::wstring path;  // the instance's relative path
  std::wstring property;
  wbem::Value value;
  std::wstring setting;  // the setting's Caption; empty for other instances
};

struct ProviderState {
  long long nextClientSet = 1;
  std::map<long long, std::vector<HeldWrite>> openSets;
  std::vector<ScriptedWarning> scripted;
  std::set<std::wstring, text::LessNoCase> restartSettings;
};

ProviderState& State();

// The settings whose applied change needs a restart until a test says otherwise.
std::set<std::wstring, text::LessNoCase> DefaultRestartSettings();

}  // namespace winplat::provider
