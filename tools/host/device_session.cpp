/*
 * Carries out a user's actions on one device and its property sheet and prints what each one
 * caused. Open creates the sheet; without an open one, only answers and device changes can be run.
 * Run keeps a fixed order: mark the journals, view the sheet, do the action, settle, report.
 * Settle notes whether the sheet closed and Report reads that, so the two cannot be swapped. End
 * sends a sheet still open through Run with Cancel, then counts the answers left over. Once a
 * restart is due it stays due for the rest of the session.
 */
#include "device_session.h"

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <sim/sync.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "journals.h"
#include "text.h"

namespace qorhost {
namespace {

// The sheet's Apply button.
constexpr int kApplyButton = 0x3021;
// How long the host waits for the machine's threads after an action: rounds of taking
// the sheet's messages.
constexpr int kSettleRounds = 300;
// 300 rounds of 10 ms make a wait of about three seconds, plus the time spent on messages.
constexpr int kSettleRoundMs = 10;

std::wstring SheetResult(INT_PTR result) {
  switch (result) {
    case 0: return L"nothing applied";
    case 1: return L"applied";
    case ID_PSRESTARTWINDOWS: return L"applied, Windows to be restarted";
    case ID_PSREBOOTSYSTEM: return L"applied, the machine to be restarted";
    // A negative result, which the platform uses for a failed sheet, is printed here as its
    // number.
    default: return L"result " + std::to_wstring(result);
  }
}

const wchar_t* VerbName(Verb verb) {
  switch (verb) {
    case Verb::Disable: return L"Disable";
    case Verb::Enable: return L"Enable";
    // Report calls this only for the three device changes, so what remains here is Remove.
    default: return L"Remove";
  }
}

std::wstring ResultText(DWORD result) {
  return result == NO_ERROR ? L"done" : L"failed (error " + Wide(Hex(result)) + L")";
}

}  // namespace

// The handler is set through a free function and so outlives this object unless it is put back.
// Sessions that overlap must end in reverse order, or the wrong handler is restored.
DeviceSession::DeviceSession(WmiSession& wmi, Device device, std::ostream& out, std::ostream& err)
    : m_wmi(wmi), m_device(std::move(device)), m_out(out), m_err(err) {
  // A box nobody answered is reported with the action that showed it.
  m_previousBoxHandler = sim::user32::OnUnexpectedMessageBox([](const sim::user32::ShownBox&) {});
}

DeviceSession::~DeviceSession() {
  // The sheet goes first, while the empty handler is still installed, so a box shown during its
  // closing meets that handler and not the previous one.
  m_sheet.reset();
  sim::user32::OnUnexpectedMessageBox(m_previousBoxHandler);
}

bool DeviceSession::Open() {
  // The mark is set before the sheet is created, so that what the creation itself writes to the
  // journals counts as part of the opening.
  JournalMark mark;
  try {
    // When the constructor throws, m_sheet stays null and SheetOpen is false, so later actions on
    // the sheet are refused rather than run on a null pointer.
    m_sheet = std::make_unique<sim::devmgr::OpenSheet>(m_device.instanceId);
  } catch (const std::runtime_error& error) {
    m_err << "qorhost: " << error.what() << '\n';
    return false;
  }
  if (!m_sheet->Window()) {
    m_err << "qorhost: the sheet of " << Utf8(m_device.name) << " could not be shown\n";
    m_sheet->Finish();
    // The object exists although its window does not. Marking it finished keeps SheetOpen false,
    // so nobody asks for the window again.
    m_finished = true;
    return false;
  }
  Settle();
  Action opening;
  opening.verb = Verb::Show;
  Report(opening, SheetView{}, mark);
  if (size_t unanswered = mark.UnansweredBoxes()) {
    m_err << "qorhost: " << unanswered << " message box(es) came while the sheet opened that no answer was given for\n";
    // The sheet is open and usable in this case, so Open still returns true and the caller has to
    // ask Refused as well.
    m_refused = true;
  }
  return true;
}

bool DeviceSession::Run(const Action& action) {
  m_out << Utf8(L"> " + action.line) << '\n';
  JournalMark mark;
  // The view has to be taken before the action, as PrintChanges compares it with the sheet
  // afterwards. With the sheet closed an empty view stands in, and Report does not compare it.
  SheetView before = SheetOpen() ? ViewOf(m_sheet->Window()) : SheetView{};
  // A refused action leaves here before Settle and Report, so its output is only the echoed line
  // and the reason.
  if (std::optional<std::wstring> refused = Do(action)) {
    m_err << "qorhost: " << Utf8(action.line) << ": " << Utf8(*refused) << '\n';
    return false;
  }
  Settle();
  Report(action, before, mark);
  // The action has already happened and been reported by now; the missing answer only makes the
  // result false.
  if (size_t unanswered = mark.UnansweredBoxes()) {
    m_err << "qorhost: " << Utf8(action.line) << ": " << unanswered
          << " message box(es) came that no answer was given for (give one first: answer YES, NO, OK or CANCEL)\n";
    return false;
  }
  return true;
}

bool DeviceSession::End() {
  bool ok = true;
  if (SheetOpen()) {
    Action cancel;
    cancel.verb = Verb::Cancel;
    cancel.line = L"cancel";
    m_out << "(the actions end with the sheet open)\n";
    ok = Run(cancel);
  }
  // Counted after the Cancel above, because closing the sheet may bring up a box that uses one of
  // the answers.
  if (size_t waiting = sim::user32::PendingMessageBoxes()) {
    m_err << "qorhost: " << waiting << " answer(s) were given for message boxes that never came\n";
    ok = false;
  }
  return ok;
}

// The first switch holds the verbs that work without a sheet. Everything after the SheetOpen test
// may use the sheet's window.
std::optional<std::wstring> DeviceSession::Do(const Action& action) {
  switch (action.verb) {
    case Verb::Answer: sim::user32::AnswerNextMessageBox(action.answer); return std::nullopt;
    case Verb::Disable:
    case Verb::Enable:
    case Verb::Remove: return ChangeDevice(action.verb);
    default: break;
  }
  if (!SheetOpen()) return L"the sheet is closed";
  switch (action.verb) {
    case Verb::Tab: {
      HWND tab = PropSheet_GetTabControl(m_sheet->Window());
      std::vector<std::wstring> tabs = ViewOf(m_sheet->Window()).tabs;
      for (size_t i = 0; i < tabs.size(); ++i)
        if (EqualsNoCase(tabs[i], action.argument)) {
          // The position in the view's list of tabs serves as the tab control's index. Case is
          // ignored, and the first matching tab is clicked.
          ClickTab(tab, static_cast<int>(i));
          return std::nullopt;
        }
      return L"the sheet has no tab " + Quoted(action.argument);
    }
    case Verb::Apply: return Press(kApplyButton, L"Apply");
    case Verb::Ok: return Press(IDOK, L"OK");
    case Verb::Cancel: return Press(IDCANCEL, L"Cancel");
    case Verb::Show: return std::nullopt;
    default: return DoOnControl(action);
  }
}

std::optional<std::wstring> DeviceSession::DoOnControl(const Action& action) {
  SheetView view = ViewOf(m_sheet->Window());
  HWND control = nullptr;
  // The loop does not stop at a match, so if two controls share an id the last one is used.
  for (const ControlView& candidate : view.controls)
    if (candidate.id == action.id) control = candidate.window;
  // With no current page the index is negative, and it must not be used on the list of tabs.
  std::wstring page = view.current >= 0 ? view.tabs[static_cast<size_t>(view.current)] : L"";
  if (!control) return L"the " + page + L" page shows no control " + std::to_wstring(action.id);
  // Sent messages reach a disabled window although a user's click would not, so this has to be
  // tested here.
  if (!IsWindowEnabled(control)) return L"control " + std::to_wstring(action.id) + L" is disabled";
  switch (action.verb) {
    case Verb::Select: return SelectItem(control, action.argument);
    case Verb::Set: return TypeText(m_sheet->Window(), control, action.argument);
    case Verb::Check: return Check(control);
    default: return Click(control);
  }
}

std::optional<std::wstring> DeviceSession::Press(int button, const wchar_t* name) {
  HWND window = GetDlgItem(m_sheet->Window(), button);
  // A hidden button is reported like a missing one, since the user sees neither.
  if (!window || !IsWindowVisible(window)) return std::wstring(L"the sheet has no ") + name + L" button";
  if (!IsWindowEnabled(window)) return std::wstring(L"the ") + name + L" button is disabled";
  SendMessageW(window, BM_CLICK, 0, 0);
  return std::nullopt;
}

std::optional<std::wstring> DeviceSession::ChangeDevice(Verb verb) {
  if (verb == Verb::Disable)
    m_change = sim::devmgr::Disable(m_device.instanceId);
  else if (verb == Verb::Enable)
    m_change = sim::devmgr::Enable(m_device.instanceId);
  else
    m_change = sim::devmgr::Remove(m_device.instanceId);
  // Device Manager closes the sheet of a device it uninstalled.
  if (verb == Verb::Remove && m_change->result == NO_ERROR && SheetOpen())
    SendMessageW(m_sheet->Window(), PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  // A change that failed is not a refusal. Its result code stays in m_change for Report to print,
  // and a sheet closed by the removal is noticed by Settle.
  return std::nullopt;
}

void DeviceSession::Settle() {
  // Cleared before the early return, so that an action after the closing, such as enabling the
  // device, does not report the closing again.
  m_closedNow = false;
  if (!SheetOpen()) return;
  // The threads the pages and installers start (to find the sheet, to read ahead) work
  // with the sheet's thread, which takes their messages, until they end; one that runs
  // on past the time given is left running.
  for (int round = 0; round < kSettleRounds && sim::sync::RunningThreads() > 0; ++round) {
    // A thread that sends a message to the sheet waits until this thread takes it, so sleeping
    // alone would leave both waiting until the rounds ran out.
    m_sheet->Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(kSettleRoundMs));
  }
  // Takes what a thread posted just before it ended. When no thread was running, this is the only
  // round.
  m_sheet->Pump();
  m_restartDue = m_restartDue || m_sheet->RestartDue();
  if (!m_sheet->Closed()) return;
  sim::devmgr::Sheet finished = m_sheet->Finish();
  m_finished = m_closedNow = true;
  m_restartDue = m_restartDue || finished.restartDue;
}

void DeviceSession::Report(const Action& action, const SheetView& before, const JournalMark& mark) {
  std::vector<std::wstring> journal = mark.LinesSince();
  if (m_closedNow) {
    m_out << Utf8(L"The sheet closed: " + SheetResult(m_sheet->Finish().result)) << '\n';
  } else if (SheetOpen()) {
    // Show prints the whole sheet, the other verbs only the differences. An answer merely waits
    // for a later box, so an unchanged sheet is not worth a line after it.
    SheetView after = ViewOf(m_sheet->Window());
    if (action.verb == Verb::Show)
      PrintSheet(m_out, after);
    else if (!PrintChanges(m_out, before, after) && action.verb != Verb::Answer)
      m_out << "No change on the sheet\n";
  }
  if (action.verb == Verb::Answer) m_out << "The next message box gets this answer\n";
  // m_change keeps its value after later actions, so the verb is tested too; otherwise an old
  // result would be printed again.
  if (m_change && (action.verb == Verb::Disable || action.verb == Verb::Enable || action.verb == Verb::Remove)) {
    m_out << Utf8(std::wstring(VerbName(action.verb)) + L": " + ResultText(m_change->result)) << '\n';
    m_restartDue = m_restartDue || m_change->restartDue;
    // The host's own look at the device, after the journals were read.
    std::string ignored;
    // After a removal, finding nothing is the expected outcome, so the error text is dropped and
    // the state line says it instead.
    std::optional<Device> now = FindDevice(m_wmi, m_device.instanceId, ignored);
    m_out << Utf8(L"State: " + (now ? now->state : std::wstring(L"no such device"))) << '\n';
  }
  for (const std::wstring& line : journal) m_out << Utf8(line) << '\n';
  m_restartDue = m_restartDue || mark.RestartAsked();
  m_out << (m_restartDue ? "Restart: due\n" : "Restart: not due\n");
}

}  // namespace qorhost
