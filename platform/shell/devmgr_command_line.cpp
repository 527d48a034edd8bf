#include "shell/devmgr_command_line.h"

#include <vector>

#include "base/text.h"

namespace winplat::shell {
namespace {

// Blank-separated fields; double quotes group and are dropped.
std::vector<std::wstring> Fields(std::wstring_view line) {
  std::vector<std::wstring> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == L' ' || line[i] == L'\t')) ++i;
    if (i == line.size()) break;
    std::wstring field;
    bool quoted = false;
    for (; i < line.size() && (quoted || (line[i] != L' ' && line[i] != L'\t')); ++i) {
      if (line[i] == L'"')
        quoted = !quoted;
      else
        field.push_back(line[i]);
    }
    fields.push_back(std::move(field));
  }
  return fields;
}

}  // namespace

std::optional<DevicePropertiesCommand> ParseDevicePropertiesCommand(std::wstring_view commandLine) {
  std::vector<std::wstring> fields = Fields(commandLine);
  DevicePropertiesCommand command;
  bool haveDevice = false;
  for (size_t i = 0; i < fields.size(); i += 2) {
    if (i + 1 >= fields.size()) return std::nullopt;
    if (text::EqualsNoCase(fields[i], L"/MachineName")) {
      command.machine = fields[i + 1];
    } else if (text::EqualsNoCase(fields[i], L"/DeviceID")) {
      command.deviceId = fields[i + 1];
      haveDevice = !command.deviceId.empty();
    } else {
      return std::nullopt;
    }
  }
  if (!haveDevice) return std::nullopt;
  return command;
}

}  // namespace winplat::shell
