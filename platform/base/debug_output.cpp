#include "base/debug_output.h"

#include <windows.h>

#include <mutex>

#include "base/text.h"
#include "base/world.h"

namespace winplat::debug {
namespace {

struct DebugState {
  std::mutex lock;
  std::vector<std::wstring> lines;
  bool debuggerPresent = false;
};

DebugState& State() {
  static DebugState* state = new DebugState;
  return *state;
}

const ResetHook resetDebug(ResetRank::Base, [] {
  DebugState& s = State();
  std::lock_guard guard(s.lock);
  s.lines.clear();
  s.debuggerPresent = false;
});

void Capture(std::wstring text) {
  DebugState& s = State();
  std::lock_guard guard(s.lock);
  s.lines.push_back(std::move(text));
}

}  // namespace

std::vector<std::wstring> Captured() {
  DebugState& s = State();
  std::lock_guard guard(s.lock);
  return s.lines;
}

void ClearCaptured() {
  DebugState& s = State();
  std::lock_guard guard(s.lock);
  s.lines.clear();
}

void SetDebuggerPresent(bool present) {
  DebugState& s = State();
  std::lock_guard guard(s.lock);
  s.debuggerPresent = present;
}

}  // namespace winplat::debug

void WINAPI OutputDebugStringW(LPCWSTR lpOutputString) {
  winplat::debug::Capture(lpOutputString ? lpOutputString : L"");
}

void WINAPI OutputDebugStringA(LPCSTR lpOutputString) {
  winplat::debug::Capture(winplat::text::Utf8ToWide(lpOutputString ? lpOutputString : ""));
}

BOOL WINAPI IsDebuggerPresent(void) {
  auto& s = winplat::debug::State();
  std::lock_guard guard(s.lock);
  return s.debuggerPresent ? TRUE : FALSE;
}
