#pragma once
// Message boxes are answered by a script the test sets up (sim/user32.h): each box is
// matched with the next expected one by its text, caption and style. A box nobody
// expected is reported to the test with its text and answered with its default button.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace winplat::user32 {

struct MessageBoxCall {
  HWND owner = nullptr;
  std::wstring text;
  std::wstring caption;
  UINT style = 0;
  int answer = 0;
  bool expected = false;
};

struct ExpectedBox {
  std::wstring text;
  std::wstring caption;
  UINT style;
  int answer;
  bool anyBox = false;  // matches whatever box has a button for the answer
};

// Whether a box of this style has a button that gives `answer`.
bool IsAnswerOf(UINT style, int answer);

void ExpectBox(ExpectedBox box);
std::vector<MessageBoxCall> BoxesShown();
size_t BoxesPending();
void OnUnexpectedBox(std::function<void(const MessageBoxCall&)> handler);
std::vector<UINT> Beeps();

}  // namespace winplat::user32
