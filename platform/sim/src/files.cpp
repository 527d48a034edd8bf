#include <sim/files.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "base/text.h"
#include "files/encoding.h"
#include "files/paths.h"
#include "files/sandbox.h"

namespace fs = std::filesystem;

namespace sim::files {
namespace {

std::runtime_error Failure(const std::string& what, const std::wstring& windowsPath) {
  return std::runtime_error(what + ": " + winplat::text::WideToUtf8(windowsPath));
}

winplat::files::Location Existing(const std::wstring& windowsPath) {
  winplat::files::Location location = winplat::files::Locate(windowsPath);
  if (!location) throw Failure("not a sandbox path", windowsPath);
  return location;
}

// The host file for a new file, with every folder above it made.
fs::path PrepareFile(const std::wstring& windowsPath) {
  winplat::files::Location location = Existing(windowsPath);
  if (location.IsRoot()) throw Failure("not a file path", windowsPath);
  auto folder = winplat::files::MakeFolders(winplat::files::ParentOf(location.full));
  if (!folder) throw Failure("cannot make the folders of", windowsPath);
  return winplat::files::Locate(location.full).host;
}

// In one read: a machine's files hold built libraries of many megabytes, which a
// character at a time makes slow to copy in a debugging build.
std::string ReadAll(std::ifstream& in) {
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void CopyFolder(const fs::path& from, const std::wstring& windowsFolder) {
  if (!winplat::files::MakeFolders(windowsFolder)) throw Failure("cannot make the folder", windowsFolder);
  for (const auto& entry : fs::directory_iterator(from)) {
    std::wstring target = windowsFolder;
    if (target.back() != L'\\') target += L'\\';
    target += winplat::text::Utf8ToWide(entry.path().filename().string());
    if (entry.is_directory()) {
      CopyFolder(entry.path(), target);
    } else if (entry.is_regular_file()) {
      // Contents only: links are followed and host permissions stay behind.
      std::ifstream in(entry.path(), std::ios::binary);
      WriteBytes(target, ReadAll(in));
    }
  }
}

}  // namespace

fs::path Root() { return winplat::files::Root(); }

fs::path HostPath(const std::wstring& windowsPath) { return Existing(windowsPath).host; }

void WriteBytes(const std::wstring& windowsPath, const std::string& bytes) {
  std::ofstream out(PrepareFile(windowsPath), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw Failure("cannot write", windowsPath);
}

void WriteText(const std::wstring& windowsPath, const std::wstring& text) {
  WriteBytes(windowsPath, winplat::text::WideToUtf8(text));
}

std::string ReadBytes(const std::wstring& windowsPath) {
  std::ifstream in(Existing(windowsPath).host, std::ios::binary);
  if (!in) throw Failure("cannot read", windowsPath);
  return ReadAll(in);
}

std::wstring ReadText(const std::wstring& windowsPath) {
  return winplat::files::DecodeText(ReadBytes(windowsPath));
}

bool Exists(const std::wstring& windowsPath) {
  winplat::files::Location location = winplat::files::Locate(windowsPath);
  std::error_code ec;
  return location && fs::exists(location.host, ec);
}

void CopyTree(const fs::path& hostFolder, const std::wstring& windowsFolder) {
  if (!fs::is_directory(hostFolder)) throw std::runtime_error("not a folder: " + hostFolder.string());
  CopyFolder(hostFolder, Existing(windowsFolder).full);
}

}  // namespace sim::files
