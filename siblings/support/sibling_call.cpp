#include "sibling_call.h"

#include "qorstring.h"

namespace siblings {

SiblingCall::SiblingCall(const wchar_t* library, const char* function)
    : m_scripted(sim::siblings::ScriptedAnswer(function)) {
  m_call.library = library;
  m_call.function = function;
}

SiblingCall& SiblingCall::Text(const wchar_t* text) {
  m_call.arguments.push_back(text ? text : L"NULL");
  return *this;
}

SiblingCall& SiblingCall::Text(const std::wstring& text) {
  m_call.arguments.push_back(text);
  return *this;
}

SiblingCall& SiblingCall::Flag(bool flag) {
  m_call.arguments.push_back(FlagText(flag));
  return *this;
}

SiblingCall& SiblingCall::Number(unsigned long long number) {
  m_call.arguments.push_back(NumberText(number));
  return *this;
}

SiblingCall& SiblingCall::Pointer(const void* pointer) {
  m_call.arguments.push_back(PointerText(pointer));
  return *this;
}

bool SiblingCall::ResultOr(bool own) const { return m_scripted && m_scripted->result ? *m_scripted->result : own; }

std::wstring SiblingCall::TextOr(const std::wstring& own) const {
  return m_scripted && m_scripted->text ? *m_scripted->text : own;
}

BYTE SiblingCall::StatusOr(BYTE own) const { return m_scripted && m_scripted->status ? *m_scripted->status : own; }

bool SiblingCall::Reboot() const { return m_scripted && m_scripted->reboot.value_or(false); }

bool SiblingCall::Cancelled() const { return m_scripted && m_scripted->cancelled.value_or(false); }

bool SiblingCall::Answer(bool result, const std::vector<std::pair<std::wstring, std::wstring>>& outs) {
  m_call.answer = FlagText(result);
  for (const auto& [name, value] : outs) m_call.answer += L"; " + name + L"=" + value;
  sim::siblings::Record(std::move(m_call));
  return result;
}

bool SiblingCall::AnswerId(const wchar_t* name, const std::optional<std::wstring>& own, std::wstring& out) {
  bool found = ResultOr(own.has_value());
  if (found) out = TextOr(own.value_or(L""));
  return Answer(found, {{name, found ? out : L""}});
}

bool SiblingCall::AnswerStatus(bool known, BYTE* status) {
  if (status && known) *status = 1;
  if (status) *status = StatusOr(*status);
  return Answer(ResultOr(true), {{L"status", status ? NumberText(*status) : L"NULL"}});
}

void SiblingCall::Answer() { sim::siblings::Record(std::move(m_call)); }

std::wstring FlagText(bool flag) { return flag ? L"true" : L"false"; }

std::wstring PointerText(const void* pointer) {
  if (!pointer) return L"NULL";
  CQorString text;
  text.FormatString(L"0x%I64X", static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(pointer)));
  return text;
}

std::wstring NumberText(unsigned long long number) {
  CQorString text;
  text.FormatString(L"%I64u", number);
  return text;
}

}  // namespace siblings
