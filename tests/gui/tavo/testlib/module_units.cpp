// The module's code as it is, with the functions of its units that have no export
// reachable by the test program (units_test_api.h).
#include "devicekinds.h"
#include "qorexport.h"
#include "sheetwarnings.h"
#include "units_test_api.h"

namespace {

const tavotest::UnitsApi kUnits = {
    CheckForVirtualAdapter,
    IsThisAdapterDevice,
    IsDeviceGuiSupported,
    IsThisDeviceTeamed,
    GetParentKeyForVLAN,
    IsVlanPropertyPageToBeDisplayed,
    IsBootAgentSupported,
    CheckIfVLANTabBeCreated,
    ProcessGlobalWarnings,
    DoGlobalWarningsExist,
    ProcessAdapterWarnings,
};

}  // namespace

QOR_EXPORT_C const tavotest::UnitsApi* TestUnits() { return &kUnits; }
