// The usual first include of a resource script.
#include <winresrc.h>
