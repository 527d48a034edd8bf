#pragma once
// The sibling page libraries for tests: every call of their exports with its
// arguments, the answers a test scripts for them, and libraries made missing or
// missing one export. The stand-in libraries answer what the machine's provider says
// unless a script says otherwise (see siblings/).
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim::siblings {

inline constexpr const wchar_t* kTeamPane = L"TeamPane";
inline constexpr const wchar_t* kVLANPane = L"VLANPane";
inline constexpr const wchar_t* kBootPane = L"BootPane";
inline constexpr const wchar_t* kDiagPane = L"DiagPane";

struct Call {
  std::wstring library;                 // kTeamPane, ...
  std::string function;                 // the export's name
  std::vector<std::wstring> arguments;  // in order: texts as they are, numbers in decimal,
                                        // flags "true"/"false", pointers and handles in
                                        // hexadecimal or "NULL"
  std::wstring answer;                  // the result and what the call gave back, in the same forms
};

std::vector<Call> Calls();
// The calls of one export, in order.
std::vector<Call> CallsOf(std::string_view function);
void ClearCalls();

// What the following calls of an export answer, in place of what the library would
// work out; each field left empty keeps the library's own.
struct Answer {
  std::optional<bool> result;        // the export's boolean answer
  std::optional<std::wstring> text;  // an id it gives back (team, VLAN, adapter under test)
  std::optional<BYTE> status;        // the status of TEAM_GetTeamStatus, VLAN_GetVlanStatus
  std::optional<bool> reboot;        // the reboot-needed flag it sets
  std::optional<bool> cancelled;     // TEAM_RemoveTeam's cancelled flag
};

void Script(const std::string& function, const Answer& answer);

// The library's file where the product's setup puts it: the module key's InstallDir,
// "TAVO", the name and ".dll".
std::wstring InstallPath(const std::wstring& library);
// The library's file taken off the machine.
void Remove(const std::wstring& library);
// The library without that export (sim::loader::HideExport of its file).
void RemoveExport(const std::wstring& library, const std::string& function);

// For the stand-in libraries themselves.
void Record(Call call);
std::optional<Answer> ScriptedAnswer(std::string_view function);

}  // namespace sim::siblings
