#pragma once
// The error objects that SetErrorInfo keeps, one per thread.

namespace winplat::com {

// Lets go of every thread's error object; the world's reset does it before it counts
// what a test left alive, since the platform, not the test, holds them.
void ReleaseErrorInfo();

}  // namespace winplat::com
