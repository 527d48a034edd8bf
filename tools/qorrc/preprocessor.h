#pragma once
// The preprocessor of scripts: #include, object-like #define and #undef, #if,
// #ifdef, #ifndef, #elif, #else, #endif; #pragma is ignored. RC_INVOKED is defined.
// A header (a file named *.h or *.c) contributes its directives only, so a script
// can include the headers of ids that the code includes.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "token.h"

namespace qorrc {

class Preprocessor {
 public:
  // `systemDir` holds the compiler's own headers (the platform's style constants);
  // it is searched first for <...> and last for "...".
  Preprocessor(std::vector<std::filesystem::path> includeDirs, std::filesystem::path systemDir);

  void Define(const std::string& name, const std::string& value);
  // The tokens of the script with every macro replaced, ending with an End token.
  std::vector<Token> Run(const std::filesystem::path& script);
  // Every file read (scripts, headers and the files they name), for the build's
  // dependency list.
  const std::set<std::filesystem::path>& FilesRead() const { return filesRead_; }
  // Where a file named by the script (a bitmap, an icon) is: beside the script, then
  // in the include folders.
  std::filesystem::path FindDataFile(const std::string& name, const Location& where) const;

 private:
  struct Macro {
    std::vector<Token> body;
    bool functionLike = false;
  };
  struct Conditional {
    bool active;      // this branch's lines count
    bool taken;       // a branch of this group was taken
    bool parentActive;
  };

  void ProcessFile(const std::filesystem::path& file, bool directivesOnly, int depth);
  void Directive(const std::vector<Token>& line, const std::filesystem::path& file, int depth);
  void Include(const std::vector<Token>& line, const std::filesystem::path& file, int depth);
  bool Evaluate(std::vector<Token> line, size_t start);
  void Expand(const std::vector<Token>& line, size_t start, std::vector<Token>& out, std::set<std::string>& active,
              const Location& where) const;
  bool Active() const { return conditionals_.empty() || conditionals_.back().active; }

  std::vector<std::filesystem::path> includeDirs_;
  std::filesystem::path systemDir_;
  std::filesystem::path scriptDir_;
  std::map<std::string, Macro> macros_;
  std::vector<Conditional> conditionals_;
  std::vector<Token> output_;
  mutable std::set<std::filesystem::path> filesRead_;
};

}  // namespace qorrc
