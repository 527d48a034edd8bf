// String ids of the language library: the messages about an adapter's state.
#pragma once

#define IDS_RECOVERY_MODE_TEXT 133
#define IDS_RECOVERY_MODE_CAPTION 134
#define IDS_STATE_WARNING_CAPTION 135
#define IDS_STATE_WARNING_TEXT 138
#define IDS_SAFE_MODE_CAPTION 139
#define IDS_SAFE_MODE_TEXT 141
