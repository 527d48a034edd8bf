// String ids of the system's network shell (netshell.dll) that the module reads.
#pragma once

// The title of a connection's status window; %1 is the connection's name.
#define IDS_NETSHELL_CONNECTION_STATUS 0x5A01
