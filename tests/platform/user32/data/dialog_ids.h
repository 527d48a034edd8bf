// Ids of the window manager tests' dialogs and controls.
#define IDD_PAGE 101
#define IDD_NESTED 102
#define IDD_BROKEN 103
#define IDD_LENIENT 104
#define IDD_CHILD 105

#define IDC_NAME 1001
#define IDC_MORE 1002
#define IDC_LABEL 1003
#define IDC_HIDDEN 1004
#define IDC_DISABLED 1005
#define IDC_VALUE 1006

#define IDI_TEST 201
#define IDB_TEST 202
