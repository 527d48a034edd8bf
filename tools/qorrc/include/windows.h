// Scripts written for the platform include windows.h for the style constants.
#include <winresrc.h>
