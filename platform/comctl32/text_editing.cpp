/*
 * Edits a control's text in memory and moves it to and from the clipboard. Typed characters and
 * editing keys go through Type and Key, which either change the text or caret at once or hand back
 * a clipboard command for RunCommand to carry out. Insertions and deletions made by the user end
 * in Replace, the one place where the length limit is applied. The selection lies between an
 * anchor and the caret, in either order, and a CR LF pair is treated as one step by the caret and
 * by deletion.
 */
#include "comctl32/text_editing.h"

#include <algorithm>
#include <cstring>
#include <cwctype>

namespace winplat::comctl32 {
namespace {

constexpr wchar_t kSelectAll = 0x01;  // Ctrl+A
constexpr wchar_t kCopy = 0x03;       // Ctrl+C
constexpr wchar_t kPaste = 0x16;      // Ctrl+V
constexpr wchar_t kCut = 0x18;        // Ctrl+X

// Only a full CR LF pair counts; a lone CR or LF is an ordinary character. The length test comes
// first so that the second character exists before it is read.
bool IsLineBreakAt(const std::wstring& text, size_t at) {
  return at + 1 < text.size() && text[at] == L'\r' && text[at + 1] == L'\n';
}

}  // namespace

EditRules RulesOf(DWORD style) {
  EditRules rules;
  rules.multiline = style & ES_MULTILINE;
  rules.readOnly = style & ES_READONLY;
  rules.digitsOnly = style & ES_NUMBER;
  rules.upperCase = style & ES_UPPERCASE;
  rules.lowerCase = style & ES_LOWERCASE;
  rules.wantReturn = style & ES_WANTRETURN;
  return rules;
}

// Anything out of range, negative values included, means the end of the text: with five
// characters, -1 and 9 both give 5.
size_t EditText::Clamp(long long position) const {
  if (position < 0 || static_cast<unsigned long long>(position) > text_.size()) return text_.size();
  return static_cast<size_t>(position);
}

void EditText::SetAll(std::wstring_view text) {
  text_.assign(text);
  // Both offsets are reset because the old ones could lie past the end of the new text.
  anchor_ = caret_ = 0;
}

void EditText::Select(long long start, long long end) {
  if (start == -1) {
    anchor_ = caret_;
    return;
  }
  // The order is kept: Select(5, 2) puts the caret at 2, while start() and end() still give 2 and
  // 5.
  anchor_ = Clamp(start);
  caret_ = Clamp(end);
}

EditOutcome EditText::Replace(std::wstring_view insert) {
  size_t from = start(), to = end();
  // The selected characters are going away, so they count as room. With a limit of 10, nine
  // characters and two of them selected, 7 are kept and 3 fit; inserting five takes three and
  // reports an overflow.
  size_t kept = text_.size() - (to - from);
  // The text can already be longer than the limit, since SetAll and SetLimit don't compare them.
  // The test keeps the unsigned subtraction from wrapping.
  size_t room = limit_ > kept ? limit_ - kept : 0;
  size_t taken = std::min(insert.size(), room);
  EditOutcome outcome;
  outcome.overflowed = taken < insert.size();
  // What does not fit at all leaves the text as it was, selection included.
  if (taken == 0 && (outcome.overflowed || from == to)) return outcome;
  text_.replace(from, to - from, insert.substr(0, taken));
  anchor_ = caret_ = from + taken;
  outcome.changed = true;
  return outcome;
}

// Empty text is one line, and a CR LF at the very end starts another, so "a\r\n" has two.
size_t EditText::LineCount() const {
  size_t lines = 1;
  for (size_t at = 0; at < text_.size(); ++at)
    if (IsLineBreakAt(text_, at)) ++lines;
  return lines;
}

// With nothing selected, the anchor is moved over the neighbouring character or CR LF pair, and
// Replace then removes that as if it were the selection. At either end of the text nothing
// happens.
EditOutcome EditText::DeleteAround(bool before) {
  if (start() != end()) return Replace(L"");
  size_t at = caret_;
  if (before) {
    if (at == 0) return {};
    size_t width = at >= 2 && IsLineBreakAt(text_, at - 2) ? 2 : 1;
    anchor_ = at - width;
  } else {
    if (at >= text_.size()) return {};
    anchor_ = at + (IsLineBreakAt(text_, at) ? 2 : 1);
  }
  return Replace(L"");
}

void EditText::MoveCaret(size_t to, bool extend) {
  caret_ = to;
  if (!extend) anchor_ = to;
}

// Select all and copy come before any read-only test, because they don't alter the text. The
// command is reset first, so the caller never acts on a stale one.
EditOutcome EditText::Type(wchar_t character, const EditRules& rules, Command& command) {
  command = Command::None;
  switch (character) {
    case kSelectAll:
      anchor_ = 0;
      caret_ = text_.size();
      return {};
    case kCopy: command = Command::Copy; return {};
    case kPaste:
      if (!rules.readOnly) command = Command::Paste;
      return {};
    case kCut:
      if (!rules.readOnly) command = Command::Cut;
      return {};
    case L'\b': return rules.readOnly ? EditOutcome{} : DeleteAround(true);
    case L'\r':
    // Either character is stored as the full pair, the only form the line handling recognises.
    case L'\n': return rules.multiline && !rules.readOnly ? Replace(L"\r\n") : EditOutcome{};
    case L'\t': return rules.multiline && !rules.readOnly ? Replace(L"\t") : EditOutcome{};
    default: break;
  }
  // This drops the control characters not handled above, and DEL (0x7F), which would otherwise be
  // inserted as text.
  if (character < L' ' || character == 0x7F || rules.readOnly) return {};
  if (rules.digitsOnly && (character < L'0' || character > L'9')) return {};
  if (rules.upperCase) character = static_cast<wchar_t>(std::towupper(character));
  if (rules.lowerCase) character = static_cast<wchar_t>(std::towlower(character));
  return Replace(std::wstring_view(&character, 1));
}

EditOutcome EditText::Key(WPARAM key, bool shift, const EditRules& rules, Command& command) {
  command = Command::None;
  switch (key) {
    case VK_DELETE:
      if (rules.readOnly) return {};
      if (shift) {
        command = Command::Cut;
        return {};
      }
      return DeleteAround(false);
    case VK_LEFT: {
      size_t to = caret_;
      // Without Shift, an arrow key collapses a selection to its edge instead of moving a step:
      // from 2 to 5 selected, Left goes to 2 and Right to 5.
      if (start() != end() && !shift) {
        to = start();
      } else if (to > 0) {
        to -= to >= 2 && IsLineBreakAt(text_, to - 2) ? 2 : 1;
      }
      MoveCaret(to, shift);
      return {};
    }
    case VK_RIGHT: {
      size_t to = caret_;
      if (start() != end() && !shift) {
        to = end();
      } else if (to < text_.size()) {
        to += IsLineBreakAt(text_, to) ? 2 : 1;
      }
      MoveCaret(to, shift);
      return {};
    }
    case VK_HOME: {
      // The search starts just before the caret, so a caret already at a line start stays there.
      // In "ab\r\ncd" the line feed is at 3, so carets 4 to 6 all go to 4.
      size_t lineStart = text_.rfind(L'\n', caret_ == 0 ? 0 : caret_ - 1);
      MoveCaret(lineStart == std::wstring::npos || caret_ == 0 ? 0 : lineStart + 1, shift);
      return {};
    }
    case VK_END: {
      size_t lineEnd = text_.find(L"\r\n", caret_);
      MoveCaret(lineEnd == std::wstring::npos ? text_.size() : lineEnd, shift);
      return {};
    }
    default: return {};
  }
}

void CopyToClipboard(HWND owner, std::wstring_view text) {
  // Empty text returns before EmptyClipboard, so copying with no selection keeps what the
  // clipboard holds.
  if (text.empty() || !OpenClipboard(owner)) return;
  EmptyClipboard();
  size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    auto* data = static_cast<wchar_t*>(GlobalLock(block));
    std::memcpy(data, text.data(), text.size() * sizeof(wchar_t));
    data[text.size()] = L'\0';
    GlobalUnlock(block);
    // Once SetClipboardData succeeds the system owns the block, so it is freed here only on
    // failure.
    if (!SetClipboardData(CF_UNICODETEXT, block)) GlobalFree(block);
  }
  CloseClipboard();
}

std::wstring TextFromClipboard(HWND owner, bool multiline) {
  std::wstring text;
  if (!OpenClipboard(owner)) return text;
  if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* data = static_cast<const wchar_t*>(GlobalLock(block))) {
      // The text is copied while the block is locked, since the pointer belongs to the clipboard
      // and must not be used after it closes.
      text = data;
      GlobalUnlock(block);
    }
  }
  CloseClipboard();
  if (!multiline) text = text.substr(0, text.find_first_of(L"\r\n"));
  return text;
}

EditOutcome Clear(EditText& text, const EditRules& rules) {
  if (rules.readOnly || text.start() == text.end()) return {};
  return text.Replace(L"");
}

EditOutcome Cut(HWND owner, EditText& text, const EditRules& rules) {
  if (rules.readOnly || text.start() == text.end()) return {};
  // The copy has to come first, because Replace removes the selection that Selected reads.
  CopyToClipboard(owner, text.Selected());
  return text.Replace(L"");
}

EditOutcome Paste(HWND owner, EditText& text, const EditRules& rules) {
  if (rules.readOnly) return {};
  std::wstring pasted = TextFromClipboard(owner, rules.multiline);
  // Without this test, an empty clipboard would make Replace delete the selection.
  if (pasted.empty()) return {};
  return text.Replace(pasted);
}

EditOutcome RunCommand(HWND owner, EditText& text, const EditRules& rules, EditText::Command command) {
  switch (command) {
    case EditText::Command::Copy: CopyToClipboard(owner, text.Selected()); return {};
    case EditText::Command::Cut: return Cut(owner, text, rules);
    case EditText::Command::Paste: return Paste(owner, text, rules);
    default: return {};
  }
}

}  // namespace winplat::comctl32
