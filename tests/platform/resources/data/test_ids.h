// Ids of the resource test module, shared by its script and the tests.
#pragma once

#define IDS_HELLO 1
#define IDS_QUOTED 2
#define IDS_UNICODE 3
#define IDS_NEUTRAL_ONLY 17
#define IDS_GERMAN_ONLY 18
#define IDS_SECOND_ENTRY 0x5A01

#define IDD_SETTINGS 101
#define IDB_LOGO 102
#define IDI_APP 103

#define IDC_SETTINGS 1001
#define IDC_VALUE 1002
#define IDC_CHOICE 1003
#define IDC_SPIN 1004
#define IDC_ENABLE 1005
#define IDC_ICON 1006
#define IDC_VISIBLE_ONLY 1007

#define MSG_FIRST 0x00000001L
#define MSG_INSERTS 0x00000002L
#define MSG_HIGH 0xC0000010L
