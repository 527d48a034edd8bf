#pragma once
// The WMI interfaces a client includes.
#include <wbemcli.h>
