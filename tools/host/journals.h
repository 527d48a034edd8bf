#pragma once
// What the stand-in's journals recorded while the host did one thing: the message boxes
// with the answers they got, the installers SetupAPI called, the provider's calls, the
// reboot prompts and the restarts asked for, as the host prints them.
#include <cstddef>
#include <string>
#include <vector>

namespace qorhost {

class JournalMark {
 public:
  // From what the journals hold now.
  JournalMark();

  // The lines of what came since the mark: "Message box ...", "Installer ...",
  // "Provider ...", "Reboot prompt ...", "Restart requested ...".
  std::vector<std::wstring> LinesSince() const;
  // Boxes since the mark that no answer was given for.
  size_t UnansweredBoxes() const;
  // A reboot prompt or a restart request since the mark.
  bool RestartAsked() const;

 private:
  size_t m_boxes, m_installers, m_provider, m_prompts, m_shutdowns;
};

}  // namespace qorhost
