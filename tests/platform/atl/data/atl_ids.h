// Ids of the ATL tests' dialogs and controls.
#define IDD_SETTINGS 301
#define IDD_VALUE 302

#define IDC_VALUE_EDIT 1101
#define IDC_PROPERTIES 1102
#define IDC_LIST 1103

// The property-page tests' pages: a help pane takes the placeholder's place.
#define IDD_LINK_PAGE 311
#define IDD_POWER_PAGE 312
#define IDC_HELP_PLACEHOLDER 1111
