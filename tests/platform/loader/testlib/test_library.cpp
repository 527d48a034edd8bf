// A library that the loader's tests install into the machine's drives and load.
// It reports its notifications to the debugger output, which outlives the library.
#include <windows.h>

#include <string>

#define TESTLIB_EXPORT extern "C" __attribute__((visibility("default")))

TESTLIB_EXPORT BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  wchar_t path[MAX_PATH] = L"";
  GetModuleFileNameW(instance, path, MAX_PATH);
  std::wstring event = reason == DLL_PROCESS_ATTACH ? L"attach " : reason == DLL_PROCESS_DETACH ? L"detach " : L"other ";
  event += path;
  if (reserved) event += L" (process ending)";
  OutputDebugStringW(event.c_str());
  if (reason == DLL_PROCESS_ATTACH && GetEnvironmentVariableW(L"TESTLIB_REFUSE_ATTACH", nullptr, 0) != 0) return FALSE;
  return TRUE;
}

TESTLIB_EXPORT int TestLibraryAdd(int a, int b) { return a + b; }
