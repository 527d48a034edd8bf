#include "sync/event.h"

#include "sync/object_names.h"

namespace winplat::sync {

bool Event::Acquire(DWORD) {
  if (!manualReset_) signaled_ = false;
  return false;
}

void Event::Set() {
  signaled_ = true;
  WakeWaiters();
}

void Event::Pulse() {
  Set();
  signaled_ = false;
}

}  // namespace winplat::sync

using namespace winplat;
using namespace winplat::sync;

namespace {

// Runs a state change on the event behind a handle opened with the right to change it.
template <class Change>
BOOL ChangeEvent(HANDLE hEvent, Change change) {
  std::shared_ptr<Event> event = ReferenceWithRights<Event>(hEvent, EVENT_MODIFY_STATE);
  if (!event) return FALSE;
  std::lock_guard guard(Lock());
  change(*event);
  return TRUE;
}

}  // namespace

HANDLE WINAPI CreateEventW(LPSECURITY_ATTRIBUTES /*lpEventAttributes*/, BOOL bManualReset, BOOL bInitialState,
                           LPCWSTR lpName) {
  return CreateObjectHandle("CreateEventW", lpName, "Event", EVENT_ALL_ACCESS, [&] {
    return std::make_shared<Event>(bManualReset != FALSE, bInitialState != FALSE);
  });
}

HANDLE WINAPI OpenEventW(DWORD dwDesiredAccess, BOOL /*bInheritHandle*/, LPCWSTR lpName) {
  return OpenObjectHandle("OpenEventW", lpName, "Event", dwDesiredAccess);
}

BOOL WINAPI SetEvent(HANDLE hEvent) {
  return ChangeEvent(hEvent, [](Event& e) { e.Set(); });
}

BOOL WINAPI ResetEvent(HANDLE hEvent) {
  return ChangeEvent(hEvent, [](Event& e) { e.Reset(); });
}

BOOL WINAPI PulseEvent(HANDLE hEvent) {
  return ChangeEvent(hEvent, [](Event& e) { e.Pulse(); });
}
