#pragma once
// An input filter for single-line edit controls: every character typed into the
// control is checked by the rule of the control's mode before the control sees it. A
// refused character is dropped, as a rule with a beep. Text that arrives by paste or by
// WM_SETTEXT is not checked.
#include <windows.h>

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
