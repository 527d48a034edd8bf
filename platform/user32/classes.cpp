// RegisterClass(Ex)W, UnregisterClassW, GetClassInfo(Ex)W, GetClassNameW and the class
// longs, over one table of classes per process beside the system's.
#include "user32/classes.h"

#include <algorithm>
#include <map>

#include "base/last_error.h"
#include "base/text.h"
#include "base/world.h"
#include "com/live_counts.h"
#include "user32/state.h"

namespace winplat::user32 {
namespace {

// Registers window classes and looks them up in one registry guarded by Lock(). Both registration
// calls bring their input to a WNDCLASSEXW, which is copied into a shared record, given an atom
// and appended to a list. Lookups share one search and differ in the filter they pass: local,
// global or system. Windows refer to the same shared records, so GetClassNameW and the class longs
// start from the window and not from the lists. A reset drops the processes' classes but keeps the
// system's and the atoms.
struct Registry {
  std::vector<ClassRef> classes;  // the processes' classes, in registration order
  std::vector<ClassRef> system;   // kept across resets
  std::map<std::wstring, ATOM, text::LessNoCase> atoms;
  ATOM nextAtom = 0xC000;
};

// Made on first use and never deleted, so constructors of namespace-scope objects can register
// system classes whatever order they run in.
Registry& RegistryLocked() {
  static Registry* registry = new Registry;
  return *registry;
}

com::LiveCounter& Counter() {
  static com::LiveCounter* counter = new com::LiveCounter;
  return *counter;
}

const ResetHook resetClasses(ResetRank::Ui, [] {
  // Declared before the guard so that it is destroyed after it: the records are released once the
  // lock is free.
  std::vector<ClassRef> dropped;
  std::lock_guard guard(Lock());
  Counter().Report();
  dropped.swap(RegistryLocked().classes);
  Counter().Rebase();
});

const LiveCount liveClasses("window classes", [] { return Counter().Count(); });

// "#32770" and the like are the platform's numbered classes: their atom is the number.
ATOM AtomForLocked(const std::wstring& name) {
  Registry& registry = RegistryLocked();
  // "#32770" gives atom 32770 (0x8002). A lone "#", or one followed by anything but digits, is an
  // ordinary name and goes to the table.
  if (name.size() > 1 && name[0] == L'#' &&
      std::all_of(name.begin() + 1, name.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
    return static_cast<ATOM>(std::stoul(name.substr(1)));
  // An existing entry is left as it is, and the counter moves only for a new name: the first gets
  // 0xC000, the next 0xC001. Names that differ only in case share an atom.
  auto [it, added] = registry.atoms.emplace(name, registry.nextAtom);
  if (added) ++registry.nextAtom;
  return it->second;
}

bool Matches(const WindowClass& c, LPCWSTR name) {
  // Must come first: an atom passed in place of a name is a small number in a pointer, and
  // comparing it as text would read from that address.
  if (IS_INTRESOURCE(name)) return c.atom == LOWORD(reinterpret_cast<ULONG_PTR>(name));
  return text::EqualsNoCase(c.name, name);
}

// Searches from the newest registration back, so of two matching classes the later one wins. Null
// when nothing matches.
ClassRef FindInLocked(const std::vector<ClassRef>& list, LPCWSTR name, auto&& accept) {
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (Matches(**it, name) && accept(**it)) return *it;
  return nullptr;
}

// Process and module must both match, so two modules can each have a local class "Panel" without
// meeting.
ClassRef FindLocalLocked(LPCWSTR name, HINSTANCE instance, DWORD process) {
  return FindInLocked(RegistryLocked().classes, name, [&](const WindowClass& c) {
    return c.processId == process && c.instance == instance && !(c.style & CS_GLOBALCLASS);
  });
}

// The module is not compared: any module of the process finds a CS_GLOBALCLASS class.
ClassRef FindGlobalLocked(LPCWSTR name, DWORD process) {
  return FindInLocked(RegistryLocked().classes, name,
                      [&](const WindowClass& c) { return c.processId == process && (c.style & CS_GLOBALCLASS); });
}

ClassRef FindSystemLocked(LPCWSTR name) {
  return FindInLocked(RegistryLocked().system, name, [](const WindowClass&) { return true; });
}

// Names are copied, so the caller's strings may go afterwards. The class name must be a real
// string here, neither null nor an atom; Register checks that before calling.
std::shared_ptr<WindowClass> FromDescription(const WNDCLASSEXW& d) {
  auto c = std::make_shared<WindowClass>();
  c->name = d.lpszClassName;
  c->style = d.style;
  c->proc = d.lpfnWndProc;
  c->classExtra = d.cbClsExtra;
  c->windowExtra = d.cbWndExtra;
  c->instance = d.hInstance;
  c->icon = d.hIcon;
  c->smallIcon = d.hIconSm;
  c->cursor = d.hCursor;
  c->background = d.hbrBackground;
  // A menu given by resource number is not kept; the name then stays empty.
  if (d.lpszMenuName && !IS_INTRESOURCE(d.lpszMenuName)) c->menuName = d.lpszMenuName;
  c->extra.assign(static_cast<size_t>(std::max(0, d.cbClsExtra)), 0);
  return c;
}

// Taken by value because a null instance is replaced by the executable before the class is
// compared and stored.
ATOM Register(WNDCLASSEXW description) {
  if (!description.lpszClassName || IS_INTRESOURCE(description.lpszClassName) || description.cbClsExtra < 0 ||
      description.cbWndExtra < 0)
    return Fail<ATOM>(ERROR_INVALID_PARAMETER, 0);
  description.hInstance = InstanceOrExecutable(description.hInstance);
  DWORD process = CurrentProcess();
  std::lock_guard guard(Lock());
  // System classes are not part of this check: a process may reuse such a name, and
  // FindClassLocked then finds the process's class before the system's.
  if (FindLocalLocked(description.lpszClassName, description.hInstance, process) ||
      FindGlobalLocked(description.lpszClassName, process))
    return Fail<ATOM>(ERROR_CLASS_ALREADY_EXISTS, 0);
  std::shared_ptr<WindowClass> c = FromDescription(description);
  c->processId = process;
  c->atom = AtomForLocked(c->name);
  RegistryLocked().classes.push_back(c);
  // Counts only this process's own classes. UnregisterClassW tests the same condition, and the two
  // must stay in step or the count drifts.
  if (process == GetCurrentProcessId()) Counter().Add();
  return c->atom;
}

// Leaves cbSize alone. The class name handed back is the caller's own pointer, not a copy, and is
// valid only as long as the caller's string.
void Describe(const WindowClass& c, LPCWSTR askedName, WNDCLASSEXW& out) {
  out.style = c.style;
  out.lpfnWndProc = c.proc;
  out.cbClsExtra = c.classExtra;
  out.cbWndExtra = c.windowExtra;
  out.hInstance = c.system ? nullptr : c.instance;
  out.hIcon = c.icon;
  out.hCursor = c.cursor;
  out.hbrBackground = c.background;
  out.lpszMenuName = nullptr;
  out.lpszClassName = askedName;
  out.hIconSm = c.smallIcon;
}

// Under Lock(): the class of a window for the class longs.
WindowClass* ClassOfLocked(HWND handle) {
  Window* window = FindLocked(handle);
  // A bare pointer into the shared record: use it only while Lock() is held.
  return window ? window->windowClass.get() : nullptr;
}

}  // namespace

void RegisterSystemClass(const WNDCLASSEXW& description) {
  std::lock_guard guard(Lock());
  std::shared_ptr<WindowClass> c = FromDescription(description);
  c->system = true;
  c->style |= CS_GLOBALCLASS;
  c->atom = AtomForLocked(c->name);
  RegistryLocked().system.push_back(c);
}

ClassRef FindClassLocked(LPCWSTR name, HINSTANCE instance) {
  // Null would otherwise pass for atom 0.
  if (!name) return nullptr;
  DWORD process = CurrentProcess();
  if (ClassRef c = FindLocalLocked(name, instance, process)) return c;
  if (ClassRef c = FindGlobalLocked(name, process)) return c;
  return FindSystemLocked(name);
}

HINSTANCE InstanceOrExecutable(HINSTANCE instance) { return instance ? instance : GetModuleHandleW(nullptr); }

size_t LiveClasses() { return Counter().Count(); }

}  // namespace winplat::user32

using namespace winplat;
using namespace winplat::user32;

ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* lpWndClass) {
  if (!lpWndClass || lpWndClass->cbSize != sizeof(WNDCLASSEXW)) return Fail<ATOM>(ERROR_INVALID_PARAMETER, 0);
  if (FailedByTest("RegisterClassExW")) return 0;
  return Register(*lpWndClass);
}

ATOM WINAPI RegisterClassW(const WNDCLASSW* lpWndClass) {
  if (!lpWndClass) return Fail<ATOM>(ERROR_INVALID_PARAMETER, 0);
  if (FailedByTest("RegisterClassW")) return 0;
  // Filled by position in WNDCLASSEXW order; the last member is the small icon, which WNDCLASSW
  // does not have.
  WNDCLASSEXW ex{sizeof(WNDCLASSEXW),     lpWndClass->style,     lpWndClass->lpfnWndProc,
                 lpWndClass->cbClsExtra,  lpWndClass->cbWndExtra, lpWndClass->hInstance,
                 lpWndClass->hIcon,       lpWndClass->hCursor,    lpWndClass->hbrBackground,
                 lpWndClass->lpszMenuName, lpWndClass->lpszClassName, nullptr};
  return Register(ex);
}

BOOL WINAPI UnregisterClassW(LPCWSTR lpClassName, HINSTANCE hInstance) {
  if (FailedByTest("UnregisterClassW")) return FALSE;
  hInstance = InstanceOrExecutable(hInstance);
  DWORD process = CurrentProcess();
  // Outlives the guard below, so if this is the last reference, the record is released after
  // unlocking.
  ClassRef dropped;
  std::lock_guard guard(Lock());
  auto& classes = RegistryLocked().classes;
  // Finds local and global classes alike, but only those of the given module. System classes are
  // in the other list and so are reported as not existing.
  auto it = std::find_if(classes.begin(), classes.end(), [&](const ClassRef& c) {
    return c->processId == process && c->instance == hInstance && Matches(*c, lpClassName);
  });
  if (it == classes.end()) return Fail(ERROR_CLASS_DOES_NOT_EXIST, FALSE);
  // Compares records, not names, so windows of another class with the same name do not stand in
  // the way.
  for (const WindowRef& window : AllWindowsLocked())
    if (window->windowClass == *it) return Fail(ERROR_CLASS_HAS_WINDOWS, FALSE);
  dropped = *it;
  classes.erase(it);
  if (process == GetCurrentProcessId()) Counter().Remove();
  return TRUE;
}

BOOL WINAPI GetClassInfoExW(HINSTANCE hInstance, LPCWSTR lpszClass, LPWNDCLASSEXW lpwcx) {
  if (!lpwcx) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  DWORD process = CurrentProcess();
  std::lock_guard guard(Lock());
  // A null instance asks for the system's classes (and the global ones).
  ClassRef c = hInstance ? FindClassLocked(lpszClass, hInstance) : nullptr;
  if (!hInstance) {
    c = FindGlobalLocked(lpszClass, process);
    if (!c) c = FindSystemLocked(lpszClass);
  }
  if (!c) return Fail(ERROR_CLASS_DOES_NOT_EXIST, FALSE);
  Describe(*c, lpszClass, *lpwcx);
  // Success is reported as the class atom, which GetClassInfoW passes on.
  return c->atom;
}

BOOL WINAPI GetClassInfoW(HINSTANCE hInstance, LPCWSTR lpClassName, LPWNDCLASSW lpWndClass) {
  if (!lpWndClass) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  // Asks through a scratch structure, so the caller's is untouched on failure.
  WNDCLASSEXW ex{};
  ex.cbSize = sizeof ex;
  BOOL found = GetClassInfoExW(hInstance, lpClassName, &ex);
  if (!found) return FALSE;
  *lpWndClass = WNDCLASSW{ex.style,   ex.lpfnWndProc, ex.cbClsExtra,    ex.cbWndExtra,    ex.hInstance,
                          ex.hIcon,   ex.hCursor,     ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
  return found;
}

int WINAPI GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount) {
  // Copied under the lock; the caller's buffer is written only after it is released.
  std::wstring name;
  {
    std::lock_guard guard(Lock());
    WindowClass* c = ClassOfLocked(hWnd);
    if (!c) {
      if (IsDesktop(hWnd)) {
        name = L"#32769";
      } else {
        return Fail(ERROR_INVALID_WINDOW_HANDLE, 0);
      }
    } else {
      name = c->name;
    }
  }
  if (!lpClassName || nMaxCount <= 0) return Fail(ERROR_INSUFFICIENT_BUFFER, 0);
  // One place is kept for the terminator: "Button" with nMaxCount 4 gives "But" and returns 3.
  size_t count = std::min(name.size(), static_cast<size_t>(nMaxCount - 1));
  name.copy(lpClassName, count);
  lpClassName[count] = L'\0';
  return static_cast<int>(count);
}

ULONG_PTR WINAPI GetClassLongPtrW(HWND hWnd, int nIndex) {
  std::lock_guard guard(Lock());
  WindowClass* c = ClassOfLocked(hWnd);
  if (!c) return Fail<ULONG_PTR>(ERROR_INVALID_WINDOW_HANDLE, 0);
  if (nIndex >= 0) {
    // The whole value must fit: with 16 extra bytes and an 8-byte ULONG_PTR, index 8 is the last
    // one accepted.
    if (static_cast<size_t>(nIndex) + sizeof(ULONG_PTR) > c->extra.size()) return Fail<ULONG_PTR>(ERROR_INVALID_INDEX, 0);
    ULONG_PTR value = 0;
    // Copied byte by byte because the index need not be aligned for a ULONG_PTR.
    std::copy_n(c->extra.data() + nIndex, sizeof value, reinterpret_cast<BYTE*>(&value));
    return value;
  }
  switch (nIndex) {
    case GCL_STYLE: return c->style;
    case GCL_CBWNDEXTRA: return static_cast<ULONG_PTR>(c->windowExtra);
    case GCL_CBCLSEXTRA: return static_cast<ULONG_PTR>(c->classExtra);
    case GCW_ATOM: return c->atom;
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(c->proc);
    case GCLP_HMODULE: return reinterpret_cast<ULONG_PTR>(c->system ? nullptr : c->instance);
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(c->icon);
    case GCLP_HICONSM: return reinterpret_cast<ULONG_PTR>(c->smallIcon);
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(c->cursor);
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(c->background);
    case GCLP_MENUNAME: return 0;
    default: return Fail<ULONG_PTR>(ERROR_INVALID_INDEX, 0);
  }
}

// Keeps the low 32 bits, enough for the style, the sizes and the atom; a 64-bit pointer needs
// GetClassLongPtrW.
DWORD WINAPI GetClassLongW(HWND hWnd, int nIndex) { return static_cast<DWORD>(GetClassLongPtrW(hWnd, nIndex)); }
