#pragma once
// Runs one of the project's programs as its users do, and keeps what it printed.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tooltest {

struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder of the test's own, removed when it goes.
struct Scratch {
  explicit Scratch(const std::string& name)
      : path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(path);
  }
  ~Scratch() { std::filesystem::remove_all(path); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  std::filesystem::path path;
};

// Arguments are given already quoted for the shell.
inline Outcome Run(const std::string& program, const std::string& arguments, const std::string& input = "") {
  Scratch scratch("qor-program-run");
  std::ofstream(scratch.path / "in") << input;
  std::string command = "'" + program + "' " + arguments + " <'" + (scratch.path / "in").string() + "' >'" +
                        (scratch.path / "out").string() + "' 2>'" + (scratch.path / "err").string() + "'";
  int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(scratch.path / "out"), ReadFile(scratch.path / "err")};
}

inline bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace tooltest
