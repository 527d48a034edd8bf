#pragma once
// COM in the apartment model on the calling thread for the life of a stack object, put
// around provider work by the pages and the handlers. A thread that already runs COM in
// another model keeps it, and is left as it was.
#include <windows.h>

class TAVOCOMInit {
 public:
  TAVOCOMInit();
  // Uninitialises only what the constructor initialised.
  virtual ~TAVOCOMInit();
  TAVOCOMInit(const TAVOCOMInit&) = delete;
  TAVOCOMInit& operator=(const TAVOCOMInit&) = delete;

  // COM is usable on the thread through this object: it initialised COM, or found the
  // apartment model already there (S_FALSE).
  bool IsInitialised() const { return m_bInitialised; }

 private:
  bool m_bInitialised;
};
