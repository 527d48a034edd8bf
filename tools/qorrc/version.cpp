// name VERSIONINFO fixed-info BEGIN blocks END, written as VS_VERSIONINFO.
//
// Every node is wLength, wValueLength, wType, its key (UTF-16, terminated), padding
// to 32 bits, its value, padding, and its children. wValueLength counts characters
// (terminator included) for text values and bytes for binary ones; wType is 1 for
// text and 0 for binary. The root's value is VS_FIXEDFILEINFO.
#include <variant>

#include "script.h"
#include "text.h"

namespace qorrc {
namespace {

struct FixedInfo {
  uint32_t fileMs = 0, fileLs = 0, productMs = 0, productLs = 0;
  uint32_t flagsMask = 0, flags = 0, os = 0, type = 0, subtype = 0;
};

// VALUE "key", text... or VALUE "key", numbers...; BLOCK "key" BEGIN ... END.
struct Node {
  std::u16string key;
  bool isText = true;
  std::u16string text;
  std::vector<uint8_t> binary;
  std::vector<Node> children;
};

void ReadVersion(Script& script, uint32_t& ms, uint32_t& ls) {
  uint32_t parts[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    parts[i] = script.Word();
    if (!script.AcceptComma()) break;
  }
  ms = (parts[0] << 16) | parts[1];
  ls = (parts[2] << 16) | parts[3];
}

FixedInfo ReadFixedInfo(Script& script) {
  FixedInfo info;
  while (true) {
    if (script.AcceptKeyword("FILEVERSION"))
      ReadVersion(script, info.fileMs, info.fileLs);
    else if (script.AcceptKeyword("PRODUCTVERSION"))
      ReadVersion(script, info.productMs, info.productLs);
    else if (script.AcceptKeyword("FILEFLAGSMASK"))
      info.flagsMask = script.Dword();
    else if (script.AcceptKeyword("FILEFLAGS"))
      info.flags = script.Dword();
    else if (script.AcceptKeyword("FILEOS"))
      info.os = script.Dword();
    else if (script.AcceptKeyword("FILETYPE"))
      info.type = script.Dword();
    else if (script.AcceptKeyword("FILESUBTYPE"))
      info.subtype = script.Dword();
    else
      return info;
  }
}

std::vector<Node> ReadChildren(Script& script);

Node ReadValue(Script& script) {
  Node node;
  node.key = script.Text();
  if (!script.AcceptComma()) return node;
  if (script.Peek().kind == TokenKind::String) {
    node.text = script.Text();
    return node;
  }
  node.isText = false;
  ByteWriter out;
  do {
    bool isLong = script.Peek().isLong;
    uint32_t value = script.Dword();
    isLong ? out.U32(value) : out.U16(value);
  } while (script.AcceptComma());
  node.binary = std::move(out.Bytes());
  return node;
}

std::vector<Node> ReadChildren(Script& script) {
  std::vector<Node> children;
  script.Begin();
  while (!script.AcceptEnd()) {
    if (script.AcceptKeyword("VALUE")) {
      children.push_back(ReadValue(script));
    } else if (script.AcceptKeyword("BLOCK")) {
      Node block;
      block.key = script.Text();
      block.children = ReadChildren(script);
      children.push_back(std::move(block));
    } else {
      throw CompileError(script.Peek().where, "BLOCK or VALUE expected");
    }
  }
  return children;
}

void WriteNode(ByteWriter& out, const std::u16string& key, uint32_t type, uint32_t valueLength,
               const std::vector<uint8_t>& value, const std::vector<Node>& children, const Location& where);

void WriteChild(ByteWriter& out, const Node& node, const Location& where) {
  if (!node.isText) return WriteNode(out, node.key, 0, static_cast<uint32_t>(node.binary.size()), node.binary,
                                     node.children, where);
  ByteWriter text;
  if (!node.text.empty() || node.children.empty()) text.String(node.text);
  uint32_t characters = node.text.empty() && !node.children.empty() ? 0 : static_cast<uint32_t>(node.text.size() + 1);
  WriteNode(out, node.key, 1, characters, text.Bytes(), node.children, where);
}

void WriteNode(ByteWriter& out, const std::u16string& key, uint32_t type, uint32_t valueLength,
               const std::vector<uint8_t>& value, const std::vector<Node>& children, const Location& where) {
  out.Align(4);
  size_t start = out.Size();
  out.U16(0);  // wLength, known at the end
  out.U16(valueLength);
  out.U16(type);
  out.String(key);
  out.Align(4);
  out.Bytes(value);
  for (const Node& child : children) WriteChild(out, child, where);
  size_t length = out.Size() - start;
  if (length > 0xFFFF) throw CompileError(where, "version information too large");
  out.PatchU16(start, static_cast<uint32_t>(length));
}

}  // namespace

void CompileVersionInfo(Script& script, const ResourceName& name, const Location& where) {
  uint16_t language = script.Options();
  FixedInfo info = ReadFixedInfo(script);
  std::vector<Node> children = ReadChildren(script);

  ByteWriter fixed;
  for (uint32_t value : {0xFEEF04BDu, 0x00010000u, info.fileMs, info.fileLs, info.productMs, info.productLs,
                         info.flagsMask, info.flags, info.os, info.type, info.subtype, 0u, 0u})
    fixed.U32(value);
  ByteWriter out;
  WriteNode(out, u"VS_VERSION_INFO", 0, static_cast<uint32_t>(fixed.Size()), fixed.Bytes(), children, where);
  script.Add(ResourceName::Id(kVersion), name, language, std::move(out.Bytes()), where);
}

}  // namespace qorrc
