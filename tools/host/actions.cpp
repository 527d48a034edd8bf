/*
 * Turns one line of text into an Action, or into a message that says why it is none. ParseAction
 * looks the first word up in a table of verbs, and the entry found decides whether a control's id
 * and further text are read after it. Words are taken off the line through one position that moves
 * forward, so they must be read in the line's order; what is left at the end is the argument.
 */
#include "actions.h"

#include <windows.h>

#include <cwctype>

#include "text.h"

namespace qorhost {
namespace {

struct VerbForm {
  const wchar_t* word;
  Verb verb;
  bool id;        // takes a control's id
  bool argument;  // takes the rest of the line
};

constexpr VerbForm kVerbs[] = {
    {L"tab", Verb::Tab, false, true},        {L"select", Verb::Select, true, true},
    {L"set", Verb::Set, true, true},         {L"check", Verb::Check, true, false},
    {L"click", Verb::Click, true, false},    {L"answer", Verb::Answer, false, true},
    {L"apply", Verb::Apply, false, false},   {L"ok", Verb::Ok, false, false},
    {L"cancel", Verb::Cancel, false, false}, {L"disable", Verb::Disable, false, false},
    {L"enable", Verb::Enable, false, false}, {L"remove", Verb::Remove, false, false},
    {L"show", Verb::Show, false, false},
};

// The next blank-separated word from `at`, which moves past it and the blank after it.
std::wstring NextWord(const std::wstring& line, size_t& at) {
  while (at < line.size() && line[at] == L' ') ++at;
  size_t start = at;
  while (at < line.size() && line[at] != L' ') ++at;
  std::wstring word = line.substr(start, at - start);
  // Just one blank is dropped, so further ones stay part of the text: "set 100  x" gives the
  // argument " x".
  if (at < line.size()) ++at;
  return word;
}

std::optional<int> ControlId(const std::wstring& word) {
  // Five digits at most keep stoi within an int; 70000 passes here but fails the 0xFFFF limit
  // below. A missing id arrives as an empty word.
  if (word.empty() || word.size() > 5) return std::nullopt;
  for (wchar_t c : word)
    if (!std::iswdigit(static_cast<wint_t>(c))) return std::nullopt;
  int id = std::stoi(word);
  return id <= 0xFFFF ? std::optional<int>(id) : std::nullopt;
}

std::optional<int> AnswerOf(const std::wstring& word) {
  const struct {
    const wchar_t* word;
    int answer;
  } answers[] = {{L"YES", IDYES}, {L"NO", IDNO}, {L"OK", IDOK}, {L"CANCEL", IDCANCEL}};
  for (const auto& a : answers)
    if (EqualsNoCase(word, a.word)) return a.answer;
  return std::nullopt;
}

}  // namespace

// The error is written only when nothing is returned; on success it keeps what it held.
std::optional<Action> ParseAction(const std::wstring& given, std::string& error) {
  std::wstring line = Trimmed(given);
  size_t at = 0;
  std::wstring word = NextWord(line, at);
  const VerbForm* form = nullptr;
  for (const VerbForm& candidate : kVerbs)
    if (EqualsNoCase(word, candidate.word)) form = &candidate;
  if (!form) {
    error = "no such action: " + Utf8(word) + " (tab, select, set, check, click, answer, apply, ok, cancel, disable, "
            "enable, remove, show)";
    return std::nullopt;
  }
  Action action;
  action.verb = form->verb;
  action.line = line;
  if (form->id) {
    std::optional<int> id = ControlId(NextWord(line, at));
    if (!id) {
      error = Utf8(line) + ": a control's id (a number) must follow " + Utf8(form->word);
      return std::nullopt;
    }
    action.id = *id;
  }
  std::wstring rest = at < line.size() ? line.substr(at) : L"";
  if (!form->argument && !rest.empty()) {
    error = Utf8(line) + ": nothing may follow";
    return std::nullopt;
  }
  action.argument = rest;
  // An empty rest is refused for tab and select but not for set: "set 100" is valid and carries an
  // empty text.
  if (action.verb == Verb::Tab && rest.empty()) {
    error = Utf8(line) + ": the tab's name must follow";
    return std::nullopt;
  }
  if (action.verb == Verb::Select && rest.empty()) {
    error = Utf8(line) + ": the item must follow";
    return std::nullopt;
  }
  if (action.verb == Verb::Answer) {
    // The whole rest is compared, not its first word, so "answer yes please" is refused.
    std::optional<int> answer = AnswerOf(rest);
    if (!answer) {
      error = Utf8(line) + ": the answer is YES, NO, OK or CANCEL";
      return std::nullopt;
    }
    action.answer = *answer;
  }
  return action;
}

bool IsCommentOrBlank(const std::wstring& line) {
  std::wstring trimmed = Trimmed(line);
  return trimmed.empty() || trimmed.front() == L'#';
}

}  // namespace qorhost
