#include "options.h"

#include <cstring>

#include "text.h"

namespace qorhost {

const char* const kUsage =
    "usage: qorhost [--machine DIR] [--list-adapters] [--wide] [QUERY...]\n"
    "Loads a machine folder (registry.reg, provider.mof, files/; by default the bundled\n"
    "sample machine) and answers each WQL query against the maker's provider.\n"
    "  --machine DIR     the machine folder to load\n"
    "  --list-adapters   print the machine's adapters, in 80 columns\n"
    "  --wide            with --list-adapters: every column, the device GUID too\n"
    "Without a query or --list-adapters the queries come from standard input, one a line.\n"
    "Results go to standard output; each query, its count of instances and every error\n"
    "go to standard error.\n"
    "Exit status: 0 when everything succeeded, 1 when a query failed, 2 when the host\n"
    "cannot start (a bad command line, or a machine folder it cannot load).\n";

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
      options.help = true;
    } else if (std::strcmp(argument, "--list-adapters") == 0) {
      options.commands.emplace_back(ListAdaptersCommand{});
    } else if (std::strcmp(argument, "--wide") == 0) {
      options.wide = true;
    } else if (std::strcmp(argument, "--machine") == 0) {
      if (++i == argc) {
        error = "--machine needs a folder";
        return std::nullopt;
      }
      options.machine = argv[i];
    } else if (std::strncmp(argument, "--", 2) == 0) {
      error = std::string("unknown option ") + argument;
      return std::nullopt;
    } else {
      options.commands.emplace_back(QueryCommand{Wide(argument)});
    }
  }
  for (Command& command : options.commands)
    if (auto* list = std::get_if<ListAdaptersCommand>(&command)) list->wide = options.wide;
  return options;
}

}  // namespace qorhost
