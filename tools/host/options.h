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
using Command = std::variant<QueryCommand, ListAdaptersCommand>;

struct Options {
  std::optional<std::filesystem::path> machine;  // none: the bundled sample
  std::vector<Command> commands;                 // none: queries from standard input
  bool help = false;
  bool wide = false;
};

// None, with a message in `error`, for a command line that cannot be followed.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);

extern const char* const kUsage;

}  // namespace qorhost
