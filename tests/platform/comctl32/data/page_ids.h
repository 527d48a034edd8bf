// Ids of the property-sheet tests' page templates and strings.
#define IDD_GENERAL 401
#define IDD_ADVANCED 402
#define IDD_POWER 403

#define IDS_LINK_TITLE 410

#define IDC_PAGE_EDIT 1201
