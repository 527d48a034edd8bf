// String ids of the co-installer entry's messages in the language library.
#pragma once

// The caption of the module's error messages.
#define IDS_ERROR_CAPTION 149
// An adapter the system keeps its paging file behind, or starts from, is not uninstalled.
#define IDS_REMOVAL_REFUSED 1744
