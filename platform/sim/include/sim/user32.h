#pragma once
// The test-facing side of the window manager: the message-box script, the thread's
// idle work that drives modal loops, keys, the journals, and windows of another process.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sim::user32 {

// ---------------------------------------------------------------------------
// Message boxes. Each MessageBoxW is matched with the next expected box, in order, by
// its text, caption and style exactly; it then returns that box's answer. A box that
// does not match is unexpected: it is answered with its default button and reported
// to the handler (the test programs' main reports it as a failure with its text);
// without a handler, it fails the test as a live count. Expected boxes that were never
// shown fail the test at its end.

struct ShownBox {
  HWND owner;
  std::wstring text;
  std::wstring caption;
  UINT style;
  int answer;
  bool expected;
};

// Throws std::invalid_argument when `answer` is no button of a box of that style.
void ExpectMessageBox(const std::wstring& text, const std::wstring& caption, UINT style, int answer);
// The next box in the script, whatever its text, caption and style, as a user answers
// a box they read first: it matches a box that has a button for `answer`; a box without
// one is unexpected and leaves it waiting.
void AnswerNextMessageBox(int answer);
std::vector<ShownBox> MessageBoxes();
size_t PendingMessageBoxes();
// Kept across resets; an empty function goes back to the live count. Gives the handler
// it replaces, for a test that puts its own in place for a while.
using UnexpectedBoxHandler = std::function<void(const ShownBox&)>;
UnexpectedBoxHandler OnUnexpectedMessageBox(UnexpectedBoxHandler handler);

// The type of every MessageBeep since the last reset, in order.
std::vector<UINT> Beeps();
// Every cursor given to SetCursor since the last reset, in order.
std::vector<HCURSOR> CursorsSet();

// ---------------------------------------------------------------------------
// Driving a thread. The action runs on the calling thread the next time it waits for
// a message (GetMessageW, WaitMessage, the modal loop of a dialog), once its queue is
// empty; actions run one per wait, in order. This is how a test acts inside a modal
// dialog it opened.
void WhenIdle(std::function<void()> action);

// Keys as SendInput gives them: to the foreground window's thread, reaching its
// keyboard hooks and its focus window as it takes them.
void PressKey(WORD virtualKey);    // down and up
void KeyDown(WORD virtualKey);
void KeyUp(WORD virtualKey);
void TypeText(const std::wstring& text);  // each character as a VK_PACKET key

// Alive since the last reset (every test must end with none).
size_t LiveWindows();
size_t LiveClasses();
size_t LiveTimers();
size_t LiveHooks();

// ---------------------------------------------------------------------------
// Another process of the machine with top-level windows of its own, run by a thread of
// its own that looks at its queue until told to hang. Its windows take part in the
// z-order, FindWindowW and EnumWindows; their text is read without asking them, and
// what they receive is recorded. Its windows go when the object goes.
class OtherProcess {
 public:
  struct Received {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };

  OtherProcess();
  ~OtherProcess();
  OtherProcess(const OtherProcess&) = delete;
  OtherProcess& operator=(const OtherProcess&) = delete;

  // A top-level window of the given class (registered in that process on first use).
  HWND AddWindow(const std::wstring& className, const std::wstring& title,
                 DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  void RemoveWindow(HWND window);

  // Stops looking at its queue (a hung process) until Resume; the platform judges its
  // windows hung once five seconds of the virtual clock have passed.
  void Hang();
  void Resume();

  std::vector<Received> Messages() const;
  DWORD ProcessId() const;
  DWORD ThreadId() const;

  struct State;  // the process's thread and what it recorded

 private:
  std::shared_ptr<State> state_;
};

}  // namespace sim::user32
