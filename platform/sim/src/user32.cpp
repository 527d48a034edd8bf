#include <sim/user32.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

#include "base/process.h"
#include "user32/classes.h"
#include "user32/cursors.h"
#include "user32/message_box.h"
#include "user32/queue.h"
#include "user32/state.h"

namespace sim::user32 {
namespace {

namespace wm = winplat::user32;

ShownBox FromCall(const wm::MessageBoxCall& call) {
  return ShownBox{call.owner, call.text, call.caption, call.style, call.answer, call.expected};
}

void SendKey(WORD virtualKey, WORD scan, DWORD flags) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = virtualKey;
  input.ki.wScan = scan;
  input.ki.dwFlags = flags;
  SendInput(1, &input, sizeof input);
}

// Played processes have ids of their own, apart from any real process's.
std::atomic<DWORD> nextProcessId{0x7F000000};

}  // namespace

void ExpectMessageBox(const std::wstring& text, const std::wstring& caption, UINT style, int answer) {
  if (!wm::IsAnswerOf(style, answer)) throw std::invalid_argument("the answer is no button of a box of that style");
  wm::ExpectBox(wm::ExpectedBox{text, caption, style, answer});
}

void AnswerNextMessageBox(int answer) { wm::ExpectBox(wm::ExpectedBox{L"", L"", 0, answer, true}); }

std::vector<ShownBox> MessageBoxes() {
  std::vector<ShownBox> boxes;
  for (const auto& call : wm::BoxesShown()) boxes.push_back(FromCall(call));
  return boxes;
}

size_t PendingMessageBoxes() { return wm::BoxesPending(); }

UnexpectedBoxHandler OnUnexpectedMessageBox(UnexpectedBoxHandler handler) {
  static std::mutex lock;
  static UnexpectedBoxHandler current;
  std::lock_guard guard(lock);
  UnexpectedBoxHandler previous = std::exchange(current, handler);
  if (handler)
    wm::OnUnexpectedBox([handler](const wm::MessageBoxCall& call) { handler(FromCall(call)); });
  else
    wm::OnUnexpectedBox(nullptr);
  return previous;
}

std::vector<UINT> Beeps() { return wm::Beeps(); }
std::vector<HCURSOR> CursorsSet() { return wm::CursorsSet(); }

void WhenIdle(std::function<void()> action) {
  wm::CurrentQueue();
  wm::PostTask(GetCurrentThreadId(), std::move(action));
}

void KeyDown(WORD virtualKey) { SendKey(virtualKey, 0, 0); }
void KeyUp(WORD virtualKey) { SendKey(virtualKey, 0, KEYEVENTF_KEYUP); }
void PressKey(WORD virtualKey) {
  KeyDown(virtualKey);
  KeyUp(virtualKey);
}

void TypeText(const std::wstring& text) {
  for (wchar_t c : text) {
    SendKey(0, static_cast<WORD>(c), KEYEVENTF_UNICODE);
    SendKey(0, static_cast<WORD>(c), KEYEVENTF_UNICODE | KEYEVENTF_KEYUP);
  }
}

size_t LiveWindows() { return wm::LiveWindows(); }
size_t LiveClasses() { return wm::LiveClasses(); }

}  // namespace sim::user32

#include "user32/hooks.h"
#include "user32/timers.h"

namespace sim::user32 {

size_t LiveTimers() { return winplat::user32::LiveTimers(); }
size_t LiveHooks() { return winplat::user32::LiveHooks(); }

struct OtherProcess::State {
  mutable std::mutex lock;
  std::condition_variable changed;
  DWORD processId = 0;
  DWORD threadId = 0;
  bool ready = false;
  bool hung = false;
  bool hanging = false;  // the hang has begun on the process's thread
  std::vector<Received> received;
  std::vector<std::wstring> classes;
  std::thread thread;

  // Runs work on the process's thread, which does it when it next waits for a message.
  void Run(std::function<void()> work) {
    bool done = false;
    winplat::user32::PostTask(threadId, [&] {
      work();
      std::lock_guard guard(lock);
      done = true;
      changed.notify_all();
    });
    std::unique_lock guard(lock);
    changed.wait(guard, [&] { return done; });
  }

  void Record(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    std::lock_guard guard(lock);
    received.push_back(Received{hwnd, message, wParam, lParam});
  }
};

namespace {

thread_local OtherProcess::State* playedProcess = nullptr;

LRESULT CALLBACK PlayedWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (playedProcess) playedProcess->Record(hwnd, message, wParam, lParam);
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void Pump(OtherProcess::State* state) {
  winplat::AdoptThreadId(winplat::AllocateThreadId());
  winplat::user32::PlayProcess(state->processId);
  winplat::user32::CurrentQueue();
  playedProcess = state;
  {
    std::lock_guard guard(state->lock);
    state->threadId = GetCurrentThreadId();
    state->ready = true;
    state->changed.notify_all();
  }
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace

OtherProcess::OtherProcess() : state_(std::make_shared<State>()) {
  state_->processId = nextProcessId.fetch_add(4);
  state_->thread = std::thread(Pump, state_.get());
  std::unique_lock guard(state_->lock);
  state_->changed.wait(guard, [&] { return state_->ready; });
}

OtherProcess::~OtherProcess() {
  Resume();
  DWORD thread = state_->threadId;
  state_->Run([&] {
    EnumThreadWindows(
        thread, [](HWND hwnd, LPARAM) { return DestroyWindow(hwnd); }, 0);
    for (const std::wstring& name : state_->classes) UnregisterClassW(name.c_str(), nullptr);
    PostQuitMessage(0);
  });
  state_->thread.join();
}

HWND OtherProcess::AddWindow(const std::wstring& className, const std::wstring& title, DWORD style) {
  HWND window = nullptr;
  state_->Run([&] {
    bool known = false;
    {
      std::lock_guard guard(state_->lock);
      for (const auto& name : state_->classes) known = known || name == className;
      if (!known) state_->classes.push_back(className);
    }
    if (!known) {
      WNDCLASSEXW description{};
      description.cbSize = sizeof description;
      description.lpfnWndProc = PlayedWindowProc;
      description.lpszClassName = className.c_str();
      RegisterClassExW(&description);
    }
    window = CreateWindowExW(0, className.c_str(), title.c_str(), style, 100, 100, 400, 300, nullptr, nullptr,
                             nullptr, nullptr);
  });
  return window;
}

void OtherProcess::RemoveWindow(HWND window) {
  state_->Run([&] { DestroyWindow(window); });
}

void OtherProcess::Hang() {
  State* state = state_.get();
  {
    std::lock_guard guard(state->lock);
    if (state->hung) return;
    state->hung = true;
    state->hanging = false;
  }
  winplat::user32::PostTask(state->threadId, [state] {
    std::unique_lock guard(state->lock);
    state->hanging = true;
    state->changed.notify_all();
    state->changed.wait(guard, [&] { return !state->hung; });
  });
  std::unique_lock guard(state->lock);
  state->changed.wait(guard, [&] { return state->hanging; });
}

void OtherProcess::Resume() {
  std::lock_guard guard(state_->lock);
  state_->hung = false;
  state_->changed.notify_all();
}

std::vector<OtherProcess::Received> OtherProcess::Messages() const {
  std::lock_guard guard(state_->lock);
  return state_->received;
}

DWORD OtherProcess::ProcessId() const { return state_->processId; }
DWORD OtherProcess::ThreadId() const { return state_->threadId; }

}  // namespace sim::user32
