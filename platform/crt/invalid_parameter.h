#pragma once
// Parameter validation of the C runtime: a failed check reaches the installed
// invalid-parameter handler, or ends the process when none is installed.
#include <errno.h>

namespace winplat::crt {

// Reports a failed check of `function` to the handler. When a handler returns, the
// caller goes on to fail with its documented result.
void InvalidParameter(const wchar_t* function, const wchar_t* expression);

// Reports the failure, stores `error` in errno and returns it, for the runtime's
// functions that answer with an errno_t.
int Fail(const wchar_t* function, const wchar_t* expression, int error);

}  // namespace winplat::crt
