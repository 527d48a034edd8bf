#pragma once
// What a user does with a device's sheet, one action a line:
//   tab NAME, select ID ITEM, set ID TEXT, check ID, click ID,
//   answer YES|NO|OK|CANCEL (for the next message box),
//   apply, ok, cancel, disable, enable, remove, show.
// Words are taken without regard to case; NAME, ITEM and TEXT are the rest of the line.
#include <optional>
#include <string>

namespace qorhost {

enum class Verb { Tab, Select, Set, Check, Click, Answer, Apply, Ok, Cancel, Disable, Enable, Remove, Show };

struct Action {
  Verb verb = Verb::Show;
  int id = 0;             // select, set, check, click
  std::wstring argument;  // tab's name, select's item, set's text
  int answer = 0;         // answer's IDYES, IDNO, IDOK or IDCANCEL
  std::wstring line;      // as the user wrote it
};

// None, with the reason, for a line that is no action.
std::optional<Action> ParseAction(const std::wstring& line, std::string& error);

// A script's line that holds no action: empty, or a comment from "#" on.
bool IsCommentOrBlank(const std::wstring& line);

}  // namespace qorhost
