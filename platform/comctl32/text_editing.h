#pragma once
// What the edit and rich edit controls share: the text with its selection and limit,
// and what typing, the editing keys and the clipboard do to it. The controls add the
// notifications of their own kind.
#include <windows.h>

#include <string>
#include <string_view>

namespace winplat::comctl32 {

// The rules a control's style sets for what the user may do to its text.
struct EditRules {
  bool multiline = false;
  bool readOnly = false;
  bool digitsOnly = false;  // ES_NUMBER
  bool upperCase = false;
  bool lowerCase = false;
  bool wantReturn = false;  // Enter makes a new line (multi-line only)
};

EditRules RulesOf(DWORD style);

// What one edit did: the text changed, or some of what was to go in did not fit.
struct EditOutcome {
  bool changed = false;
  bool overflowed = false;
};

class EditText {
 public:
  static constexpr size_t kDefaultLimit = 32767;

  const std::wstring& text() const { return text_; }
  size_t start() const { return anchor_ < caret_ ? anchor_ : caret_; }
  size_t end() const { return anchor_ < caret_ ? caret_ : anchor_; }
  size_t caret() const { return caret_; }
  std::wstring Selected() const { return text_.substr(start(), end() - start()); }

  size_t limit() const { return limit_; }
  void SetLimit(size_t limit) { limit_ = limit; }

  // The whole text from the program: no limit, the caret at the start.
  void SetAll(std::wstring_view text);
  // EM_SETSEL: -1 as start keeps the caret and drops the selection; -1 as end (or any
  // position past it) is the end of the text; the end given is where the caret goes.
  void Select(long long start, long long end);
  // The selection replaced by as much of `insert` as the limit leaves room for; the
  // caret goes after what went in.
  EditOutcome Replace(std::wstring_view insert);
  // Lines are separated by CR LF.
  size_t LineCount() const;

  // What a character of WM_CHAR does; `copy` and the rest say what the control has to
  // do with the clipboard for the editing characters (Ctrl+C, Ctrl+V, Ctrl+X).
  enum class Command { None, Copy, Cut, Paste };
  EditOutcome Type(wchar_t character, const EditRules& rules, Command& command);
  // What an editing key of WM_KEYDOWN does (Delete, the arrows, Home, End).
  EditOutcome Key(WPARAM key, bool shift, const EditRules& rules, Command& command);

 private:
  size_t Clamp(long long position) const;
  EditOutcome DeleteAround(bool before);
  void MoveCaret(size_t to, bool extend);

  std::wstring text_;
  size_t anchor_ = 0;
  size_t caret_ = 0;
  size_t limit_ = kDefaultLimit;
};

// The clipboard side of WM_COPY, WM_CUT and WM_PASTE for a control's text.
void CopyToClipboard(HWND owner, std::wstring_view text);
// The clipboard's text; a single-line control takes it only up to its first line break.
std::wstring TextFromClipboard(HWND owner, bool multiline);

// What WM_CLEAR, WM_CUT and WM_PASTE do to the text of a control with these rules.
EditOutcome Clear(EditText& text, const EditRules& rules);
EditOutcome Cut(HWND owner, EditText& text, const EditRules& rules);
EditOutcome Paste(HWND owner, EditText& text, const EditRules& rules);
// Runs the clipboard command of Type or Key.
EditOutcome RunCommand(HWND owner, EditText& text, const EditRules& rules, EditText::Command command);

}  // namespace winplat::comctl32
