#include "script.h"

#include <set>

#include "text.h"

namespace qorrc {
namespace {

constexpr std::string_view kMemoryOptions[] = {"MOVEABLE", "FIXED",  "PURE",   "IMPURE",   "PRELOAD",
                                               "LOADONCALL", "DISCARDABLE", "SHARED", "NONSHARED"};

}  // namespace

Script::Script(const std::vector<Token>& tokens, const Preprocessor& files) : in_(tokens), files_(files) {}

std::vector<CompiledResource> Script::Compile() {
  while (!in_.AtEnd()) Statement();
  std::vector<CompiledResource> result = std::move(resources_);
  for (CompiledResource& block : StringBlocks()) result.push_back(std::move(block));
  std::set<std::tuple<ResourceName, ResourceName, uint16_t>> seen;
  for (const CompiledResource& resource : result)
    if (!seen.insert({resource.type, resource.name, resource.language}).second)
      throw CompileError(resource.where, "a resource of this type, name and language is already defined");
  return result;
}

void Script::Statement() {
  const Token& first = in_.Peek();
  if (first.IsKeyword("LANGUAGE")) {
    in_.Next();
    language_ = Language();
    return;
  }
  if (first.IsKeyword("STRINGTABLE")) {
    in_.Next();
    CompileStringTable(*this);
    return;
  }
  Location where = first.where;
  ResourceName name = Name();
  const Token& type = in_.Next();
  if (type.IsKeyword("DIALOGEX")) return CompileDialog(*this, name, where, true);
  if (type.IsKeyword("DIALOG")) return CompileDialog(*this, name, where, false);
  if (type.IsKeyword("VERSIONINFO")) return CompileVersionInfo(*this, name, where);
  if (type.IsKeyword("BITMAP")) return CompileBitmap(*this, name, where);
  if (type.IsKeyword("ICON")) return CompileIcon(*this, name, where);
  if (type.IsKeyword("MESSAGETABLE")) return CompileMessageTable(*this, name, where);
  throw CompileError(type.where, "unsupported resource type '" + type.text + "'");
}

int64_t Script::Number() { return ParseExpression(in_, Identifiers::AreErrors); }

uint16_t Script::Word() {
  Location where = in_.Peek().where;
  int64_t value = Number();
  if (value < -0x8000 || value > 0xFFFF) throw CompileError(where, "number does not fit in 16 bits");
  return static_cast<uint16_t>(value);
}

int16_t Script::Short() { return static_cast<int16_t>(Word()); }

uint32_t Script::Dword() { return static_cast<uint32_t>(Number()); }

uint32_t Script::Style(uint32_t base) {
  uint32_t style = base;
  do {
    if (in_.Peek().IsKeyword("NOT")) {
      in_.Next();
      style &= ~static_cast<uint32_t>(ParseExpression(in_, Identifiers::AreErrors, 4));
    } else {
      style |= static_cast<uint32_t>(ParseExpression(in_, Identifiers::AreErrors, 4));
    }
  } while (in_.Accept("|"));
  return style;
}

ResourceName Script::Name() {
  const Token& token = in_.Peek();
  if (StartsExpression(token)) return ResourceName::Id(Word());
  if (token.kind == TokenKind::Identifier || token.kind == TokenKind::String) {
    in_.Next();
    std::u16string name = token.kind == TokenKind::String ? token.string : Utf8ToUtf16(token.text);
    if (name.empty()) throw CompileError(token.where, "a resource name cannot be empty");
    return ResourceName{false, 0, ToUpperAscii(name)};
  }
  throw CompileError(token.where, "resource name or id expected");
}

std::u16string Script::Text() {
  std::u16string text = in_.ExpectString().string;
  while (in_.Peek().kind == TokenKind::String) text += in_.Next().string;
  return text;
}

std::filesystem::path Script::DataFile() {
  const Token& token = in_.Peek();
  if (token.kind != TokenKind::String && token.kind != TokenKind::Identifier)
    throw CompileError(token.where, "file name expected");
  in_.Next();
  return files_.FindDataFile(token.text, token.where);
}

bool Script::AcceptKeyword(std::string_view keyword) {
  if (!in_.Peek().IsKeyword(keyword)) return false;
  in_.Next();
  return true;
}

void Script::ExpectKeyword(std::string_view keyword) {
  if (!AcceptKeyword(keyword)) throw CompileError(in_.Peek().where, std::string(keyword) + " expected");
}

void Script::Begin() {
  if (!AcceptKeyword("BEGIN") && !in_.Accept("{")) throw CompileError(in_.Peek().where, "BEGIN expected");
}

bool Script::AcceptEnd() {
  if (in_.AtEnd()) throw CompileError(in_.Peek().where, "END expected before the end of the script");
  return AcceptKeyword("END") || in_.Accept("}");
}

uint16_t Script::Language() {
  uint16_t primary = Word();
  in_.Expect(",");
  uint16_t sub = Word();
  return static_cast<uint16_t>((sub << 10) | (primary & 0x3FF));
}

uint16_t Script::Options() {
  uint16_t language = language_;
  while (true) {
    bool memory = false;
    for (std::string_view option : kMemoryOptions) memory = memory || AcceptKeyword(option);
    if (memory) continue;
    if (AcceptKeyword("LANGUAGE")) {
      language = Language();
    } else if (AcceptKeyword("CHARACTERISTICS") || AcceptKeyword("VERSION")) {
      Dword();
    } else {
      return language;
    }
  }
}

void Script::Add(ResourceName type, ResourceName name, uint16_t language, std::vector<uint8_t> data,
                 const Location& where) {
  resources_.push_back({std::move(type), std::move(name), language, std::move(data), where});
}

void Script::AddString(uint16_t language, uint16_t id, std::u16string text, const Location& where) {
  auto [it, added] = strings_[language].try_emplace(id, Entry{std::move(text), where});
  if (!added) throw CompileError(where, "string " + std::to_string(id) + " is already defined");
}

// Strings live in blocks of 16: string n is entry n % 16 of block n / 16 + 1; each
// entry is a 16-bit length and that many units, with no terminator.
std::vector<CompiledResource> Script::StringBlocks() const {
  std::vector<CompiledResource> blocks;
  for (const auto& [language, strings] : strings_) {
    for (auto it = strings.begin(); it != strings.end();) {
      uint16_t block = static_cast<uint16_t>(it->first / 16);
      ByteWriter out;
      Location where = it->second.where;
      for (unsigned entry = 0; entry < 16; ++entry) {
        auto found = strings.find(static_cast<uint16_t>(block * 16 + entry));
        const std::u16string empty;
        const std::u16string& text = found == strings.end() ? empty : found->second.text;
        if (text.size() > 0xFFFF) throw CompileError(found->second.where, "string too long");
        out.U16(static_cast<uint32_t>(text.size()));
        for (char16_t unit : text) out.U16(unit);
      }
      blocks.push_back({ResourceName::Id(kString), ResourceName::Id(static_cast<uint16_t>(block + 1)), language,
                        std::move(out.Bytes()), where});
      while (it != strings.end() && it->first / 16 == block) ++it;
    }
  }
  return blocks;
}

}  // namespace qorrc
