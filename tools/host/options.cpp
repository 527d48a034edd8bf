#include "options.h"

#include <cstring>

#include "text.h"

namespace qorhost {

const char* const kUsage =
    "usage: qorhost [--machine DIR] [--list-adapters] [--list-devices] [--wide] [QUERY...]\n"
    "       qorhost [--machine DIR] --device NAME-OR-ID [--script FILE] [ACTION...]\n"
    "Loads a machine folder (registry.reg, provider.mof, files/; by default the bundled\n"
    "sample machine as the build assembles it) and answers each WQL query against the\n"
    "maker's provider, or opens a device's property sheet as Device Manager does.\n"
    "  --machine DIR     the machine folder to load\n"
    "  --list-adapters   print the machine's adapters, in 80 columns\n"
    "  --list-devices    print the machine's network devices: adapters, teams, VLANs\n"
    "  --wide            with the lists: every column, names whole\n"
    "  --device NAME     open the sheet of the device of that name, connection name,\n"
    "                    instance id or NetCfgInstanceId, and print it\n"
    "  --script FILE     the actions on the sheet, one a line, # for comments\n"
    "Without a query or a list the queries come from standard input, one a line.\n"
    "Actions: tab NAME, select ID ITEM, set ID TEXT, check ID, click ID,\n"
    "answer YES|NO|OK|CANCEL (for the next message box), apply, ok, cancel, disable,\n"
    "enable, remove, show; without actions or a script they come from a prompt.\n"
    "Results go to standard output; each query, its count of instances and every error\n"
    "go to standard error.\n"
    "Exit status: 0 when everything succeeded, 1 when a query failed, 2 when the host\n"
    "cannot start (a bad command line or script, a machine folder it cannot load, no\n"
    "such device, a sheet that cannot be shown), 3 when an action could not be done.\n";

namespace {

// The option's value, the next argument; none at the end of the line.
const char* ValueOf(int argc, char** argv, int& i) { return ++i < argc ? argv[i] : nullptr; }

}  // namespace

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
      options.help = true;
    } else if (std::strcmp(argument, "--list-adapters") == 0) {
      options.commands.emplace_back(ListAdaptersCommand{});
    } else if (std::strcmp(argument, "--list-devices") == 0) {
      options.commands.emplace_back(ListDevicesCommand{});
    } else if (std::strcmp(argument, "--wide") == 0) {
      options.wide = true;
    } else if (std::strcmp(argument, "--machine") == 0) {
      const char* folder = ValueOf(argc, argv, i);
      if (!folder) {
        error = "--machine needs a folder";
        return std::nullopt;
      }
      options.machine = folder;
    } else if (std::strcmp(argument, "--device") == 0) {
      const char* device = ValueOf(argc, argv, i);
      if (!device) {
        error = "--device needs a device's name or id";
        return std::nullopt;
      }
      options.device = Wide(device);
    } else if (std::strcmp(argument, "--script") == 0) {
      const char* script = ValueOf(argc, argv, i);
      if (!script) {
        error = "--script needs a file";
        return std::nullopt;
      }
      options.script = script;
    } else if (std::strncmp(argument, "--", 2) == 0) {
      error = std::string("unknown option ") + argument;
      return std::nullopt;
    } else {
      options.commands.emplace_back(QueryCommand{Wide(argument)});
    }
  }
  if (options.device) {
    // The positional arguments are the sheet's actions then, not queries.
    for (Command& command : options.commands) {
      auto* query = std::get_if<QueryCommand>(&command);
      if (!query) {
        error = "--device takes actions, not --list-adapters or --list-devices";
        return std::nullopt;
      }
      options.actions.push_back(query->wql);
    }
    options.commands.clear();
  } else if (options.script) {
    error = "--script needs --device";
    return std::nullopt;
  }
  for (Command& command : options.commands) {
    if (auto* list = std::get_if<ListAdaptersCommand>(&command)) list->wide = options.wide;
    if (auto* list = std::get_if<ListDevicesCommand>(&command)) list->wide = options.wide;
  }
  return options;
}

}  // namespace qorhost
