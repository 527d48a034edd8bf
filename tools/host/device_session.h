#pragma once
// One device's property sheet opened as Device Manager opens it, driven by a user's
// actions. After each action the host prints what changed on the sheet, the message
// boxes with the answers they got, the installers and provider calls it caused and
// whether a restart is due.
#include <sim/devmgr.h>
#include <sim/user32.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "actions.h"
#include "devices.h"
#include "sheet_view.h"
#include "wmi_session.h"

namespace qorhost {

class JournalMark;

class DeviceSession {
 public:
  DeviceSession(WmiSession& wmi, Device device, std::ostream& out, std::ostream& err);
  ~DeviceSession();
  DeviceSession(const DeviceSession&) = delete;
  DeviceSession& operator=(const DeviceSession&) = delete;

  // The sheet through the DIF calls, printed whole; false when it cannot be shown. A
  // message box that came while it opened with no answer given shows in Refused().
  bool Open();
  bool Refused() const { return m_refused; }
  // False, with the reason on the error stream, when the action cannot be done, or when
  // a message box came that no answer was given for.
  bool Run(const Action& action);
  // At the end of the actions: a sheet still open is closed with Cancel; false when an
  // answer was given for a box that never came.
  bool End();

 private:
  // Why the action cannot be done, or nothing once the user's input is given.
  std::optional<std::wstring> Do(const Action& action);
  std::optional<std::wstring> DoOnControl(const Action& action);
  std::optional<std::wstring> Press(int button, const wchar_t* name);
  std::optional<std::wstring> ChangeDevice(Verb verb);
  // The sheet's work done: its messages taken, and the sheet finished once it closed.
  void Settle();
  void Report(const Action& action, const SheetView& before, const JournalMark& mark);
  bool SheetOpen() const { return m_sheet && !m_finished; }

  WmiSession& m_wmi;
  Device m_device;
  std::ostream& m_out;
  std::ostream& m_err;
  std::unique_ptr<sim::devmgr::OpenSheet> m_sheet;
  bool m_finished = false;
  bool m_closedNow = false;
  std::optional<sim::devmgr::Change> m_change;  // of the last disable, enable or remove
  bool m_restartDue = false;
  bool m_refused = false;
  sim::user32::UnexpectedBoxHandler m_previousBoxHandler;
};

}  // namespace qorhost
