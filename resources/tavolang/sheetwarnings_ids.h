// String ids of the language library: the hardware alarms of an adapter shown when its
// sheet opens. Their caption, when the adapter has no display name, is
// IDS_ERROR_CAPTION (entry_ids.h).
#pragma once

#define IDS_ALARM_OVERHEATED 1463
#define IDS_ALARM_THERMAL_WARNING 116
#define IDS_ALARM_UNSUPPORTED_MODULE 182
#define IDS_ALARM_FIRMWARE_RECOVERY 19
