// Resource ids of the sibling libraries' tab pages, each in its library's resources.
#pragma once

#define IDD_SIBLING_TEAM_SETTINGS 201  // TeamPane
#define IDD_SIBLING_VLANS 202          // VLANPane, an adapter's or a team's VLANs
#define IDD_SIBLING_VLAN_SETTINGS 203  // VLANPane, a VLAN device
#define IDD_SIBLING_BOOT_OPTIONS 204   // BootPane

// What every page shows: the name of what it is about, a line more, and a list.
#define IDC_SIBLING_NAME 1001
#define IDC_SIBLING_DETAIL 1002
#define IDC_SIBLING_LIST 1003
