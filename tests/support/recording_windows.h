#pragma once
// What the tests of windows share: a window class whose windows record every
// message they get and answer what a test tells them, windows destroyed with the
// scope, and pumping the calling thread's queue.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace wintest {

struct Recorded {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// The test's window class: its windows log what they get (from any thread) and pass
// it to DefWindowProcW unless the test set an answer for that message.
class RecordingClass {
 public:
  using Reply = std::function<LRESULT(HWND, WPARAM, LPARAM)>;

  explicit RecordingClass(const wchar_t* name = L"TestRecorder", int windowExtra = 0) : name_(name) {
    current() = this;
    WNDCLASSEXW description{};
    description.cbSize = sizeof description;
    description.lpfnWndProc = Proc;
    description.cbWndExtra = windowExtra;
    description.lpszClassName = name;
    atom_ = RegisterClassExW(&description);
  }
  ~RecordingClass() {
    UnregisterClassW(name_, nullptr);
    current() = nullptr;
  }
  RecordingClass(const RecordingClass&) = delete;
  RecordingClass& operator=(const RecordingClass&) = delete;

  ATOM atom() const { return atom_; }
  const wchar_t* name() const { return name_; }

  HWND Create(DWORD style = WS_OVERLAPPEDWINDOW, HWND parent = nullptr, int id = 0, const wchar_t* title = L"",
              RECT place = {10, 20, 210, 170}, DWORD exStyle = 0) {
    return CreateWindowExW(exStyle, name_, title, style, place.left, place.top, place.right - place.left,
                           place.bottom - place.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           nullptr, nullptr);
  }

  void Answer(UINT message, Reply answer) {
    std::lock_guard guard(lock_);
    answers_[message] = std::move(answer);
  }

  std::vector<Recorded> Log() const {
    std::lock_guard guard(lock_);
    return log_;
  }
  void ClearLog() {
    std::lock_guard guard(lock_);
    log_.clear();
  }
  // The messages one window got, in order; `only` keeps just those listed.
  std::vector<UINT> MessagesOf(HWND hwnd, std::vector<UINT> only = {}) const {
    std::vector<UINT> out;
    for (const Recorded& r : Log())
      if (r.hwnd == hwnd && (only.empty() || std::find(only.begin(), only.end(), r.message) != only.end()))
        out.push_back(r.message);
    return out;
  }
  // Which windows got one message, in order.
  std::vector<HWND> WindowsGetting(UINT message) const {
    std::vector<HWND> out;
    for (const Recorded& r : Log())
      if (r.message == message) out.push_back(r.hwnd);
    return out;
  }

 private:
  static RecordingClass*& current() {
    static RecordingClass* instance = nullptr;
    return instance;
  }

  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    RecordingClass* self = current();
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    Reply answer;
    {
      std::lock_guard guard(self->lock_);
      self->log_.push_back(Recorded{hwnd, message, wParam, lParam});
      auto it = self->answers_.find(message);
      if (it != self->answers_.end()) answer = it->second;
    }
    return answer ? answer(hwnd, wParam, lParam) : DefWindowProcW(hwnd, message, wParam, lParam);
  }

  const wchar_t* name_;
  ATOM atom_ = 0;
  mutable std::mutex lock_;
  std::vector<Recorded> log_;
  std::map<UINT, Reply> answers_;
};

// A window destroyed when the scope ends, if it still exists.
class OwnedWindow {
 public:
  explicit OwnedWindow(HWND hwnd = nullptr) : hwnd_(hwnd) {}
  ~OwnedWindow() {
    if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
  }
  OwnedWindow(const OwnedWindow&) = delete;
  OwnedWindow& operator=(const OwnedWindow&) = delete;
  HWND get() const { return hwnd_; }
  operator HWND() const { return hwnd_; }

 private:
  HWND hwnd_;
};

// Takes and dispatches every message the calling thread has now.
inline void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace wintest
