#pragma once
// COM on the test's own thread, for the tests of every area that talks COM.
#include <objbase.h>

namespace qortest {

// COM in the given model on the calling thread for the life of the object.
struct ComThread {
  explicit ComThread(DWORD model = COINIT_APARTMENTTHREADED) : result(CoInitializeEx(nullptr, model)) {}
  ~ComThread() {
    if (SUCCEEDED(result)) CoUninitialize();
  }
  ComThread(const ComThread&) = delete;
  ComThread& operator=(const ComThread&) = delete;
  HRESULT result;
};

}  // namespace qortest
