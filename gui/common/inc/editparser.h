#pragma once
// An input filter for single-line edit controls: every character typed into the
// control is checked by the rule of the control's mode before the control sees it. A
// refused character is dropped, as a rule with a beep. Text that arrives by paste or by
// WM_SETTEXT is not checked.
#include <windows.h>
#include <atlbase.h>
#include <atlwin.h>
#include <atlctrls.h>

#include <string>

// Filter modes.
constexpr UINT EDIT_FILTER_VLAN_IDS = 0;      // a list of VLAN ids, or one range of two
constexpr UINT EDIT_FILTER_FOUR_DIGITS = 1;   // decimal digits, never more than 4
constexpr UINT EDIT_FILTER_NAME = 2;          // anything, not starting with a space, up to 32
constexpr UINT EDIT_FILTER_NONE = 3;          // everything
constexpr UINT EDIT_FILTER_PRINTABLE = 4;     // printable ASCII
constexpr UINT EDIT_FILTER_DECIMAL = 5;       // decimal digits
constexpr UINT EDIT_FILTER_HEXADECIMAL = 6;   // hexadecimal digits

// What the filter does with one character.
enum EditCharVerdict { EDIT_CHAR_ACCEPT, EDIT_CHAR_REFUSE, EDIT_CHAR_REFUSE_WITH_BEEP };

// The filter's settings and the state of the Ctrl key as the control last saw it.
struct EditFilterState {
  UINT nCtrlOption = EDIT_FILTER_NONE;
  // Compared with the text's length as a signed number.
  UINT nMaxLength = 0xFFFFFFFF;
  bool bMaxLengthSet = false;
  bool bCtrlKeyPressed = false;
};

// The characters WM_CHAR carries for Ctrl+A, C, V, X and Z.
bool IsClipboardChar(wchar_t ch);
// The state a character is judged with: mode 1 is mode 5 held to 4 characters.
EditFilterState EffectiveEditFilterState(const EditFilterState& cState);
// Whether the control's selection is deleted before the character is judged, so that a
// character typed over a selection replaces it before the text is measured.
bool EditFilterClearsSelection(const EditFilterState& cState, wchar_t ch);
// The rule of every mode. wsText is the control's text (after any clearing) up to its
// first 259 characters, nControlLength its whole length as the control reports it.
EditCharVerdict FilterEditChar(const EditFilterState& cState, wchar_t ch, const std::wstring& wsText,
                               size_t nControlLength);
// The rule of mode 0, which looks only at the end of the text, as if every character
// were typed there.
bool IsValidVLANIDEntry(wchar_t ch, bool bCtrlKeyPressed, const std::wstring& wsText);

// The filter over an edit control that its dialog subclasses (SubclassWindow in its
// WM_INITDIALOG handler), then sets the mode and, where the mode uses one, the maximum.
// The dialog keeps the object for its lifetime; Ctrl is followed only while the key's
// messages reach this control.
class CEditParser : public CWindowImpl<CEditParser, CEdit, CWinTraits<0x56000000, 0>> {
 public:
  CEditParser() = default;
  ~CEditParser() override;
  CEditParser(const CEditParser&) = delete;
  CEditParser& operator=(const CEditParser&) = delete;

  // 0 to 6; a larger mode filters nothing.
  void SetCtrlOption(UINT nMode);
  void SetMaxLength(UINT nMaxChars);
  bool ValidateNewVLANIDEntry(wchar_t ch);

  BEGIN_MSG_MAP(CEditParser)
    MESSAGE_HANDLER(WM_CHAR, OnChar)
    MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
    MESSAGE_HANDLER(WM_KEYUP, OnKeyUp)
  END_MSG_MAP()

  // An accepted character or a key the control should have clears bHandled; a refused
  // one ends here.
  LRESULT OnChar(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  LRESULT OnKeyDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  LRESULT OnKeyUp(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);

  UINT m_nCtrlOption = EDIT_FILTER_NONE;
  UINT m_nMaxLength = 0xFFFFFFFF;
  bool m_bMaxLengthSet = false;
  bool m_bCtrlKeyPressed = false;
  // The first Delete or Backspace empties the whole text, once.
  bool m_bClearOnDelete = false;
  bool m_bTextCleared = false;

 private:
  EditFilterState FilterState() const;
  // The control's text, up to its first 259 characters.
  std::wstring ReadText() const;
};
