#pragma once
// The machine's drives as tests see them. Paths are Windows paths ("C:\Program
// Files\..."), found without regard to case; every failure throws std::runtime_error.
#include <filesystem>
#include <string>

namespace sim::files {

// The host folder that holds the drives (one subfolder per drive letter).
std::filesystem::path Root();

// The host path of a Windows path (an existing entry under any case, or where a new
// one would go).
std::filesystem::path HostPath(const std::wstring& windowsPath);

// Writes a file, making the folders it needs. Text is stored as UTF-8, as given.
void WriteBytes(const std::wstring& windowsPath, const std::string& bytes);
void WriteText(const std::wstring& windowsPath, const std::wstring& text);

std::string ReadBytes(const std::wstring& windowsPath);
// Reads UTF-16LE with a byte-order mark, UTF-8 (with or without one), or else Latin-1.
std::wstring ReadText(const std::wstring& windowsPath);

bool Exists(const std::wstring& windowsPath);

// Copies a host folder's contents into a Windows folder, merging with the folders
// already there whatever their case (for a machine's files/ folder).
void CopyTree(const std::filesystem::path& hostFolder, const std::wstring& windowsFolder);

}  // namespace sim::files
