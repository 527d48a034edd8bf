#include "journals.h"

#include <windows.h>
#include <setupapi.h>
#include <sim/setupapi.h>
#include <sim/system.h>
#include <sim/user32.h>
#include <sim/wbem.h>

#include <algorithm>

#include "text.h"

namespace qorhost {
namespace {

std::wstring AnswerName(int answer) {
  switch (answer) {
    case IDOK: return L"OK";
    case IDCANCEL: return L"Cancel";
    case IDABORT: return L"Abort";
    case IDRETRY: return L"Retry";
    case IDIGNORE: return L"Ignore";
    case IDYES: return L"Yes";
    case IDNO: return L"No";
    case IDTRYAGAIN: return L"Try Again";
    case IDCONTINUE: return L"Continue";
    default: return std::to_wstring(answer);
  }
}

std::wstring FunctionName(DI_FUNCTION function) {
  switch (function) {
    case DIF_ADDPROPERTYPAGE_ADVANCED: return L"DIF_ADDPROPERTYPAGE_ADVANCED";
    case DIF_PROPERTYCHANGE: return L"DIF_PROPERTYCHANGE";
    case DIF_REMOVE: return L"DIF_REMOVE";
    case DIF_INSTALLDEVICE: return L"DIF_INSTALLDEVICE";
    case DIF_PROPERTIES: return L"DIF_PROPERTIES";
    default: return L"DIF " + Wide(Hex(function));
  }
}

std::wstring ResultName(DWORD result) {
  switch (result) {
    case NO_ERROR: return L"NO_ERROR";
    case ERROR_DI_POSTPROCESSING_REQUIRED: return L"ERROR_DI_POSTPROCESSING_REQUIRED";
    case ERROR_DI_DO_DEFAULT: return L"ERROR_DI_DO_DEFAULT";
    case ERROR_CANT_REMOVE_DEVINST: return L"ERROR_CANT_REMOVE_DEVINST";
    case ERROR_NO_SUCH_DEVINST: return L"ERROR_NO_SUCH_DEVINST";
    default: return L"error " + Wide(Hex(result));
  }
}

std::wstring BoxLine(const sim::user32::ShownBox& box) {
  return L"Message box " + Quoted(box.caption) + L": " + Quoted(box.text) + L" answered " + AnswerName(box.answer) +
         (box.expected ? L"" : L" (its default button: no answer was given)");
}

std::wstring InstallerLine(const sim::setupapi::InstallerCall& call) {
  std::wstring line = L"Installer: " + FunctionName(call.function) + L" " + call.installer;
  if (!call.loaded) return line + L" not loaded (" + ResultName(call.result) + L")";
  if (call.postProcessing) line += L" post-processing (told " + ResultName(call.installResult) + L")";
  return line + L" -> " + ResultName(call.result);
}

std::wstring ValueText(const sim::wbem::Value& value) {
  if (value.null) return L"NULL";
  std::wstring text;
  for (size_t i = 0; i < value.items.size(); ++i) {
    bool object = i < value.objects.size() && !value.objects[i].className.empty();
    text += (i ? L"," : L"") + (object ? L"<" + value.objects[i].className + L">" : value.items[i]);
  }
  return value.items.size() == 1 ? text : L"{" + text + L"}";
}

// Each call as the provider was asked: a method with its in-parameters, a write with
// the setting's name and value, every other call with what it names.
std::wstring ProviderLine(const sim::wbem::Call& call) {
  std::wstring line = L"Provider: " + call.operation + L" " + call.target;
  if (call.operation == L"ExecMethod") {
    line += L" " + call.method + L"(";
    for (size_t i = 0; i < call.inParameters.size(); ++i)
      line += (i ? L", " : L"") + call.inParameters[i].first + L"=" + ValueText(call.inParameters[i].second);
    line += L")";
  } else if (call.operation == L"PutInstance") {
    for (const wchar_t* name : {L"Caption", L"CurrentValue"})
      if (const sim::wbem::Value* value = call.In(name)) line += std::wstring(L" ") + name + L"=" + ValueText(*value);
  }
  return SUCCEEDED(call.result) ? line : line + L" -> " + Wide(Hex(static_cast<unsigned long>(call.result)));
}

template <class T>
std::vector<T> Since(std::vector<T> all, size_t mark) {
  all.erase(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(mark, all.size())));
  return all;
}

}  // namespace

JournalMark::JournalMark()
    : m_boxes(sim::user32::MessageBoxes().size()),
      m_installers(sim::setupapi::InstallerCalls().size()),
      m_provider(sim::wbem::Journal().size()),
      m_prompts(sim::setupapi::RebootPrompts().size()),
      m_shutdowns(sim::system::ShutdownRequests().size()) {}

std::vector<std::wstring> JournalMark::LinesSince() const {
  std::vector<std::wstring> lines;
  for (const auto& box : Since(sim::user32::MessageBoxes(), m_boxes)) lines.push_back(BoxLine(box));
  for (const auto& call : Since(sim::setupapi::InstallerCalls(), m_installers)) lines.push_back(InstallerLine(call));
  for (const auto& call : Since(sim::wbem::Journal(), m_provider)) lines.push_back(ProviderLine(call));
  for (const auto& prompt : Since(sim::setupapi::RebootPrompts(), m_prompts))
    lines.push_back(prompt.accepted ? L"Reboot prompt: the user chose to restart now"
                                    : L"Reboot prompt: the user chose to restart later");
  for (const auto& request : Since(sim::system::ShutdownRequests(), m_shutdowns))
    lines.push_back(std::wstring(L"Restart requested: ") + (request.reboot ? L"reboot" : L"shut down") +
                    L" (flags " + Wide(Hex(request.flags)) + L")");
  return lines;
}

size_t JournalMark::UnansweredBoxes() const {
  size_t count = 0;
  for (const auto& box : Since(sim::user32::MessageBoxes(), m_boxes)) count += !box.expected;
  return count;
}

bool JournalMark::RestartAsked() const {
  return sim::setupapi::RebootPrompts().size() > m_prompts || sim::system::ShutdownRequests().size() > m_shutdowns;
}

}  // namespace qorhost
