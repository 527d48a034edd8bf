// Resource ids of the system's network class installer (netcfgx.dll) that the module reads.
#pragma once

// The class installer's Advanced page of a network adapter; its caption is the tab's title.
#define IDD_NETCFGX_ADVANCED 1505

#define IDC_NETCFGX_PROPERTY_LABEL 1100
#define IDC_NETCFGX_PROPERTIES 1101
#define IDC_NETCFGX_VALUE_LABEL 1102
#define IDC_NETCFGX_VALUE 1103
