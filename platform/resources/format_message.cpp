// FormatMessageW: a message from a string, a module's message table or the system's,
// with its escapes and its %1..%99 inserts, each optionally !printf-spec! formatted
// by the platform's formatter. Line breaks of the text are kept when the width is 0;
// any other width drops them (hard breaks, %n, stay) and wraps nothing.
#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "base/last_error.h"
#include "crt/format.h"
#include "resources/lookup.h"
#include "resources/system_messages.h"
#include "resources/utf16.h"

namespace winplat::resources {
namespace {

constexpr DWORD kSources = FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM;
constexpr WORD kMessageTableType = 11;

// The entry of `id` in an RT_MESSAGETABLE resource: blocks of consecutive ids, each
// entry a length (with its header), flags (1: UTF-16) and the text.
std::optional<std::wstring> FromMessageTable(const Resource& table, DWORD id) {
  if (table.size < 4) return std::nullopt;
  DWORD blocks = ReadDword(table.data);
  for (DWORD b = 0; b < blocks && 4 + 12 * (b + 1) <= table.size; ++b) {
    const BYTE* block = table.data + 4 + 12 * b;
    DWORD low = ReadDword(block), high = ReadDword(block + 4);
    if (id < low || id > high) continue;
    size_t offset = ReadDword(block + 8);
    for (DWORD current = low;; ++current) {
      if (offset + 4 > table.size) return std::nullopt;
      WORD length = ReadWord(table.data + offset);
      WORD flags = ReadWord(table.data + offset + 2);
      if (length < 4 || offset + length > table.size) return std::nullopt;
      if (current == id) {
        const BYTE* text = table.data + offset + 4;
        size_t bytes = length - 4u;
        std::wstring message;
        if (flags & 1) {
          message = WidenUtf16(text, bytes / 2);
        } else {
          for (size_t i = 0; i < bytes; ++i) message.push_back(static_cast<wchar_t>(text[i]));
        }
        while (!message.empty() && message.back() == L'\0') message.pop_back();
        return message;
      }
      offset += length;
    }
  }
  return std::nullopt;
}

std::optional<std::wstring> FromModule(HMODULE module, DWORD id, LANGID language, DWORD& error) {
  auto found = FindModuleResource(module, ResourceKey{kMessageTableType, {}}, ResourceKey{1, {}}, language, error);
  if (!found) {
    if (error != ERROR_RESOURCE_LANG_NOT_FOUND) error = ERROR_MR_MID_NOT_FOUND;
    return std::nullopt;
  }
  auto text = FromMessageTable(*found->resource, id);
  if (!text) error = ERROR_MR_MID_NOT_FOUND;
  return text;
}

std::optional<std::wstring> MessageText(DWORD flags, LPCVOID source, DWORD id, DWORD language, DWORD& error) {
  if (flags & FORMAT_MESSAGE_FROM_STRING) {
    if (!source) error = ERROR_INVALID_PARAMETER;
    return source ? std::optional<std::wstring>(static_cast<LPCWSTR>(source)) : std::nullopt;
  }
  if (flags & FORMAT_MESSAGE_FROM_HMODULE) {
    auto text = FromModule(static_cast<HMODULE>(const_cast<void*>(source)), id, static_cast<LANGID>(language), error);
    if (text || !(flags & FORMAT_MESSAGE_FROM_SYSTEM)) return text;
  }
  // The system's texts are English ones.
  if (language && PRIMARYLANGID(language) != LANG_NEUTRAL && PRIMARYLANGID(language) != LANG_ENGLISH) {
    error = ERROR_RESOURCE_LANG_NOT_FOUND;
    return std::nullopt;
  }
  auto text = SystemMessage(id);
  if (!text) {
    error = ERROR_MR_MID_NOT_FOUND;
    return std::nullopt;
  }
  return std::wstring(*text);
}

// What an insert's printf format takes as its argument, from its conversion and size.
enum class ArgumentKind { WideText, NarrowText, WideChar, NarrowChar, Int32, Int64, Pointer, Real, Invalid };

// No result is longer than 128K bytes of UTF-16 (an allocated one; a caller's buffer
// holds at most 64K bytes), so a field wider than that can only make the message too
// long, and is never handed to the formatter.
constexpr size_t kMaxResultChars = 0x10000;

// An insert's !spec!: one printf conversion (flags, width, precision, size and its
// letter) and the literal text after it, which is output as it stands.
struct InsertSpec {
  std::wstring conversion;  // without its '%'
  std::wstring literal;
  ArgumentKind kind = ArgumentKind::Invalid;
  bool tooLong = false;  // its field is wider than any result
};

// The value of the digits at spec[p], taken; one past kMaxResultChars stands for any
// larger value.
size_t TakeField(const std::wstring& spec, size_t& p) {
  size_t value = 0;
  for (; p < spec.size() && spec[p] >= L'0' && spec[p] <= L'9'; ++p)
    value = std::min(value * 10 + static_cast<size_t>(spec[p] - L'0'), kMaxResultChars + 1);
  return value;
}

bool IsTextOrChar(ArgumentKind kind) {
  return kind == ArgumentKind::WideText || kind == ArgumentKind::NarrowText || kind == ArgumentKind::WideChar ||
         kind == ArgumentKind::NarrowChar;
}

ArgumentKind KindOf(wchar_t conversion, std::wstring_view size) {
  bool narrow = size == L"h";
  bool wide = size == L"l" || size == L"w";
  bool is64 = size == L"I64" || size == L"ll" || size == L"I";
  switch (conversion) {
    case L's': return narrow ? ArgumentKind::NarrowText : ArgumentKind::WideText;
    case L'S': return wide ? ArgumentKind::WideText : ArgumentKind::NarrowText;
    case L'c': return narrow ? ArgumentKind::NarrowChar : ArgumentKind::WideChar;
    case L'C': return wide ? ArgumentKind::WideChar : ArgumentKind::NarrowChar;
    case L'd': case L'i': case L'u': case L'x': case L'X': case L'o':
      return is64 ? ArgumentKind::Int64 : ArgumentKind::Int32;
    case L'p': return ArgumentKind::Pointer;
    case L'e': case L'E': case L'f': case L'g': case L'G': case L'a': case L'A':
      return ArgumentKind::Real;
    default: return ArgumentKind::Invalid;
  }
}

// An insert's format takes its kind from its one conversion; a format with none, with a
// second one (a '%' after the first) or a '*' width is invalid, so that no argument is
// read that the caller did not pass.
InsertSpec ParseSpec(const std::wstring& spec) {
  InsertSpec parsed;
  size_t p = spec.find_first_not_of(L"-+ #0");
  if (p == std::wstring::npos) return parsed;
  size_t width = TakeField(spec, p);
  size_t precision = 0, precisionStart = 0, precisionEnd = 0;
  if (p < spec.size() && spec[p] == L'.') {
    precisionStart = ++p;
    precision = TakeField(spec, p);
    precisionEnd = p;
  }
  size_t sizeStart = p;
  for (std::wstring_view size : {L"I64", L"I32", L"ll", L"h", L"l", L"w", L"I"}) {
    if (spec.compare(p, size.size(), size) == 0) {
      p += size.size();
      break;
    }
  }
  if (p >= spec.size()) return parsed;
  ArgumentKind kind = KindOf(spec[p], std::wstring_view(spec).substr(sizeStart, p - sizeStart));
  if (kind == ArgumentKind::Invalid || spec.find(L'%', p + 1) != std::wstring::npos) return parsed;
  parsed.conversion = spec.substr(0, p + 1);
  parsed.literal = spec.substr(p + 1);
  parsed.kind = kind;
  parsed.tooLong = width > kMaxResultChars;
  if (precision > kMaxResultChars) {
    // A text's or a character's precision only cuts it, so one past any result's
    // length cuts it the same; a number's precision pads it.
    if (IsTextOrChar(kind))
      parsed.conversion.replace(precisionStart, precisionEnd - precisionStart, std::to_wstring(kMaxResultChars + 1));
    else
      parsed.tooLong = true;
  }
  return parsed;
}

// One argument, as the array form (pointer-sized values) or the va_list form gives it.
struct Argument {
  ULONG_PTR value = 0;
  double real = 0;
};

std::wstring Converted(const InsertSpec& spec, const Argument& argument) {
  std::wstring format = L"%" + spec.conversion;
  const wchar_t* f = format.c_str();
  ULONG_PTR v = argument.value;
  switch (spec.kind) {
    case ArgumentKind::WideText: return crt::Format(f, reinterpret_cast<const wchar_t*>(v));
    case ArgumentKind::NarrowText: return crt::Format(f, reinterpret_cast<const char*>(v));
    case ArgumentKind::WideChar: return crt::Format(f, static_cast<int>(static_cast<wchar_t>(v)));
    case ArgumentKind::NarrowChar: return crt::Format(f, static_cast<int>(static_cast<char>(v)));
    case ArgumentKind::Int32: return crt::Format(f, static_cast<unsigned int>(v));
    case ArgumentKind::Int64: return crt::Format(f, static_cast<unsigned long long>(v));
    case ArgumentKind::Pointer: return crt::Format(f, reinterpret_cast<void*>(v));
    case ArgumentKind::Real: return crt::Format(f, argument.real);
    case ArgumentKind::Invalid: break;
  }
  return {};
}

std::wstring Render(const InsertSpec& spec, const Argument& argument) { return Converted(spec, argument) + spec.literal; }

struct Insert {
  size_t start = 0, end = 0;  // the sequence's extent in the text
  unsigned number = 0;
  InsertSpec spec;
};

// Where "%<number>[!spec!]" starting at text[i] ends; nullopt for a malformed spec.
std::optional<Insert> ReadInsert(const std::wstring& text, size_t i) {
  Insert insert;
  insert.start = i;
  size_t p = i + 1;
  insert.number = static_cast<unsigned>(text[p++] - L'0');
  if (p < text.size() && text[p] >= L'0' && text[p] <= L'9') insert.number = insert.number * 10 + (text[p++] - L'0');
  std::wstring spec = L"s";
  if (p < text.size() && text[p] == L'!') {
    size_t close = text.find(L'!', p + 1);
    if (close == std::wstring::npos) return std::nullopt;
    spec = text.substr(p + 1, close - p - 1);
    p = close + 1;
  }
  insert.spec = ParseSpec(spec);
  insert.end = p;
  return insert;
}

// The text with its escapes and inserts done; nullopt with `error` when an insert
// cannot be filled.
std::optional<std::wstring> Expand(const std::wstring& text, DWORD flags, va_list* arguments, DWORD& error) {
  bool ignoreInserts = flags & FORMAT_MESSAGE_IGNORE_INSERTS;
  bool keepLineBreaks = (flags & FORMAT_MESSAGE_MAX_WIDTH_MASK) == 0;

  std::map<unsigned, ArgumentKind> kinds;
  std::vector<Insert> inserts;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != L'%') continue;
    if (text[i + 1] < L'1' || text[i + 1] > L'9') {
      ++i;
      continue;
    }
    auto insert = ReadInsert(text, i);
    if (!insert) {
      error = ERROR_INVALID_PARAMETER;
      return std::nullopt;
    }
    if (!ignoreInserts && insert->spec.kind == ArgumentKind::Invalid) {
      error = ERROR_INVALID_PARAMETER;
      return std::nullopt;
    }
    // A va_list argument is read as its first use takes it.
    kinds.try_emplace(insert->number, insert->spec.kind);
    inserts.push_back(*insert);
    i = insert->end - 1;
  }
  // Found before any argument is read or any text is made, so that no field asks for
  // more memory than a result may hold.
  for (const Insert& insert : inserts) {
    if (!ignoreInserts && insert.spec.tooLong) {
      error = (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) ? ERROR_MORE_DATA : ERROR_INSUFFICIENT_BUFFER;
      return std::nullopt;
    }
  }

  std::map<unsigned, Argument> values;
  if (!ignoreInserts && !kinds.empty()) {
    if (!arguments) {
      error = ERROR_INVALID_PARAMETER;
      return std::nullopt;
    }
    if (flags & FORMAT_MESSAGE_ARGUMENT_ARRAY) {
      // The array form passes pointer-sized values only.
      const auto* array = reinterpret_cast<const ULONG_PTR*>(arguments);
      for (const auto& [number, kind] : kinds) {
        if (kind == ArgumentKind::Real) {
          error = ERROR_INVALID_PARAMETER;
          return std::nullopt;
        }
        values[number].value = array[number - 1];
      }
    } else {
      // A va_list can only be read in order: the numbers below the highest one used
      // are taken as pointer-sized, as the platform takes every argument.
      unsigned highest = kinds.rbegin()->first;
      for (unsigned number = 1; number <= highest; ++number) {
        auto kind = kinds.find(number);
        if (kind != kinds.end() && kind->second == ArgumentKind::Real)
          values[number].real = va_arg(*arguments, double);
        else
          values[number].value = va_arg(*arguments, ULONG_PTR);
      }
    }
  }

  std::wstring out;
  size_t next = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    wchar_t c = text[i];
    if (c == L'\r' || c == L'\n') {
      if (keepLineBreaks) {
        out.push_back(c);
      } else if (c == L'\n' || i + 1 >= text.size() || text[i + 1] != L'\n') {
        out.push_back(L' ');
      }
      continue;
    }
    if (c != L'%') {
      out.push_back(c);
      continue;
    }
    if (i + 1 >= text.size()) break;
    wchar_t e = text[i + 1];
    if (e >= L'1' && e <= L'9') {
      const Insert& insert = inserts[next++];
      if (ignoreInserts)
        out.append(text, insert.start, insert.end - insert.start);
      else
        out += Render(insert.spec, values[insert.number]);
      i = insert.end - 1;
      continue;
    }
    ++i;
    switch (e) {
      case L'0': return out;
      case L'n': out += L"\r\n"; break;
      case L'r': out.push_back(L'\r'); break;
      case L't': out.push_back(L'\t'); break;
      default: out.push_back(e); break;  // %%, "% ", %., %! and any other character
    }
  }
  return out;
}

DWORD Fail(DWORD error) {
  SetLastError(error);
  return 0;
}

}  // namespace
}  // namespace winplat::resources

using namespace winplat;
using namespace winplat::resources;

DWORD WINAPI FormatMessageW(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId, LPWSTR lpBuffer,
                            DWORD nSize, va_list* Arguments) {
  if (FailedByTest("FormatMessageW")) return 0;
  DWORD sources = dwFlags & kSources;
  if (!sources || ((sources & FORMAT_MESSAGE_FROM_STRING) && sources != FORMAT_MESSAGE_FROM_STRING) || !lpBuffer)
    return Fail(ERROR_INVALID_PARAMETER);
  DWORD error = ERROR_SUCCESS;
  auto text = MessageText(dwFlags, lpSource, dwMessageId, dwLanguageId, error);
  auto message = text ? Expand(*text, dwFlags, Arguments, error) : std::nullopt;
  if (!message) return Fail(error);

  DWORD length = static_cast<DWORD>(message->size());
  if (dwFlags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
    // Nothing to hand over: no block is left for the caller to free.
    *reinterpret_cast<LPWSTR*>(lpBuffer) = nullptr;
    if (length == 0) return 0;
    if (length > kMaxResultChars) return Fail(ERROR_MORE_DATA);
    DWORD characters = std::max(nSize, length + 1);
    auto* block = static_cast<LPWSTR>(LocalAlloc(LMEM_FIXED, characters * sizeof(wchar_t)));
    if (!block) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    message->copy(block, length);
    block[length] = L'\0';
    *reinterpret_cast<LPWSTR*>(lpBuffer) = block;
    return length;
  }
  if (length + 1 > nSize) return Fail(ERROR_INSUFFICIENT_BUFFER);
  message->copy(lpBuffer, length);
  lpBuffer[length] = L'\0';
  return length;
}
