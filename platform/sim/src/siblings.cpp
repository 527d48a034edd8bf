#include <sim/files.h>
#include <sim/loader.h>
#include <sim/siblings.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>

#include "base/text.h"
#include "base/world.h"
#include "setupapi/recorded_list.h"

namespace sim::siblings {
namespace {

constexpr const wchar_t* kModuleKey = L"SOFTWARE\\BRAMOX\\Network_Services\\TAVO";

winplat::setupapi::RecordedList<Call>& TheCalls() {
  static auto* calls =
      new winplat::setupapi::RecordedList<Call>(winplat::ResetRank::Setup);  // lives for the whole process
  return *calls;
}

struct Scripts {
  std::mutex lock;
  std::map<std::string, Answer, std::less<>> answers;
};

Scripts& TheScripts() {
  static Scripts* scripts = new Scripts;
  return *scripts;
}

const winplat::ResetHook resetScripts(winplat::ResetRank::Setup, [] {
  std::lock_guard guard(TheScripts().lock);
  TheScripts().answers.clear();
});

}  // namespace

std::vector<Call> Calls() { return TheCalls().All(); }

std::vector<Call> CallsOf(std::string_view function) {
  std::vector<Call> calls;
  for (Call& call : Calls())
    if (call.function == function) calls.push_back(std::move(call));
  return calls;
}

void ClearCalls() { TheCalls().Clear(); }

void Script(const std::string& function, const Answer& answer) {
  std::lock_guard guard(TheScripts().lock);
  TheScripts().answers[function] = answer;
}

std::wstring InstallPath(const std::wstring& library) {
  wchar_t folder[MAX_PATH] = {};
  DWORD size = sizeof folder;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kModuleKey, L"InstallDir", RRF_RT_REG_SZ, nullptr, folder, &size) !=
      ERROR_SUCCESS)
    throw std::runtime_error("the machine has no InstallDir for the sibling libraries");
  std::wstring path = folder;
  if (!path.empty() && path.back() != L'\\') path += L'\\';
  return path + L"TAVO\\" + library + L".dll";
}

void Remove(const std::wstring& library) {
  std::error_code ec;
  std::filesystem::remove(files::HostPath(InstallPath(library)), ec);
  if (ec) throw std::runtime_error("cannot remove " + winplat::text::WideToUtf8(library) + ": " + ec.message());
}

void RemoveExport(const std::wstring& library, const std::string& function) {
  loader::HideExport(library + L".dll", function);
}

void Record(Call call) { TheCalls().Add(std::move(call)); }

std::optional<Answer> ScriptedAnswer(std::string_view function) {
  std::lock_guard guard(TheScripts().lock);
  auto it = TheScripts().answers.find(function);
  if (it == TheScripts().answers.end()) return std::nullopt;
  return it->second;
}

}  // namespace sim::siblings
