#include "postprocessing.h"

#include <memory>

#include "qor2tavoentry.h"

// Leaves the sheet as it is; answers so until the post-processing is built.
DWORD WINAPI BringTaVoToForeground(LPVOID pDeviceSetCopy) {
  std::unique_ptr<CDeviceSetCopy> pDevice(static_cast<CDeviceSetCopy*>(pDeviceSetCopy));
  return 0;
}
