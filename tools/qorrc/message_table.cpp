// The message tables of FormatMessageW, written in the script itself (the
// platform's own compiler takes the output of a message compiler instead):
//   name MESSAGETABLE [options] BEGIN id [,] "text" ... END
// Ids are 32-bit; each text is stored as given, in UTF-16.
#include <map>

#include "script.h"

namespace qorrc {

void CompileMessageTable(Script& script, const ResourceName& name, const Location& where) {
  uint16_t language = script.Options();
  script.Begin();
  std::map<uint32_t, std::u16string> messages;
  while (!script.AcceptEnd()) {
    Location at = script.Peek().where;
    uint32_t id = script.Dword();
    script.AcceptComma();
    if (!messages.emplace(id, script.Text()).second) throw CompileError(at, "message " + std::to_string(id) + " is already defined");
  }

  // Runs of consecutive ids make the blocks: {low id, high id, offset of entries}.
  std::vector<std::pair<uint32_t, uint32_t>> runs;
  for (const auto& [id, text] : messages) {
    if (!runs.empty() && runs.back().second + 1 == id)
      runs.back().second = id;
    else
      runs.push_back({id, id});
  }
  ByteWriter entries;
  std::vector<uint32_t> offsets;
  size_t headerSize = 4 + 12 * runs.size();
  auto message = messages.begin();
  for (const auto& run : runs) {
    offsets.push_back(static_cast<uint32_t>(headerSize + entries.Size()));
    for (; message != messages.end() && message->first <= run.second; ++message) {
      const std::u16string& text = message->second;
      size_t length = (4 + 2 * (text.size() + 1) + 3) & ~size_t{3};
      if (length > 0xFFFF) throw CompileError(where, "message " + std::to_string(message->first) + " is too long");
      entries.U16(static_cast<uint32_t>(length));
      entries.U16(1);  // the text is UTF-16
      entries.String(text);
      entries.Align(4);
    }
  }
  ByteWriter out;
  out.U32(static_cast<uint32_t>(runs.size()));
  for (size_t i = 0; i < runs.size(); ++i) {
    out.U32(runs[i].first);
    out.U32(runs[i].second);
    out.U32(offsets[i]);
  }
  out.Bytes(entries.Bytes());
  script.Add(ResourceName::Id(kMessageTable), name, language, std::move(out.Bytes()), where);
}

}  // namespace qorrc
