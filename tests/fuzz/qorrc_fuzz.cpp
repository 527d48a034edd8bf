// Resource scripts: preprocessed and compiled as qorrc does, errors and all.
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "preprocessor.h"
#include "script.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path folder = fs::temp_directory_path() / ("qorrc-fuzz-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path script = folder / "fuzz.rc";
  std::ofstream(script, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
  try {
    qorrc::Preprocessor preprocessor({}, QORRC_INCLUDE_DIR);
    std::vector<qorrc::Token> tokens = preprocessor.Run(script);
    qorrc::Script(tokens, preprocessor).Compile();
  } catch (const std::exception&) {
    // A script the compiler refuses: what it must do with bad input.
  }
  return 0;
}
