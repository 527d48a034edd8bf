#pragma once
// Exports a test took away from a library, so that the library stands for an older
// version of itself that lacks them: GetProcAddress does not find them.
#include <string>
#include <string_view>

namespace winplat::loader {

// `fileName` is the library's file name ("TeamPane.dll"), without regard to case.
void HideExport(std::wstring_view fileName, std::string_view exportName);
bool IsHiddenExport(std::wstring_view modulePath, std::string_view exportName);

}  // namespace winplat::loader
