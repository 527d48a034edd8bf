// FormatMessageW from a string with an argument array, as the system formats NetShell's
// string resources: every insert's argument may be read as any kind.
#include <windows.h>

#include "fuzz_support.h"

namespace {

// Zero-filled past its text, so that a narrow reading of it ends too.
const wchar_t kText[16] = L"insert";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring message = qorfuzz::WideText(data, size);
  DWORD_PTR arguments[99];
  for (DWORD_PTR& argument : arguments) argument = reinterpret_cast<DWORD_PTR>(kText);
  auto* list = reinterpret_cast<va_list*>(arguments);
  wchar_t buffer[1024];
  FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, message.c_str(), 0, 0, buffer, 1024,
                 list);
  LPWSTR allocated = nullptr;
  if (FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY | FORMAT_MESSAGE_ALLOCATE_BUFFER |
                         FORMAT_MESSAGE_MAX_WIDTH_MASK,
                     message.c_str(), 0, 0, reinterpret_cast<LPWSTR>(&allocated), 0, list) &&
      allocated)
    LocalFree(allocated);
  FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_IGNORE_INSERTS, message.c_str(), 0, 0, buffer, 1024,
                 nullptr);
  return 0;
}
