#pragma once
// Wide texts as the messages of failed expectations show them.
#include <cstdio>
#include <string>

inline std::string Show(const wchar_t* text) {
  if (!text) return "(null)";
  std::string shown;
  for (; *text; ++text) {
    if (*text >= 0x20 && *text < 0x7F) {
      shown += static_cast<char>(*text);
    } else {
      char escape[16];
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(*text));
      shown += escape;
    }
  }
  return shown;
}
