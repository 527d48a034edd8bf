#include "tavocominit.h"

#include <objbase.h>

TAVOCOMInit::TAVOCOMInit() : m_bInitialised(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}

TAVOCOMInit::~TAVOCOMInit() {
  if (m_bInitialised) CoUninitialize();
  m_bInitialised = false;
}
