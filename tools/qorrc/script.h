#pragma once
// Reading a preprocessed script: the top-level statements, the pieces every
// resource statement shares, and the resources collected so far.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "expression.h"
#include "model.h"
#include "preprocessor.h"

namespace qorrc {

class Script {
 public:
  Script(const std::vector<Token>& tokens, const Preprocessor& files);

  // Every resource of the script, string tables merged into their blocks.
  std::vector<CompiledResource> Compile();

  TokenStream& In() { return in_; }
  const Token& Peek() { return in_.Peek(); }

  int64_t Number();
  uint16_t Word();
  int16_t Short();
  uint32_t Dword();
  // A style list: terms joined by |, each OR-ed into `base`, or cleared with NOT.
  uint32_t Style(uint32_t base);
  ResourceName Name();
  // One or more adjacent string literals, joined.
  std::u16string Text();
  std::filesystem::path DataFile();
  bool AcceptKeyword(std::string_view keyword);
  void ExpectKeyword(std::string_view keyword);
  void Begin();
  // Consumes END (or }) when it is next.
  bool AcceptEnd();
  bool AcceptComma() { return in_.Accept(","); }
  // MAKELANGID of a LANGUAGE statement's two numbers (the keyword already read).
  uint16_t Language();
  // Memory options and LANGUAGE, CHARACTERISTICS and VERSION statements that may
  // stand between a resource's type and its body; returns the resource's language.
  uint16_t Options();
  uint16_t CurrentLanguage() const { return language_; }

  void Add(ResourceName type, ResourceName name, uint16_t language, std::vector<uint8_t> data, const Location& where);
  void AddString(uint16_t language, uint16_t id, std::u16string text, const Location& where);
  uint16_t NextIconId() { return nextIconId_++; }

 private:
  void Statement();
  std::vector<CompiledResource> StringBlocks() const;

  TokenStream in_;
  const Preprocessor& files_;
  uint16_t language_ = 0x0409;
  uint16_t nextIconId_ = 1;
  std::vector<CompiledResource> resources_;
  struct Entry {
    std::u16string text;
    Location where;
  };
  std::map<uint16_t, std::map<uint16_t, Entry>> strings_;
};

// The statements of each resource type, after its name and type keyword.
// `extended`: DIALOGEX, written as a DLGTEMPLATEEX; otherwise DIALOG, as a DLGTEMPLATE.
void CompileDialog(Script& script, const ResourceName& name, const Location& where, bool extended);
void CompileStringTable(Script& script);
void CompileVersionInfo(Script& script, const ResourceName& name, const Location& where);
void CompileBitmap(Script& script, const ResourceName& name, const Location& where);
void CompileIcon(Script& script, const ResourceName& name, const Location& where);
void CompileMessageTable(Script& script, const ResourceName& name, const Location& where);

}  // namespace qorrc
