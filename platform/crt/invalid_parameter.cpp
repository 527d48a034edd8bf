#include "crt/invalid_parameter.h"

#include <winplat/crt.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace winplat::crt {
namespace {

// The handler belongs to the process, not to the world of one test: a module
// installs it once and relies on it for its whole life, so sim::Reset() keeps it.
std::atomic<_invalid_parameter_handler> installed{nullptr};

// The release runtime ends the process at once (a fast fail), with no chance for
// the caller to go on; aborting is the host's nearest equivalent.
[[noreturn]] void EndProcess(const wchar_t* function, const wchar_t* expression) {
  std::fprintf(stderr, "invalid parameter passed to %ls (%ls): the process ends\n", function ? function : L"?",
               expression ? expression : L"?");
  std::fflush(stderr);
  std::abort();
}

}  // namespace

void InvalidParameter(const wchar_t* function, const wchar_t* expression) {
  _invalid_parameter_handler handler = installed.load();
  if (!handler) EndProcess(function, expression);
  // As the debug runtime does, the handler learns the function and the failed check;
  // there is no source file of the runtime to name.
  handler(expression, function, nullptr, 0, 0);
}

int Fail(const wchar_t* function, const wchar_t* expression, int error) {
  // errno is set before the handler runs, as the runtime does, so a handler sees it.
  errno = error;
  InvalidParameter(function, expression);
  return error;
}

}  // namespace winplat::crt

_invalid_parameter_handler _set_invalid_parameter_handler(_invalid_parameter_handler handler) {
  return winplat::crt::installed.exchange(handler);
}

_invalid_parameter_handler _get_invalid_parameter_handler(void) { return winplat::crt::installed.load(); }
