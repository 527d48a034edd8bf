#pragma once
// Window classes: those a module registers (local to it unless CS_GLOBALCLASS) and the
// system's, which every process has and which survive sim::Reset().
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace winplat::user32 {

struct WindowClass {
  ATOM atom = 0;
  std::wstring name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int classExtra = 0;
  int windowExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON smallIcon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::wstring menuName;
  DWORD processId = 0;
  bool system = false;
  std::vector<BYTE> extra;
};

using ClassRef = std::shared_ptr<WindowClass>;

// Registers a class that every process has, as the platform's own controls are: a
// stand-in area calls it once, from a namespace-scope object's constructor.
void RegisterSystemClass(const WNDCLASSEXW& description);

// Under Lock(): the class CreateWindowExW finds for a name (or an atom) and a module,
// searched as the platform searches: the module's local classes, then global ones,
// then the system's. Null when none.
ClassRef FindClassLocked(LPCWSTR name, HINSTANCE instance);

// The module a null instance stands for: the process's executable.
HINSTANCE InstanceOrExecutable(HINSTANCE instance);

// Classes registered by this process and not unregistered.
size_t LiveClasses();

}  // namespace winplat::user32
