#include "setupapi/property_sheet.h"

namespace winplat::setupapi {

void ShowDeviceSheet(HDEVINFO, PSP_DEVINFO_DATA, const DeviceSheet&) {}

}  // namespace winplat::setupapi
