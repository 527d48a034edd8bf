#pragma once
// COM in the single-threaded apartment for the life of a stack object, for provider
// work on a page's or handler's thread.
#include <windows.h>

class TAVOCOMInit {
 public:
  TAVOCOMInit();
  virtual ~TAVOCOMInit();
  TAVOCOMInit(const TAVOCOMInit&) = delete;
  TAVOCOMInit& operator=(const TAVOCOMInit&) = delete;

  bool m_bInitialized = false;
};
