#include "editparser.h"

#include <algorithm>

namespace {

constexpr wchar_t kBackspace = 0x08;
// The text the rules look at: the first 259 characters.
constexpr int kReadChars = 260;
constexpr UINT kModeOneMaxLength = 4;
// Names and VLAN lists hold at most this many characters.
constexpr size_t kShortTextChars = 32;
constexpr size_t kVLANNumberDigits = 4;

bool IsDecimalDigit(wchar_t ch) { return ch >= L'0' && ch <= L'9'; }

bool IsHexDigit(wchar_t ch) {
  return IsDecimalDigit(ch) || (ch >= L'A' && ch <= L'F') || (ch >= L'a' && ch <= L'f');
}

bool IsDigitOfMode(UINT nMode, wchar_t ch) {
  return nMode == EDIT_FILTER_HEXADECIMAL ? IsHexDigit(ch) : IsDecimalDigit(ch);
}

bool IsVLANSeparator(wchar_t ch) { return ch == L',' || ch == L'-'; }

// Digits of modes 4 to 6 stop once the text holds the maximum.
bool IsFull(const EditFilterState& cState, size_t nLength) {
  return cState.bMaxLengthSet && static_cast<long long>(nLength) >= static_cast<int>(cState.nMaxLength);
}

// While Ctrl is held only the clipboard shortcuts reach the control.
EditCharVerdict CtrlRule(wchar_t ch) { return IsClipboardChar(ch) ? EDIT_CHAR_ACCEPT : EDIT_CHAR_REFUSE; }

EditCharVerdict Beep() { return EDIT_CHAR_REFUSE_WITH_BEEP; }

EditCharVerdict FilterDigits(const EditFilterState& cState, wchar_t ch, const std::wstring& wsText,
                             size_t nControlLength) {
  if (cState.bCtrlKeyPressed) return CtrlRule(ch);
  if (ch == kBackspace) return EDIT_CHAR_ACCEPT;
  if (ch == L'.' || !IsDigitOfMode(cState.nCtrlOption, ch)) return Beep();
  // Mode 5 measures the whole text, mode 6 what it read of it.
  const size_t nLength = cState.nCtrlOption == EDIT_FILTER_DECIMAL ? nControlLength : wsText.size();
  return IsFull(cState, nLength) ? Beep() : EDIT_CHAR_ACCEPT;
}

EditCharVerdict FilterPrintable(const EditFilterState& cState, wchar_t ch, const std::wstring& wsText) {
  if (cState.bCtrlKeyPressed) return CtrlRule(ch);
  if (ch == kBackspace) return EDIT_CHAR_ACCEPT;
  if (ch < 0x20 || ch > 0x7E) return Beep();
  return IsFull(cState, wsText.size()) ? Beep() : EDIT_CHAR_ACCEPT;
}

EditCharVerdict FilterName(wchar_t ch, const std::wstring& wsText) {
  if (wsText.size() >= kShortTextChars) return ch == kBackspace ? EDIT_CHAR_ACCEPT : Beep();
  if (ch != L' ') return EDIT_CHAR_ACCEPT;
  const bool bHasNonSpace = wsText.find_first_not_of(L' ') != std::wstring::npos;
  return bHasNonSpace ? EDIT_CHAR_ACCEPT : Beep();
}

// The digits after the text's last separator.
size_t LastNumberLength(const std::wstring& wsText) {
  const size_t nSeparator = wsText.find_last_of(L",-");
  return nSeparator == std::wstring::npos ? wsText.size() : wsText.size() - nSeparator - 1;
}

}  // namespace

bool IsClipboardChar(wchar_t ch) {
  switch (ch) {
    case 0x01:  // Ctrl+A
    case 0x03:  // Ctrl+C
    case 0x16:  // Ctrl+V
    case 0x18:  // Ctrl+X
    case 0x1A:  // Ctrl+Z
      return true;
    default: return false;
  }
}

EditFilterState EffectiveEditFilterState(const EditFilterState& cState) {
  if (cState.nCtrlOption != EDIT_FILTER_FOUR_DIGITS) return cState;
  EditFilterState cDecimal = cState;
  cDecimal.nCtrlOption = EDIT_FILTER_DECIMAL;
  cDecimal.nMaxLength = kModeOneMaxLength;
  cDecimal.bMaxLengthSet = true;
  return cDecimal;
}

bool EditFilterClearsSelection(const EditFilterState& cState, wchar_t ch) {
  const EditFilterState cEffective = EffectiveEditFilterState(cState);
  switch (cEffective.nCtrlOption) {
    case EDIT_FILTER_VLAN_IDS: return !cEffective.bCtrlKeyPressed;
    case EDIT_FILTER_DECIMAL:
    case EDIT_FILTER_HEXADECIMAL:
      return !cEffective.bCtrlKeyPressed &&
             (ch == kBackspace || ch == L'.' || IsDigitOfMode(cEffective.nCtrlOption, ch));
    default: return false;
  }
}

EditCharVerdict FilterEditChar(const EditFilterState& cState, wchar_t ch, const std::wstring& wsText,
                               size_t nControlLength) {
  const EditFilterState cEffective = EffectiveEditFilterState(cState);
  switch (cEffective.nCtrlOption) {
    case EDIT_FILTER_VLAN_IDS:
      return IsValidVLANIDEntry(ch, cEffective.bCtrlKeyPressed, wsText) ? EDIT_CHAR_ACCEPT : Beep();
    case EDIT_FILTER_NAME: return FilterName(ch, wsText);
    case EDIT_FILTER_PRINTABLE: return FilterPrintable(cEffective, ch, wsText);
    case EDIT_FILTER_DECIMAL:
    case EDIT_FILTER_HEXADECIMAL: return FilterDigits(cEffective, ch, wsText, nControlLength);
    default: return EDIT_CHAR_ACCEPT;
  }
}

bool IsValidVLANIDEntry(wchar_t ch, bool bCtrlKeyPressed, const std::wstring& wsText) {
  if (bCtrlKeyPressed) return IsClipboardChar(ch);
  if (ch == kBackspace) return true;
  if (!IsDecimalDigit(ch) && !IsVLANSeparator(ch)) return false;
  const size_t nLength = wsText.size();
  if (nLength >= kShortTextChars) return false;
  if (nLength == 0) return !IsVLANSeparator(ch);
  const bool bHasRange = wsText.find(L'-') != std::wstring::npos;
  if (ch == L',') return !bHasRange && wsText.back() != L',';
  if (ch == L'-') return !bHasRange && wsText.find(L',') == std::wstring::npos;
  if (IsVLANSeparator(wsText.back())) return true;
  return LastNumberLength(wsText) < kVLANNumberDigits;
}

CEditParser::~CEditParser() {
  // A control that outlives its filter gets its own procedure back.
  if (m_hWnd && ::IsWindow(m_hWnd)) UnsubclassWindow();
}

void CEditParser::SetCtrlOption(UINT nMode) { m_nCtrlOption = nMode; }

void CEditParser::SetMaxLength(UINT nMaxChars) {
  m_nMaxLength = nMaxChars;
  m_bMaxLengthSet = true;
}

bool CEditParser::ValidateNewVLANIDEntry(wchar_t ch) { return IsValidVLANIDEntry(ch, m_bCtrlKeyPressed, ReadText()); }

EditFilterState CEditParser::FilterState() const {
  EditFilterState cState;
  cState.nCtrlOption = m_nCtrlOption;
  cState.nMaxLength = m_nMaxLength;
  cState.bMaxLengthSet = m_bMaxLengthSet;
  cState.bCtrlKeyPressed = m_bCtrlKeyPressed;
  return cState;
}

std::wstring CEditParser::ReadText() const {
  wchar_t szText[kReadChars] = L"";
  const int nLength = GetWindowText(szText, kReadChars);
  return std::wstring(szText, nLength > 0 ? static_cast<size_t>(nLength) : 0);
}

LRESULT CEditParser::OnChar(UINT /*uMsg*/, WPARAM wParam, LPARAM /*lParam*/, BOOL& bHandled) {
  const auto ch = static_cast<wchar_t>(wParam);
  // Mode 1 holds its maximum at 4 whatever was set, from its first character on.
  if (m_nCtrlOption == EDIT_FILTER_FOUR_DIGITS) {
    const EditFilterState cEffective = EffectiveEditFilterState(FilterState());
    m_nMaxLength = cEffective.nMaxLength;
    m_bMaxLengthSet = cEffective.bMaxLengthSet;
  }
  const EditFilterState cState = FilterState();
  if (EditFilterClearsSelection(cState, ch)) Clear();
  const EditCharVerdict eVerdict =
      FilterEditChar(cState, ch, ReadText(), static_cast<size_t>(std::max(GetWindowTextLength(), 0)));
  if (eVerdict == EDIT_CHAR_ACCEPT) {
    bHandled = FALSE;
    return 0;
  }
  if (eVerdict == EDIT_CHAR_REFUSE_WITH_BEEP) ::MessageBeep(0);
  return 0;
}

LRESULT CEditParser::OnKeyDown(UINT /*uMsg*/, WPARAM wParam, LPARAM /*lParam*/, BOOL& bHandled) {
  if (wParam == VK_CONTROL) m_bCtrlKeyPressed = true;
  const bool bDeleting = wParam == VK_DELETE || wParam == VK_BACK;
  if (bDeleting && m_bClearOnDelete && !m_bTextCleared) {
    SetWindowText(L"");
    m_bTextCleared = true;
    return 0;
  }
  if (m_bClearOnDelete && GetWindowTextLength() == 0) m_bTextCleared = true;
  bHandled = FALSE;
  return 0;
}

LRESULT CEditParser::OnKeyUp(UINT /*uMsg*/, WPARAM wParam, LPARAM /*lParam*/, BOOL& bHandled) {
  if (wParam == VK_CONTROL) m_bCtrlKeyPressed = false;
  bHandled = FALSE;
  return 0;
}
