// The library the loader's conformance cases load: it counts the process attachments
// its entry point sees, so the cases can tell a first load from a further reference.
#include <windows.h>

namespace {
LONG g_nProcessAttaches = 0;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD dwReason, LPVOID) {
  if (dwReason == DLL_PROCESS_ATTACH) ++g_nProcessAttaches;
  return TRUE;
}

extern "C" LONG ConformanceProcessAttaches() { return g_nProcessAttaches; }
