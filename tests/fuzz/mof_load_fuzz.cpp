// MOF texts: load into a fresh repository, then write the repository back as MOF.
#include <sim/sim.h>
#include <sim/wbem.h>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sim::Reset();
  if (sim::wbem::LoadMofText(qorfuzz::WideText(data, size), "fuzz.mof")) sim::wbem::MofText();
  return 0;
}
