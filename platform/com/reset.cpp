// The area's part of the world's reset. What a test left alive is counted before the
// Global Interface Table lets go of its registrations: an interface the test never revoked
// is a leak too.
#include "base/world.h"
#include "com/apartment.h"
#include "com/class_registry.h"
#include "com/error_info.h"
#include "com/git.h"
#include "com/live_counts.h"
#include "com/security.h"

namespace winplat::com {
namespace {

void ForEachCounter(void (LiveCounter::*step)()) {
  for (LiveCounter* counter : {&Objects(), &Strings(), &Arrays()}) (counter->*step)();
}

const ResetHook resetCom(ResetRank::Com, [] {
  ReleaseTestClasses();
  ReleaseErrorInfo();
  ForEachCounter(&LiveCounter::Report);
  RevokeAllGlobal();
  ResetSecurity();
  ResetApartments();
  ForEachCounter(&LiveCounter::Rebase);
});

}  // namespace
}  // namespace winplat::com
