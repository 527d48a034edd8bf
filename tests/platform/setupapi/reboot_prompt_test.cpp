// SetupPromptReboot: the user's answer as scripted, every prompt recorded, no restart.
#include <gmock/gmock.h>
#include <windows.h>
#include <setupapi.h>
#include <sim/setupapi.h>
#include <sim/system.h>

namespace {

// Calls SetupPromptReboot and checks both its result and the simulator's list of prompts. A prompt
// counts as declined until AnswerRebootPrompts says otherwise; an accepted one adds
// SPFILEQ_REBOOT_IN_PROGRESS to the result, yet requests no shutdown.
TEST(RebootPromptTest, WithoutAFileQueueARestartIsRecommendedAndTheAnswerRecorded) {
  HWND owner = reinterpret_cast<HWND>(0x1230);
  EXPECT_EQ(SetupPromptReboot(nullptr, owner, FALSE), SPFILEQ_REBOOT_RECOMMENDED);
  sim::setupapi::AnswerRebootPrompts(true);
  EXPECT_EQ(SetupPromptReboot(nullptr, nullptr, FALSE), SPFILEQ_REBOOT_RECOMMENDED | SPFILEQ_REBOOT_IN_PROGRESS);
  auto prompts = sim::setupapi::RebootPrompts();
  // Stops the test here if a prompt is missing, since the lines below index both.
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[0].owner, owner);
  EXPECT_FALSE(prompts[0].accepted);
  EXPECT_TRUE(prompts[1].accepted);
  EXPECT_TRUE(sim::system::ShutdownRequests().empty());
}

TEST(RebootPromptTest, ScanningNeedsAQueueAndThereIsNone) {
  struct Case {
    const char* name;
    HSPFILEQ queue;
    BOOL scanOnly;
    DWORD error;
  } cases[] = {
      {"scan only without a queue", nullptr, TRUE, ERROR_INVALID_PARAMETER},
      {"a queue nobody opened", reinterpret_cast<HSPFILEQ>(0x40), FALSE, ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    // Failure is -1, which must be tested before the result is read as flags.
    EXPECT_EQ(SetupPromptReboot(c.queue, nullptr, c.scanOnly), -1) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  // Both calls were refused before a prompt was recorded.
  EXPECT_TRUE(sim::setupapi::RebootPrompts().empty());
}

}  // namespace
