// String ids of the messages and texts used while a device's sheet is built and shown.
#pragma once

// The branding library could not be loaded.
#define IDS_BRANDING_NOT_LOADED 3
// The device's NetCfgInstanceId could not be read.
#define IDS_DEVICE_ID_NOT_READ 6
// The adapter's state could not be read.
#define IDS_ADAPTER_STATUS_NOT_READ 21
// The adapter's capabilities could not be read.
#define IDS_ADAPTER_CAPABILITIES_NOT_READ 39
// A text of the title of a connection's status window.
#define IDS_CONNECTION_STATUS_TITLE 249
