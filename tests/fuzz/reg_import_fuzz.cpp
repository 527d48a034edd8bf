// .reg files: import into a fresh registry, then export what the import made.
#include <sim/sim.h>

#include "fuzz_support.h"
#include "registry/reg_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace reg = winplat::registry;
  sim::Reset();
  if (reg::ImportRegText(reg::DecodeRegBytes(qorfuzz::Bytes(data, size)), "fuzz.reg").ok) {
    for (const wchar_t* root : {L"HKEY_LOCAL_MACHINE", L"HKEY_CURRENT_USER"})
      for (reg::RegFormat format : {reg::RegFormat::Unicode, reg::RegFormat::Regedit4}) reg::ExportRegText(root, format);
  }
  return 0;
}
