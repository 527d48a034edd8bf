#pragma once
// The host's command line.
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qorhost {

// One thing to do, in command-line order.
struct QueryCommand {
  std::wstring wql;
};
struct ListAdaptersCommand {
  bool wide = false;  // every column, unshortened
};
struct ListDevicesCommand {
  bool wide = false;  // the instance ids too, names unshortened
};
using Command = std::variant<QueryCommand, ListAdaptersCommand, ListDevicesCommand>;

struct Options {
  std::optional<std::filesystem::path> machine;  // none: the bundled sample
  std::vector<Command> commands;                 // none: queries from standard input
  bool help = false;
  bool wide = false;
  // The second form: a device's sheet and the actions on it, from the command line,
  // then from the script; with neither, from the prompt.
  std::optional<std::wstring> device;
  std::vector<std::wstring> actions;
  std::optional<std::filesystem::path> script;
};

// None, with a message in `error`, for a command line that cannot be followed.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);

extern const char* const kUsage;

}  // namespace qorhost
