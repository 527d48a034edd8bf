// qorrc: the project's resource compiler. It reads a resource script of the
// platform's language (the subset this system uses) and writes a resource module,
// or appends a compiled module to a shared object.
//
//   qorrc [-I dir]... [-D name[=value]]... [--depfile file] -o module script.rc
//   qorrc --attach module shared-object
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "container.h"
#include "preprocessor.h"
#include "script.h"

namespace {

namespace fs = std::filesystem;

struct Options {
  std::vector<fs::path> includeDirs;
  std::vector<std::pair<std::string, std::string>> defines;
  fs::path output, depfile, script;
  fs::path attachContainer, attachTo;
};

int Usage() {
  std::cerr << "usage: qorrc [-I dir]... [-D name[=value]]... [--depfile file] -o module script.rc\n"
               "       qorrc --attach module shared-object\n";
  return 2;
}

bool Parse(int argc, char** argv, Options& options) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](const std::string& flag) -> std::string {
      if (arg.size() > flag.size()) return arg.substr(flag.size());
      if (i + 1 >= args.size()) throw std::runtime_error(flag + " needs a value");
      return args[++i];
    };
    if (arg.rfind("-I", 0) == 0) {
      options.includeDirs.push_back(value("-I"));
    } else if (arg.rfind("-D", 0) == 0) {
      std::string define = value("-D");
      size_t equals = define.find('=');
      options.defines.push_back(equals == std::string::npos ? std::pair{define, std::string("1")}
                                                            : std::pair{define.substr(0, equals), define.substr(equals + 1)});
    } else if (arg == "-o") {
      options.output = value("-o");
    } else if (arg == "--depfile") {
      options.depfile = value("--depfile");
    } else if (arg == "--attach" && i + 2 < args.size()) {
      options.attachContainer = args[++i];
      options.attachTo = args[++i];
    } else if (!arg.empty() && arg[0] != '-' && options.script.empty()) {
      options.script = arg;
    } else {
      return false;
    }
  }
  return !options.attachTo.empty() || (!options.output.empty() && !options.script.empty());
}

// Make's rule syntax, with spaces in names escaped.
std::string Escaped(const fs::path& path) {
  std::string text;
  for (char c : path.string()) {
    if (c == ' ' || c == '#') text.push_back('\\');
    if (c == '$') text.push_back('$');
    text.push_back(c);
  }
  return text;
}

void WriteDepfile(const Options& options, const qorrc::Preprocessor& preprocessor) {
  std::ofstream out(options.depfile);
  out << Escaped(options.output) << ":";
  for (const fs::path& file : preprocessor.FilesRead()) out << " \\\n  " << Escaped(file);
  out << "\n";
  if (!out) throw std::runtime_error("cannot write " + options.depfile.string());
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  try {
    if (!Parse(argc, argv, options)) return Usage();
    if (!options.attachTo.empty()) {
      qorrc::AttachContainer(options.attachContainer, options.attachTo);
      return 0;
    }
    qorrc::Preprocessor preprocessor(options.includeDirs, QORRC_INCLUDE_DIR);
    for (const auto& [name, value] : options.defines) preprocessor.Define(name, value);
    std::vector<qorrc::Token> tokens = preprocessor.Run(options.script);
    qorrc::Script script(tokens, preprocessor);
    std::vector<qorrc::CompiledResource> resources = script.Compile();
    if (!options.depfile.empty()) WriteDepfile(options, preprocessor);
    qorrc::WriteOutput(options.output, qorrc::WriteContainer(std::move(resources)));
    return 0;
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    std::error_code ec;
    if (!options.output.empty()) fs::remove(options.output, ec);
    return 1;
  }
}
