// The resource compiler as the build runs it, on scripts that nest without end: it
// refuses them at their line instead of running out of stack.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "program_run.h"

namespace {

using tooltest::Has;

std::string Repeated(const std::string& part, size_t times) {
  std::string text;
  text.reserve(part.size() * times);
  for (size_t i = 0; i < times; ++i) text += part;
  return text;
}

TEST(Qorrc, DeepNestingIsRefusedAtItsLine) {
  std::string chain;
  for (int i = 0; i < 100000; ++i) chain += "#define D" + std::to_string(i) + " D" + std::to_string(i + 1) + "\n";
  const struct {
    const char* what;
    std::string script;
    const char* error;
  } cases[] = {
      {"parentheses in #if", "\n#if " + Repeated("(", 15600) + "1" + Repeated(")", 15600) + "\n#endif\n",
       "deep.rc:2: error: expression nested too deeply"},
      {"unary operators in #if", "#if " + Repeated("-", 100000) + "1\n#endif\n",
       "deep.rc:1: error: expression nested too deeply"},
      {"a chain of macros", chain + "#if D0\n#endif\n", "deep.rc:100001: error: macro expansion nested too deeply"},
  };
  tooltest::Scratch scratch("qorrc-test");
  for (const auto& c : cases) {
    // The stream is a temporary, closed at the end of this statement, so the script is on disk
    // before the compiler opens it.
    std::ofstream(scratch.path / "deep.rc") << c.script;
    tooltest::Outcome run = tooltest::Run(QORRC_PROGRAM, "-o '" + (scratch.path / "deep.dll").string() + "' '" +
                                                             (scratch.path / "deep.rc").string() + "'");
    // Running out of stack would end the program by a signal, which Run reports as something other
    // than 1, so the code tells a refusal from a crash.
    EXPECT_EQ(run.exitCode, 1) << c.what << "\n" << run.err.substr(0, 400);
    EXPECT_TRUE(Has(run.err, c.error)) << c.what << "\n" << run.err.substr(0, 400);
  }
  // Moderate nesting must still compile: within 200 parentheses, 2 - - 1 is 3, the second minus
  // being a sign.
  std::ofstream(scratch.path / "fine.rc") << "#if " + Repeated("(", 200) + "2 - - 1" + Repeated(")", 200) +
                                                 " == 3\nSTRINGTABLE\nBEGIN\n 1 \"one\"\nEND\n#endif\n";
  tooltest::Outcome run = tooltest::Run(QORRC_PROGRAM, "-o '" + (scratch.path / "fine.dll").string() + "' '" +
                                                           (scratch.path / "fine.rc").string() + "'");
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

}  // namespace
