#pragma once
// What a file handle refers to: an open host file with its rights and its place in
// the share table. The position is the host descriptor's own.
#include <windows.h>

#include <string_view>

#include "base/handles.h"
#include "files/open.h"

namespace winplat::files {

class FileObject : public KernelObject {
 public:
  explicit FileObject(OpenedFile opened) : m_opened(std::move(opened)) {}
  std::string_view Kind() const override { return "File"; }

  int Fd() const { return m_opened.fd.get(); }
  bool CanRead() const { return m_opened.access & kReadRights; }
  bool CanWrite() const { return m_opened.access & kWriteRights; }
  bool CanWriteData() const { return m_opened.access & FILE_WRITE_DATA; }

 private:
  OpenedFile m_opened;
};

}  // namespace winplat::files
