#include "user32/state.h"

#include <unordered_map>

#include "base/world.h"
#include "com/live_counts.h"

namespace winplat::user32 {
namespace {

// Handles are even numbers above the kernel's and the drawing objects' ranges, never
// reused, so a destroyed window's handle stays invalid.
constexpr ULONG_PTR kFirstHandle = 0x00100000;
constexpr ULONG_PTR kDesktop = 0x00010010;
constexpr LONG kScreenWidth = 1920;
constexpr LONG kScreenHeight = 1080;
// The desktop belongs to a thread of the system's own process, which always answers.
constexpr DWORD kSystemProcess = 4;
constexpr DWORD kSystemThread = 8;

struct Table {
  std::unordered_map<ULONG_PTR, WindowRef> windows;
  ULONG_PTR next = kFirstHandle;
  Window desktop;
};

Table& TableLocked() {
  static Table* table = [] {
    auto* t = new Table;  // lives for the whole process
    t->desktop.handle = reinterpret_cast<HWND>(kDesktop);
    t->desktop.processId = kSystemProcess;
    t->desktop.threadId = kSystemThread;
    t->desktop.style = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    t->desktop.window = t->desktop.client = RECT{0, 0, kScreenWidth, kScreenHeight};
    return t;
  }();
  return *table;
}

com::LiveCounter& Counter() {
  static com::LiveCounter* counter = new com::LiveCounter;
  return *counter;
}

thread_local DWORD playedProcess = 0;

const ResetHook resetWindows(ResetRank::Ui, [] {
  std::unordered_map<ULONG_PTR, WindowRef> dropped;
  {
    std::lock_guard guard(Lock());
    Table& table = TableLocked();
    Counter().Report();
    dropped.swap(table.windows);
    table.desktop.children.clear();
    Counter().Rebase();
  }
});

const LiveCount liveWindows("windows", [] { return Counter().Count(); });

}  // namespace

std::mutex& Lock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

Window* FindLocked(HWND handle) {
  Table& table = TableLocked();
  if (handle == table.desktop.handle) return &table.desktop;
  auto it = table.windows.find(reinterpret_cast<ULONG_PTR>(handle));
  return it == table.windows.end() ? nullptr : it->second.get();
}

WindowRef Find(HWND handle) {
  std::lock_guard guard(Lock());
  Table& table = TableLocked();
  auto it = table.windows.find(reinterpret_cast<ULONG_PTR>(handle));
  if (it != table.windows.end()) return it->second;
  // The desktop is never freed; the record outlives every reference.
  if (handle == table.desktop.handle) return WindowRef(WindowRef(), &table.desktop);
  return nullptr;
}

WindowRef FindOrFail(HWND handle) {
  WindowRef window = Find(handle);
  if (!window) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return window;
}

WindowRef InsertLocked(std::shared_ptr<Window> window) {
  Table& table = TableLocked();
  ULONG_PTR value = table.next;
  table.next += 2;
  window->handle = reinterpret_cast<HWND>(value);
  table.windows.emplace(value, window);
  if (window->processId == GetCurrentProcessId()) Counter().Add();
  return window;
}

void RemoveLocked(HWND handle, bool released) {
  Table& table = TableLocked();
  auto it = table.windows.find(reinterpret_cast<ULONG_PTR>(handle));
  if (it == table.windows.end()) return;
  if (released && it->second->processId == GetCurrentProcessId()) Counter().Remove();
  table.windows.erase(it);
}

std::vector<WindowRef> AllWindowsLocked() {
  std::vector<WindowRef> all;
  for (const auto& [value, window] : TableLocked().windows) all.push_back(window);
  return all;
}

HWND DesktopHandle() { return reinterpret_cast<HWND>(kDesktop); }

Window& DesktopLocked() { return TableLocked().desktop; }

DWORD CurrentProcess() { return playedProcess ? playedProcess : GetCurrentProcessId(); }

void PlayProcess(DWORD processId) { playedProcess = processId; }

bool IsTopLevelLocked(const Window& window) { return window.parent == DesktopHandle(); }

Window* TopLevelOfLocked(Window* window) {
  while (window && !IsDesktop(window->handle) && !IsTopLevelLocked(*window)) window = FindLocked(window->parent);
  return window && !IsDesktop(window->handle) ? window : nullptr;
}

bool IsDescendantLocked(HWND ancestor, HWND handle) {
  Window* window = FindLocked(handle);
  while (window && !IsDesktop(window->handle)) {
    if (window->parent == ancestor) return true;
    window = FindLocked(window->parent);
  }
  return false;
}

size_t LiveWindows() { return Counter().Count(); }

}  // namespace winplat::user32
