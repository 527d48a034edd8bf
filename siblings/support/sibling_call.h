#pragma once
// One call of a sibling library's export as the tests' journal keeps it: the arguments
// in their order, then the answer the library gave, with the script a test wrote for
// the export taken into account.
#include <sim/siblings.h>
#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace siblings {

class SiblingCall {
 public:
  SiblingCall(const wchar_t* library, const char* function);

  SiblingCall& Text(const wchar_t* text);  // "NULL" for none
  SiblingCall& Text(const std::wstring& text);
  SiblingCall& Flag(bool flag);
  SiblingCall& Number(unsigned long long number);
  SiblingCall& Pointer(const void* pointer);

  // What a test scripted for the export's following calls.
  const std::optional<sim::siblings::Answer>& Scripted() const { return m_scripted; }
  // The scripted boolean answer, or the library's own.
  bool ResultOr(bool own) const;
  std::wstring TextOr(const std::wstring& own) const;
  BYTE StatusOr(BYTE own) const;
  bool Reboot() const;
  bool Cancelled() const;

  // An id the export gives back, the library's own (none: not found) unless scripted;
  // `out` is written only when one is given.
  bool AnswerId(const wchar_t* name, const std::optional<std::wstring>& own, std::wstring& out);
  // A status the export gives back: 1 for what the provider knows, else the preset one.
  bool AnswerStatus(bool known, BYTE* status);

  // Records the call: "true" or "false", then each out value as "name=value".
  bool Answer(bool result, const std::vector<std::pair<std::wstring, std::wstring>>& outs = {});
  void Answer();  // a call without a result

 private:
  sim::siblings::Call m_call;
  std::optional<sim::siblings::Answer> m_scripted;
};

// A member of each element of a list, joined by commas; null elements are left out.
template <class List, class Member>
std::wstring Joined(const List& list, Member member) {
  std::wstring text;
  for (const auto* element : list)
    if (element) text += (text.empty() ? L"" : L",") + std::wstring(element->*member);
  return text;
}

std::wstring FlagText(bool flag);
std::wstring PointerText(const void* pointer);
std::wstring NumberText(unsigned long long number);

}  // namespace siblings
