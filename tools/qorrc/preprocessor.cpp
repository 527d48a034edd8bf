#include "preprocessor.h"

#include <optional>

#include "expression.h"
#include "lexer.h"
#include "text.h"

namespace qorrc {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxIncludeDepth = 32;
constexpr size_t kMaxExpansionDepth = 1024;

struct SourceLine {
  std::string text;
  int line;
};

// Joins continued lines and removes comments (a block comment keeps the line breaks
// it spans, so line numbers stay right), leaving string literals alone.
std::vector<SourceLine> LogicalLines(const std::string& source) {
  std::vector<SourceLine> lines;
  std::string current;
  int line = 1;
  int startLine = 1;
  bool inString = false;
  bool inBlockComment = false;
  for (size_t i = 0; i < source.size(); ++i) {
    char c = source[i];
    char next = i + 1 < source.size() ? source[i + 1] : '\0';
    if (c == '\r') continue;
    if (c == '\n') {
      ++line;
      if (inBlockComment) continue;
      if (!current.empty() && current.back() == '\\') {
        current.pop_back();
        continue;
      }
      lines.push_back({current, startLine});
      current.clear();
      inString = false;
      startLine = line;
      continue;
    }
    if (inBlockComment) {
      if (c == '*' && next == '/') {
        inBlockComment = false;
        ++i;
        current.push_back(' ');
      }
      continue;
    }
    if (inString) {
      if (c == '"') inString = false;
      current.push_back(c);
      continue;
    }
    if (c == '/' && next == '/') {
      while (i + 1 < source.size() && source[i + 1] != '\n') ++i;
      continue;
    }
    if (c == '/' && next == '*') {
      inBlockComment = true;
      ++i;
      continue;
    }
    if (c == '"') inString = true;
    current.push_back(c);
  }
  if (!current.empty()) lines.push_back({current, startLine});
  return lines;
}

bool IsHeader(const fs::path& file) {
  std::string extension = file.extension().string();
  return extension == ".h" || extension == ".H" || extension == ".c" || extension == ".hpp";
}

std::optional<fs::path> Existing(const fs::path& candidate) {
  std::error_code ec;
  if (fs::is_regular_file(candidate, ec)) return fs::absolute(candidate).lexically_normal();
  return std::nullopt;
}

}  // namespace

Preprocessor::Preprocessor(std::vector<fs::path> includeDirs, fs::path systemDir)
    : includeDirs_(std::move(includeDirs)), systemDir_(std::move(systemDir)) {
  Define("RC_INVOKED", "1");
}

void Preprocessor::Define(const std::string& name, const std::string& value) {
  macros_[name] = Macro{Tokenize(value, Location{"<command line>", 0}), false};
}

std::vector<Token> Preprocessor::Run(const fs::path& script) {
  scriptDir_ = fs::absolute(script).parent_path();
  ProcessFile(script, false, 0);
  if (!conditionals_.empty()) throw CompileError(Location{script.string(), 0}, "#if without #endif");
  // The end carries the place of the last token, where a missing END is noticed.
  Location last = output_.empty() ? Location{script.string(), 1} : output_.back().where;
  output_.push_back(Token{TokenKind::End, {}, 0, false, {}, last});
  return std::move(output_);
}

fs::path Preprocessor::FindDataFile(const std::string& name, const Location& where) const {
  std::vector<fs::path> folders = {fs::path(where.file).parent_path(), scriptDir_};
  folders.insert(folders.end(), includeDirs_.begin(), includeDirs_.end());
  for (const fs::path& folder : folders) {
    if (auto found = Existing(folder / name)) {
      filesRead_.insert(*found);
      return *found;
    }
  }
  throw CompileError(where, "cannot find " + name);
}

void Preprocessor::ProcessFile(const fs::path& file, bool directivesOnly, int depth) {
  filesRead_.insert(fs::absolute(file).lexically_normal());
  std::string source;
  try {
    source = ReadSourceFile(file);
  } catch (const std::runtime_error& e) {
    throw CompileError(Location{file.string(), 0}, e.what());
  }
  size_t openConditionals = conditionals_.size();
  for (const SourceLine& line : LogicalLines(source)) {
    Location where{file.string(), line.line};
    std::vector<Token> tokens = Tokenize(line.text, where);
    if (tokens.empty()) continue;
    if (tokens[0].IsPunct("#")) {
      Directive(tokens, file, depth);
    } else if (Active() && !directivesOnly) {
      std::set<std::string> expanding;
      Expand(tokens, 0, output_, expanding, where);
    }
  }
  if (conditionals_.size() != openConditionals)
    throw CompileError(Location{file.string(), 0}, "#if without #endif in this file");
}

void Preprocessor::Directive(const std::vector<Token>& line, const fs::path& file, int depth) {
  const Location& where = line[0].where;
  if (line.size() < 2) return;  // a lone '#' does nothing
  const std::string& name = line[1].text;
  if (name == "ifdef" || name == "ifndef" || name == "if") {
    bool active = false;
    if (Active()) {
      if (name == "if") {
        active = Evaluate(line, 2);
      } else {
        if (line.size() < 3 || line[2].kind != TokenKind::Identifier) throw CompileError(where, "#" + name + " needs a name");
        active = macros_.count(line[2].text) != 0;
        if (name == "ifndef") active = !active;
      }
    }
    conditionals_.push_back({Active() && active, active, Active()});
    return;
  }
  if (name == "elif" || name == "else" || name == "endif") {
    if (conditionals_.empty()) throw CompileError(where, "#" + name + " without #if");
    Conditional& top = conditionals_.back();
    if (name == "endif") {
      conditionals_.pop_back();
    } else {
      bool take = top.parentActive && !top.taken && (name == "else" || Evaluate(line, 2));
      top.active = take;
      top.taken = top.taken || take;
    }
    return;
  }
  if (!Active()) return;
  if (name == "include") {
    Include(line, file, depth);
  } else if (name == "define") {
    if (line.size() < 3 || line[2].kind != TokenKind::Identifier) throw CompileError(where, "#define needs a name");
    Macro macro;
    size_t bodyStart = 3;
    // A parenthesis right after the name, with no space between, makes a
    // function-like macro.
    if (line.size() > 3 && line[3].IsPunct("(") && line[3].column == line[2].column + line[2].text.size()) {
      macro.functionLike = true;
      while (bodyStart < line.size() && !line[bodyStart].IsPunct(")")) ++bodyStart;
      ++bodyStart;
    }
    if (bodyStart < line.size()) macro.body.assign(line.begin() + static_cast<long>(bodyStart), line.end());
    macros_[line[2].text] = std::move(macro);
  } else if (name == "undef") {
    if (line.size() >= 3) macros_.erase(line[2].text);
  } else if (name == "error") {
    throw CompileError(where, "#error");
  } else if (name != "pragma" && name != "line") {
    throw CompileError(where, "unknown directive #" + name);
  }
}

void Preprocessor::Include(const std::vector<Token>& line, const fs::path& file, int depth) {
  const Location& where = line[0].where;
  if (depth >= kMaxIncludeDepth) throw CompileError(where, "#include nested too deeply");
  std::string name;
  bool angled = false;
  if (line.size() >= 3 && line[2].kind == TokenKind::String) {
    name = line[2].text;
  } else if (line.size() >= 3 && line[2].IsPunct("<")) {
    angled = true;
    for (size_t i = 3; i < line.size() && !line[i].IsPunct(">"); ++i) name += line[i].text;
  }
  if (name.empty()) throw CompileError(where, "#include needs a file name");

  std::vector<fs::path> folders;
  if (angled) folders.push_back(systemDir_);
  if (!angled) folders.push_back(fs::absolute(file).parent_path());
  folders.insert(folders.end(), includeDirs_.begin(), includeDirs_.end());
  if (!angled) folders.push_back(systemDir_);
  for (const fs::path& folder : folders) {
    if (auto found = Existing(folder / name)) {
      ProcessFile(*found, IsHeader(*found), depth + 1);
      return;
    }
  }
  throw CompileError(where, "cannot find the included file " + name);
}

bool Preprocessor::Evaluate(std::vector<Token> line, size_t start) {
  const Location where = line[0].where;
  // `defined NAME` and `defined(NAME)` are settled before macros are replaced.
  std::vector<Token> resolved;
  for (size_t i = start; i < line.size(); ++i) {
    if (line[i].kind == TokenKind::Identifier && line[i].text == "defined") {
      bool parenthesised = i + 1 < line.size() && line[i + 1].IsPunct("(");
      size_t nameAt = i + (parenthesised ? 2 : 1);
      if (nameAt >= line.size() || line[nameAt].kind != TokenKind::Identifier)
        throw CompileError(where, "defined needs a name");
      Token value{TokenKind::Number, "", macros_.count(line[nameAt].text) ? 1 : 0, false, {}, where};
      resolved.push_back(value);
      i = nameAt + (parenthesised ? 1 : 0);
      continue;
    }
    resolved.push_back(line[i]);
  }
  std::vector<Token> expanded;
  std::set<std::string> expanding;
  Expand(resolved, 0, expanded, expanding, where);
  TokenStream in(expanded);
  int64_t value = ParseExpression(in, Identifiers::AreZero);
  if (!in.AtEnd()) throw CompileError(where, "unexpected '" + in.Peek().text + "' in #if");
  return value != 0;
}

void Preprocessor::Expand(const std::vector<Token>& line, size_t start, std::vector<Token>& out,
                          std::set<std::string>& active, const Location& where) const {
  for (size_t i = start; i < line.size(); ++i) {
    const Token& token = line[i];
    auto macro = token.kind == TokenKind::Identifier ? macros_.find(token.text) : macros_.end();
    if (macro == macros_.end() || active.count(token.text)) {
      Token copy = token;
      copy.where = where;
      out.push_back(std::move(copy));
      continue;
    }
    if (macro->second.functionLike) {
      if (i + 1 < line.size() && line[i + 1].IsPunct("("))
        throw CompileError(where, "function-like macro " + token.text + " is not supported in scripts");
      out.push_back(token);
      continue;
    }
    // Each macro in the chain being replaced is one level of recursion.
    if (active.size() >= kMaxExpansionDepth) throw CompileError(where, "macro expansion nested too deeply");
    active.insert(token.text);
    Expand(macro->second.body, 0, out, active, where);
    active.erase(token.text);
  }
}

}  // namespace qorrc
