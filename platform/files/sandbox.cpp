#include "files/sandbox.h"

#include <unistd.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <system_error>

#include "base/text.h"
#include "base/world.h"
#include "files/paths.h"

namespace fs = std::filesystem;

namespace winplat::files {
namespace {

// The folders a machine has before anything is installed; the environment's
// defaults point into them.
constexpr const wchar_t* kStandardFolders[] = {
    L"C:\\Windows",
    L"C:\\Windows\\System32",
    L"C:\\Windows\\Temp",
    L"C:\\Program Files",
    L"C:\\Program Files (x86)",
    L"C:\\ProgramData",
    L"C:\\Users\\Administrator\\AppData\\Local\\Temp",
};

struct SandboxState {
  std::mutex lock;
  fs::path root;
  pid_t owner = 0;
  std::wstring currentDirectory = kSystemDirectory;
};

SandboxState& State() {
  static SandboxState* state = new SandboxState;
  return *state;
}

fs::path HostName(std::wstring_view name) { return fs::path(text::WideToUtf8(name)); }

std::wstring WindowsName(const fs::path& hostName) { return text::Utf8ToWide(hostName.string()); }

// Each drive is the folder named by its letter in upper case.
fs::path DriveName(wchar_t drive) { return fs::path(std::string(1, static_cast<char>(drive))); }

void MakeStandardFolders() {
  for (const wchar_t* folder : kStandardFolders) MakeFolders(folder);
}

fs::path CreateRoot() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = (tmp && *tmp ? std::string(tmp) : std::string("/tmp")) + "/winplat-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
  return fs::path(pattern);
}

// The root, made when first asked for; the caller makes the standard folders.
std::pair<fs::path, bool> RootOrCreate() {
  SandboxState& s = State();
  std::lock_guard guard(s.lock);
  if (!s.root.empty()) return {s.root, false};
  s.root = CreateRoot();
  s.owner = getpid();
  return {s.root, true};
}

// The standard folders as a tree of host names below the root ("C", "Windows", ...).
struct FolderTree {
  std::map<fs::path, FolderTree> children;
};

const FolderTree& StandardTree() {
  static const FolderTree* tree = [] {
    auto* root = new FolderTree;
    for (const wchar_t* folder : kStandardFolders) {
      PathParts parts = Split(folder);
      FolderTree* node = &root->children[DriveName(parts.drive)];
      for (const std::wstring& name : parts.names) node = &node->children[HostName(name)];
    }
    return root;
  }();
  return *tree;
}

// Removes everything below `folder` that is not in `keep`. The standard folders stay
// where they are: a reset then costs almost nothing when a test left them alone.
void Prune(const fs::path& folder, const FolderTree& keep) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    auto kept = keep.children.find(entry.path().filename());
    if (kept != keep.children.end() && entry.is_directory(ec) && !entry.is_symlink(ec))
      Prune(entry.path(), kept->second);
    else
      fs::remove_all(entry.path(), ec);
  }
}

const ResetHook resetSandbox(ResetRank::Files, [] {
  fs::path root = Root();
  Prune(root, StandardTree());
  MakeStandardFolders();
  SandboxState& s = State();
  std::lock_guard guard(s.lock);
  s.currentDirectory = kSystemDirectory;
});

// Removes the sandbox when the process that made it ends (not a forked child).
struct RootRemover {
  ~RootRemover() {
    SandboxState& s = State();
    std::lock_guard guard(s.lock);
    if (s.root.empty() || s.owner != getpid()) return;
    std::error_code ec;
    fs::remove_all(s.root, ec);
  }
} rootRemover;

// The entry of `folder` named `name` without regard to case: the exact spelling
// when it exists, else the first match in byte order so that the choice is stable.
std::optional<fs::path> FindEntry(const fs::path& folder, std::wstring_view name) {
  fs::path exact = HostName(name);
  std::error_code ec;
  if (fs::exists(fs::symlink_status(folder / exact, ec))) return exact;
  std::optional<fs::path> best;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    fs::path candidate = entry.path().filename();
    if (text::EqualsNoCase(WindowsName(candidate), name) && (!best || candidate < *best)) best = candidate;
  }
  return best;
}

bool IsFolder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(fs::symlink_status(path, ec));
}

}  // namespace

bool Location::IsRoot() const { return full.size() == 3; }

fs::path Root() {
  auto [root, created] = RootOrCreate();
  if (created) MakeStandardFolders();
  return root;
}

std::wstring FullPath(std::wstring_view windowsPath) {
  return MakeFull(windowsPath, CurrentDirectory()).value_or(std::wstring());
}

Location Locate(std::wstring_view windowsPath) {
  Location location;
  std::optional<std::wstring> full = MakeFull(windowsPath, CurrentDirectory());
  if (!full) {
    bool network = windowsPath.size() >= 2 && IsSeparator(windowsPath[0]) && IsSeparator(windowsPath[1]);
    location.error = network ? ERROR_BAD_NETPATH : ERROR_INVALID_NAME;
    return location;
  }
  location.full = *full;
  PathParts parts = Split(*full);
  fs::path folder = Root() / DriveName(parts.drive);
  bool folderExists = IsFolder(folder);
  location.host = folder;
  for (size_t i = 0; i < parts.names.size(); ++i) {
    const std::wstring& name = parts.names[i];
    if (!IsValidName(name)) {
      location.error = ERROR_INVALID_NAME;
      return location;
    }
    std::optional<fs::path> match = folderExists ? FindEntry(folder, name) : std::nullopt;
    location.host = folder / (match ? *match : HostName(name));
    if (i + 1 < parts.names.size()) {
      folderExists = folderExists && match && IsFolder(location.host);
      folder = location.host;
    }
  }
  location.parentExists = parts.names.empty() || folderExists;
  return location;
}

std::optional<fs::path> ToHostPath(std::wstring_view windowsPath) {
  Location location = Locate(windowsPath);
  if (!location) return std::nullopt;
  return location.host;
}

std::wstring ToWindowsPath(const fs::path& hostPath) {
  fs::path relative = hostPath.lexically_normal().lexically_relative(Root().lexically_normal());
  auto it = relative.begin();
  if (it == relative.end()) return {};
  std::string drive = it->string();
  if (drive.size() != 1 || drive[0] < 'A' || drive[0] > 'Z') return {};
  std::wstring result{static_cast<wchar_t>(drive[0]), L':', L'\\'};
  bool first = true;
  for (++it; it != relative.end(); ++it) {
    if (it->empty()) continue;
    if (!first) result += L'\\';
    result += WindowsName(*it);
    first = false;
  }
  return result;
}

std::optional<fs::path> MakeFolders(std::wstring_view fullPath) {
  PathParts parts = Split(fullPath);
  fs::path folder = Root() / DriveName(parts.drive);
  std::error_code ec;
  if (!IsFolder(folder)) fs::create_directory(folder, ec);
  for (const std::wstring& name : parts.names) {
    if (!IsValidName(name)) return std::nullopt;
    std::optional<fs::path> match = FindEntry(folder, name);
    folder /= match ? *match : HostName(name);
    if (!match) fs::create_directory(folder, ec);
    if (!IsFolder(folder)) return std::nullopt;
  }
  return folder;
}

std::wstring CurrentDirectory() {
  SandboxState& s = State();
  std::lock_guard guard(s.lock);
  return s.currentDirectory;
}

void ChangeCurrentDirectory(std::wstring fullPath) {
  SandboxState& s = State();
  std::lock_guard guard(s.lock);
  s.currentDirectory = std::move(fullPath);
}

}  // namespace winplat::files
