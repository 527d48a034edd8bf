#pragma once
// The process handle table shared by every kind of kernel object of the stand-in.
#include <windows.h>

#include <memory>
#include <string_view>

namespace winplat {

class KernelObject {
 public:
  virtual ~KernelObject() = default;
  // Short name of the object's type, for diagnostics ("File", "Mutex", ...).
  virtual std::string_view Kind() const = 0;
  // Called under no lock when one handle to this object is closed.
  virtual void OnHandleClosed() {}
};

using ObjectRef = std::shared_ptr<KernelObject>;

// Enters the object into the table and returns a new handle to it.
HANDLE InsertHandle(ObjectRef object, ACCESS_MASK access = GENERIC_ALL);

// The object behind a handle, or null when the handle is not open.
ObjectRef ReferenceHandle(HANDLE handle);

template <class T>
std::shared_ptr<T> ReferenceHandleAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(ReferenceHandle(handle));
}

// The access the handle was opened with; 0 when the handle is not open.
ACCESS_MASK HandleAccess(HANDLE handle);

// Removes a handle from the table; false when it was not open.
bool RemoveHandle(HANDLE handle);

// Number of open handles, so tests can prove that every handle was closed.
size_t OpenHandleCount();

// Pseudo handles of the current process and thread.
inline HANDLE CurrentProcessPseudoHandle() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)); }
inline HANDLE CurrentThreadPseudoHandle() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2)); }

}  // namespace winplat
