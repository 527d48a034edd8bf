// The area's part of the world's reset: an empty repository and an empty journal. It runs
// before the COM area counts what tests left alive; the repository holds no COM object.
#include "base/world.h"
#include "wbem/journal.h"
#include "wbem/repository.h"

namespace winplat::wbem {
namespace {

const ResetHook resetWbem(ResetRank::Wbem, [] {
  ClearRepository();
  ClearJournal();
});

}  // namespace
}  // namespace winplat::wbem
