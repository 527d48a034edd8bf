#pragma once
// Small helpers of the sync conformance tests.
#include <gtest/gtest.h>
#include <sim/sync.h>
#include <windows.h>

#include <chrono>
#include <future>
#include <thread>

namespace synctest {

// Closes a handle when the test leaves its scope.
class Handle {
 public:
  explicit Handle(HANDLE handle = nullptr) : handle_(handle) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }
  void Close() {
    if (handle_) CloseHandle(handle_);
    handle_ = nullptr;
  }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  HANDLE handle_;
};

// Blocks until `count` threads wait on the object, so a test acts on waiters in place.
inline void AwaitWaiters(HANDLE object, size_t count) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (sim::sync::Waiters(object) < count) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "waiters never arrived";
    std::this_thread::yield();
  }
}

// A thread of this process that takes a mutex and keeps it until told to end,
// releasing it first or not (which abandons it).
class MutexOwner {
 public:
  explicit MutexOwner(HANDLE mutex)
      : thread_([this, mutex] {
          taken_.set_value(WaitForSingleObject(mutex, INFINITE));
          if (end_.get_future().get()) ReleaseMutex(mutex);
        }) {
    takeResult_ = taken_.get_future().get();
  }
  ~MutexOwner() {
    if (!ended_) Finish(true);
    if (thread_.joinable()) thread_.join();
  }
  DWORD takeResult() const { return takeResult_; }
  // Lets the thread end without waiting for it.
  void Finish(bool release) {
    ended_ = true;
    end_.set_value(release);
  }
  // Ends the thread and waits until it has gone.
  void End(bool release) {
    Finish(release);
    thread_.join();
  }

 private:
  std::promise<DWORD> taken_;
  std::promise<bool> end_;
  bool ended_ = false;
  DWORD takeResult_ = WAIT_FAILED;
  std::thread thread_;
};

}  // namespace synctest
