// Test entry of every test program: each test starts from an empty world, a test that
// leaves COM objects, BSTRs or other counted objects alive fails, and so does a test
// that shows a message box its script did not expect.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sim/sim.h>
#include <sim/user32.h>

#include <cstdio>

namespace {

bool leaked = false;

class WorldListener : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { sim::Reset(); }

  void OnTestEnd(const testing::TestInfo& info) override {
    sim::Reset();
    for (const auto& [what, count] : sim::LiveObjects()) {
      std::fprintf(stderr, "[  LEAKED  ] %s.%s: %zu %s still alive\n", info.test_suite_name(), info.name(), count,
                   what.c_str());
      leaked = true;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new WorldListener);
  sim::user32::OnUnexpectedMessageBox([](const sim::user32::ShownBox& box) {
    ADD_FAILURE() << "unexpected message box: caption \"" << box.caption << "\", text \"" << box.text
                  << "\", style 0x" << std::hex << box.style;
  });
  int result = RUN_ALL_TESTS();
  return result != 0 ? result : (leaked ? 1 : 0);
}
