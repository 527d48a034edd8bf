// Ids of the help pane with a status box: its buttons in the dialogs that hold one, and
// the strings it lays its status lines out with. Those strings come from the module the
// pane's owner gives (the branding library for the Data Center tab), whose ids may mean
// other things in the language library.
#pragma once

#define IDC_HELP_INFO_BUTTON 1011
#define IDC_HELP_RESULT_BUTTON 1025

#define IDS_STATUS_PAD_UNIT 112
#define IDS_STATUS_LINE_END 113
#define IDS_STATUS_SEPARATOR 114
