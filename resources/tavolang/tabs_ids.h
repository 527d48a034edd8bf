// Ids of the module's own tabs in the language library: their dialogs and titles.
#pragma once

// Dialogs of the tabs.
#define IDD_ADVANCED_PAGE 101
#define IDD_LINK_PAGE 118
#define IDD_TEAMING_PAGE 121
#define IDD_POWERMGMT_PAGE 1415
#define IDD_POWERMGMT_NPAR_PAGE 1416
#define IDD_DATACENTER_PAGE 1722

// The text each dialog shows until its tab is built.
#define IDC_PAGE_TEXT 1000

// Titles of the tabs.
#define IDS_ADVANCED_TITLE 9
#define IDS_LINK_TITLE 12
#define IDS_POWERMGMT_TITLE 308
#define IDS_DATACENTER_TITLE 1607
