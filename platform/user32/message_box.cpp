// MessageBoxW and MessageBeep.
#include "user32/message_box.h"

#include <cstdio>
#include <deque>

#include "base/last_error.h"
#include "base/text.h"
#include "base/world.h"
#include "com/live_counts.h"
#include "user32/state.h"

namespace winplat::user32 {
namespace {

// What the test expects and what has happened so far, all guarded by Lock(). The reported counts
// keep the totals of the last reset, so that they can still be read after the lists are emptied.
struct Script {
  std::deque<ExpectedBox> expected;
  std::vector<MessageBoxCall> shown;
  std::vector<UINT> beeps;
  std::function<void(const MessageBoxCall&)> unexpected;  // kept across resets
  size_t unexpectedSinceReset = 0;
  size_t reportedUnexpected = 0;
  size_t reportedPending = 0;
};

Script& ScriptLocked() {
  // Allocated once and never deleted, so the hooks and counts below can still reach it while the
  // program's static objects are being destroyed.
  static Script* script = new Script;
  return *script;
}

// A test that left boxes unanswered, or saw a box nobody expected, fails.
const ResetHook resetScript(ResetRank::Ui, [] {
  std::lock_guard guard(Lock());
  Script& script = ScriptLocked();
  // The counts are saved before the lists are cleared; in the other order each reset would report
  // zero. They are assigned, not added up, so each reset replaces the result of the one before.
  script.reportedPending = script.expected.size();
  script.reportedUnexpected = script.unexpectedSinceReset;
  script.expected.clear();
  script.shown.clear();
  script.beeps.clear();
  script.unexpectedSinceReset = 0;
});

const LiveCount livePending("expected message boxes not shown", [] {
  std::lock_guard guard(Lock());
  // Boxes left over at the last reset plus those queued since. The sum is right whether it is read
  // before or after a reset.
  return ScriptLocked().reportedPending + ScriptLocked().expected.size();
});

const LiveCount liveUnexpected("message boxes nobody expected", [] {
  std::lock_guard guard(Lock());
  return ScriptLocked().reportedUnexpected + ScriptLocked().unexpectedSinceReset;
});

// The order is that of the buttons on the box, and DefaultAnswer indexes into it, so it must not
// be rearranged. An unknown type gives an empty list.
std::vector<int> ButtonsOf(UINT style) {
  switch (style & MB_TYPEMASK) {
    case MB_OK: return {IDOK};
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default: return {};
  }
}

// What pressing Enter gives: the button MB_DEFBUTTONn names, the first when it has none.
int DefaultAnswer(UINT style) {
  std::vector<int> buttons = ButtonsOf(style);
  // MB_DEFBUTTON1, 2, 3 are 0x000, 0x100, 0x200, so the shift gives 0, 1, 2. MB_YESNO with
  // MB_DEFBUTTON2 gives index 1, IDNO; with MB_DEFBUTTON3, index 2 is past the end and IDYES is
  // taken. The list must not be empty, which MessageBoxW ensures by refusing unknown types first.
  size_t index = (style & MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons.front();
}

void ReportUnexpected(const MessageBoxCall& call, const std::function<void(const MessageBoxCall&)>& handler) {
  if (handler) {
    handler(call);
    return;
  }
  std::fprintf(stderr, "unexpected message box: caption \"%s\", text \"%s\", style 0x%X\n",
               text::WideToUtf8(call.caption).c_str(), text::WideToUtf8(call.text).c_str(), call.style);
}

}  // namespace

bool IsAnswerOf(UINT style, int answer) {
  for (int button : ButtonsOf(style))
    if (button == answer) return true;
  return false;
}

void ExpectBox(ExpectedBox box) {
  std::lock_guard guard(Lock());
  ScriptLocked().expected.push_back(std::move(box));
}

std::vector<MessageBoxCall> BoxesShown() {
  std::lock_guard guard(Lock());
  // Returns a copy, so the caller can walk it without Lock() while other threads go on showing
  // boxes.
  return ScriptLocked().shown;
}

size_t BoxesPending() {
  std::lock_guard guard(Lock());
  return ScriptLocked().expected.size();
}

void OnUnexpectedBox(std::function<void(const MessageBoxCall&)> handler) {
  std::lock_guard guard(Lock());
  ScriptLocked().unexpected = std::move(handler);
}

std::vector<UINT> Beeps() {
  std::lock_guard guard(Lock());
  return ScriptLocked().beeps;
}

}  // namespace winplat::user32

using namespace winplat;
using namespace winplat::user32;

int WINAPI MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
  if (FailedByTest("MessageBoxW")) return 0;
  if (hWnd && !IsWindow(hWnd)) return Fail(ERROR_INVALID_WINDOW_HANDLE, 0);
  // This keeps ButtonsOf from returning an empty list further on, where DefaultAnswer needs at
  // least one button.
  if ((uType & MB_TYPEMASK) > MB_CANCELTRYCONTINUE) return Fail(ERROR_INVALID_MSGBOX_STYLE, 0);
  MessageBoxCall call{hWnd, lpText ? lpText : L"", lpCaption ? lpCaption : L"Error", uType, 0, false};
  std::function<void(const MessageBoxCall&)> handler;
  {
    std::lock_guard guard(Lock());
    Script& script = ScriptLocked();
    // Only the front of the queue is compared, so boxes must come in the order they were expected.
    // With anyBox, text and caption are ignored and the style only has to offer the answer.
    if (!script.expected.empty()) {
      const ExpectedBox& next = script.expected.front();
      call.expected = next.anyBox ? IsAnswerOf(uType, next.answer)
                                  : next.text == call.text && next.caption == call.caption && next.style == call.style;
    }
    if (call.expected) {
      // A matched expectation is used up. One that did not match stays at the front and waits for
      // a later box.
      call.answer = script.expected.front().answer;
      script.expected.pop_front();
    } else {
      call.answer = DefaultAnswer(uType);
      // The handler is copied here and called after the lock is gone. It may then call BoxesShown
      // or ExpectBox, which take Lock() themselves and would otherwise deadlock.
      handler = script.unexpected;
      // Without a handler to report it, the box fails the test as a count.
      if (!handler) ++script.unexpectedSinceReset;
    }
    // Recorded after the answer is settled, so BoxesShown gives the final answer and whether the
    // box was expected, for both kinds.
    script.shown.push_back(call);
  }
  if (!call.expected) ReportUnexpected(call, handler);
  return call.answer;
}

BOOL WINAPI MessageBeep(UINT uType) {
  std::lock_guard guard(Lock());
  ScriptLocked().beeps.push_back(uType);
  return TRUE;
}
