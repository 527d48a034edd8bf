// SendInput, GetKeyState, GetAsyncKeyState and TranslateMessage, with a US English
// keyboard layout.
#include "user32/input.h"

#include <array>

#include "base/clock.h"
#include "base/last_error.h"
#include "base/world.h"
#include "user32/activation.h"
#include "user32/hooks.h"
#include "user32/state.h"

namespace winplat::user32 {
namespace {

// Carries keyboard input from SendInput to character messages. SendInput updates the shared
// `asyncKeys` and queues a finished key message for the foreground thread. TakeInput later picks
// the target window, runs the hooks and only then updates the queue's own `keys`, which
// TranslateMessage reads to post a character. The two tables therefore differ while keys wait: one
// shows keys as sent, the other as taken. Both use these two bits and are guarded by Lock(), which
// is released while hooks run.
constexpr BYTE kDown = 0x80;
constexpr BYTE kToggled = 0x01;

std::array<BYTE, 256> asyncKeys{};  // under Lock()

const ResetHook resetKeys(ResetRank::Ui, [] {
  std::lock_guard guard(Lock());
  asyncKeys.fill(0);
});

// Messages name the generic Shift, Ctrl and Alt keys.
WORD GenericKey(WORD key) {
  switch (key) {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
    default: return key;
  }
}

void PressLocked(WORD key, bool up) {
  if (up) {
    asyncKeys[key] &= static_cast<BYTE>(~kDown);
  } else {
    // The toggle flips only when the key goes from up to down, so auto-repeat leaves it alone.
    // Starting at 0x00, press gives 0x81, release 0x01 and the next press 0x80.
    if (!(asyncKeys[key] & kDown)) asyncKeys[key] ^= kToggled;
    asyncKeys[key] |= kDown;
  }
}

// The key's message: WM_SYSKEY* while Alt is held without Ctrl, and for F10.
MSG KeyMessageLocked(const KEYBDINPUT& in) {
  bool unicode = in.dwFlags & KEYEVENTF_UNICODE;
  bool up = in.dwFlags & KEYEVENTF_KEYUP;
  WORD key = unicode ? VK_PACKET : GenericKey(in.wVk);
  // Read before the state changes, because bit 30 of the message data reports whether the key was
  // already down.
  bool wasDown = asyncKeys[key] & kDown;
  if (!unicode) {
    PressLocked(in.wVk, up);
    // A left or right key also updates its generic entry, which the Alt and Ctrl tests below rely
    // on.
    if (key != in.wVk) PressLocked(key, up);
  }
  bool alt = asyncKeys[VK_MENU] & kDown;
  bool ctrl = asyncKeys[VK_CONTROL] & kDown;
  // When Alt itself is released, `alt` is already clear, so the VK_MENU test is what keeps the
  // message a WM_SYSKEYUP.
  bool system = (alt && !ctrl) || key == VK_F10 || key == VK_MENU;
  UINT message = up ? (system ? WM_SYSKEYUP : WM_KEYUP) : (system ? WM_SYSKEYDOWN : WM_KEYDOWN);
  // The low word is a repeat count of 1 and the scan code fills bits 16 to 23. Releasing a plain
  // key with scan code 0x1E gives 0xC01E0001.
  LPARAM data = 1 | (static_cast<LPARAM>(LOBYTE(in.wScan)) << 16);
  if (in.dwFlags & KEYEVENTF_EXTENDEDKEY) data |= LPARAM{1} << 24;
  if (alt) data |= LPARAM{1} << 29;
  if (wasDown || up) data |= LPARAM{1} << 30;
  if (up) data |= LPARAM{1} << 31;
  MSG msg{nullptr, message, key, data, static_cast<DWORD>(clock::TicksMs()), {}};
  // The whole character of a VK_PACKET key rides beside the message.
  if (unicode) msg.pt.x = in.wScan;
  return msg;
}

void TakeKeyStateLocked(ThreadQueue& queue, const MSG& msg) {
  // The message holds the generic key, so left and right variants do not get entries of their own
  // in this table.
  BYTE& state = queue.keys[msg.wParam & 0xFF];
  bool up = msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
  if (up) {
    state &= static_cast<BYTE>(~kDown);
  } else {
    if (!(state & kDown)) state ^= kToggled;
    state |= kDown;
  }
}

bool IsDown(const ThreadQueue& queue, int key) { return queue.keys[key] & kDown; }

wchar_t Shifted(wchar_t plain, wchar_t shifted, bool shift) { return shift ? shifted : plain; }

// The character a key makes on a US English layout; 0 for none.
wchar_t CharacterOf(const ThreadQueue& queue, WPARAM key) {
  bool shift = IsDown(queue, VK_SHIFT);
  bool ctrl = IsDown(queue, VK_CONTROL);
  bool caps = queue.keys[VK_CAPITAL] & kToggled;
  if (key >= 'A' && key <= 'Z') {
    // Ctrl with a letter gives its control code: Ctrl+A is 1 and Ctrl+Z is 26.
    if (ctrl) return static_cast<wchar_t>(key - 'A' + 1);
    // Shift and Caps Lock cancel each other, so both together give a lower-case letter.
    return static_cast<wchar_t>((shift != caps) ? key : key - 'A' + 'a');
  }
  // This comes before the digits and punctuation, so with Ctrl held those keys make no character.
  if (ctrl) {
    if (key == VK_RETURN) return L'\n';
    if (key == VK_BACK) return 0x7F;
    return 0;
  }
  // The string is indexed by digit: Shift+2 picks index 2, '@'.
  if (key >= '0' && key <= '9') return shift ? L")!@#$%^&*("[key - '0'] : static_cast<wchar_t>(key);
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return static_cast<wchar_t>(L'0' + (key - VK_NUMPAD0));
  switch (key) {
    case VK_SPACE: return L' ';
    case VK_RETURN: return L'\r';
    case VK_BACK: return L'\b';
    case VK_TAB: return L'\t';
    case VK_ESCAPE: return 0x1B;
    case VK_MULTIPLY: return L'*';
    case VK_ADD: return L'+';
    case VK_SUBTRACT: return L'-';
    case VK_DECIMAL: return L'.';
    case VK_DIVIDE: return L'/';
    case VK_OEM_1: return Shifted(L';', L':', shift);
    case VK_OEM_PLUS: return Shifted(L'=', L'+', shift);
    case VK_OEM_COMMA: return Shifted(L',', L'<', shift);
    case VK_OEM_MINUS: return Shifted(L'-', L'_', shift);
    case VK_OEM_PERIOD: return Shifted(L'.', L'>', shift);
    case VK_OEM_2: return Shifted(L'/', L'?', shift);
    case VK_OEM_3: return Shifted(L'`', L'~', shift);
    case VK_OEM_4: return Shifted(L'[', L'{', shift);
    case VK_OEM_5: return Shifted(L'\\', L'|', shift);
    case VK_OEM_6: return Shifted(L']', L'}', shift);
    case VK_OEM_7: return Shifted(L'\'', L'"', shift);
    default: return 0;
  }
}

}  // namespace

// Returns false when the queue is empty or its front key does not pass the filter. Dropped and
// swallowed keys make the loop go on to the next one.
bool TakeInput(ThreadQueue& queue, const MessageFilter& filter, bool remove, MSG* out) {
  for (;;) {
    MSG msg;
    {
      std::lock_guard guard(Lock());
      if (queue.input.empty()) return false;
      msg = queue.input.front();
      // Keys go to the focus window, or to the active window when nothing has the focus.
      msg.hwnd = queue.focus ? queue.focus : queue.active;
      // With neither a focus nor an active window the key has no receiver and is discarded, even
      // on a call that only peeks.
      if (!msg.hwnd) {
        queue.input.pop_front();
        continue;
      }
      // A refused front key stops the search. Skipping to a later key would break typing order.
      if (!filter.AcceptsLocked(msg.hwnd, msg.message)) return false;
      // Peeking ends here: no hook runs and the key state stays as it was.
      if (!remove) {
        *out = msg;
        return true;
      }
      // The key leaves the queue before the hooks run, so a hook that takes messages does not meet
      // it again.
      queue.input.pop_front();
    }
    // A hook that answers nonzero swallows the key; hooks see keys as they are taken.
    if (RunKeyboardHooks(HC_ACTION, msg.wParam, msg.lParam)) continue;
    // The state changes only after the hooks let the key through, so a swallowed key never shows
    // in GetKeyState, though `asyncKeys` already has it.
    std::lock_guard guard(Lock());
    TakeKeyStateLocked(queue, msg);
    if (msg.wParam == VK_PACKET && (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN))
      queue.packets.push_back(static_cast<wchar_t>(msg.pt.x));
    // The borrowed field is cleared, so the character carried in it does not reach the caller as a
    // position.
    msg.pt = POINT{};
    *out = msg;
    return true;
  }
}

}  // namespace winplat::user32

using namespace winplat;
using namespace winplat::user32;

UINT WINAPI SendInput(UINT cInputs, LPINPUT pInputs, int cbSize) {
  if (cbSize != static_cast<int>(sizeof(INPUT)) || (cInputs && !pInputs)) return Fail<UINT>(ERROR_INVALID_PARAMETER, 0);
  // Holding the lock for the whole batch keeps another thread's input from landing between these
  // events.
  std::lock_guard guard(Lock());
  for (UINT i = 0; i < cInputs; ++i) {
    // Events before the unsupported one stay sent: if the third is not a keyboard event, the
    // result is 2.
    if (pInputs[i].type != INPUT_KEYBOARD) return Fail(ERROR_NOT_SUPPORTED, i);
    MSG msg = KeyMessageLocked(pInputs[i].ki);
    // Without a foreground queue the message is dropped, but the key has already changed
    // `asyncKeys` and still counts as sent.
    if (ThreadQueue* queue = QueueOfLocked(ForegroundThreadLocked())) {
      queue->input.push_back(msg);
      ++queue->inputSerial;
      queue->arrived |= QS_KEY;
      WakeLocked(*queue);
    }
  }
  return cInputs;
}

SHORT WINAPI GetKeyState(int nVirtKey) {
  QueueRef queue = CurrentQueue();
  std::lock_guard guard(Lock());
  BYTE state = queue->keys[nVirtKey & 0xFF];
  // A held key gives a negative value, so both a sign test and a 0x8000 mask work. Held and
  // toggled together give 0xFF81.
  return static_cast<SHORT>(((state & kDown) ? 0xFF80 : 0) | (state & kToggled));
}

SHORT WINAPI GetAsyncKeyState(int vKey) {
  std::lock_guard guard(Lock());
  // This reads the keys as sent, so it can be ahead of GetKeyState while messages wait in the
  // queue.
  return static_cast<SHORT>((asyncKeys[vKey & 0xFF] & kDown) ? 0x8000 : 0);
}

BOOL WINAPI TranslateMessage(const MSG* lpMsg) {
  if (!lpMsg) return FALSE;
  UINT message = lpMsg->message;
  if (message != WM_KEYDOWN && message != WM_SYSKEYDOWN && message != WM_KEYUP && message != WM_SYSKEYUP)
    return FALSE;
  if (message == WM_KEYUP || message == WM_SYSKEYUP) return TRUE;
  QueueRef queue = CurrentQueue();
  wchar_t character = 0;
  {
    std::lock_guard guard(Lock());
    if (lpMsg->wParam == VK_PACKET) {
      // TRUE means that the message was a key message, not that a character was posted.
      if (queue->packets.empty()) return TRUE;
      character = queue->packets.front();
      queue->packets.pop_front();
    } else {
      // Shift, Ctrl and Caps Lock are taken from the queue's table, so they match the keys this
      // thread has taken so far, not those sent since.
      character = CharacterOf(*queue, lpMsg->wParam);
    }
  }
  if (character)
    PostMessageW(lpMsg->hwnd, message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR, character, lpMsg->lParam);
  return TRUE;
}
