// The edit filter's rule, mode by mode: what one character does to a text.
#include <gtest/gtest.h>

#include <string>

#include "editparser.h"

namespace {

// Tests the edit filter as a plain function, without a window. Each case gives a filter state, the
// text so far and one typed character, and Check compares the verdict: accept, refuse silently or
// refuse with a beep. The tests go through the modes by number, then ask a second function whether
// the selection is cleared before the character is handled. Most cases stand in pairs on either
// side of a limit.
constexpr wchar_t kBackspace = 0x08;
// Ctrl with a letter arrives as the letter's place in the alphabet: A is 1, V is 22 or 0x16.
constexpr wchar_t kCtrlA = 0x01, kCtrlB = 0x02, kCtrlC = 0x03, kCtrlV = 0x16, kCtrlX = 0x18, kCtrlZ = 0x1A;

constexpr EditCharVerdict kAccept = EDIT_CHAR_ACCEPT;
constexpr EditCharVerdict kSilent = EDIT_CHAR_REFUSE;
constexpr EditCharVerdict kBeep = EDIT_CHAR_REFUSE_WITH_BEEP;

// Sets no maximum; the cases built with it rely on the defaults of EditFilterState to mean that
// there is none.
EditFilterState Mode(UINT nMode, bool bCtrl = false) {
  EditFilterState cState;
  cState.nCtrlOption = nMode;
  cState.bCtrlKeyPressed = bCtrl;
  return cState;
}

// The flag goes with the value, since the filter must tell a maximum that was set from one that
// was not.
EditFilterState WithMax(UINT nMode, UINT nMax) {
  EditFilterState cState = Mode(nMode);
  cState.nMaxLength = nMax;
  cState.bMaxLengthSet = true;
  return cState;
}

std::string Printable(wchar_t ch) {
  return ch >= 0x20 && ch < 0x7F ? std::string(1, static_cast<char>(ch)) : "0x" + std::to_string(ch);
}

struct Case {
  const char* pszWhat;
  EditFilterState cState;
  // Only points at the text, so strings built at run time must outlive the table of cases.
  const wchar_t* pszText;
  wchar_t ch;
  EditCharVerdict eVerdict;
};

// The text's own length goes along as the last argument. The message names the case, the character
// and the text, because a failure in a loop would otherwise not show which row it was.
void Check(const Case& c) {
  const std::wstring wsText = c.pszText;
  EXPECT_EQ(FilterEditChar(c.cState, c.ch, wsText, wsText.size()), c.eVerdict)
      << c.pszWhat << ": '" << Printable(c.ch) << "' after \"" << std::string(wsText.begin(), wsText.end()) << "\"";
}

// Modes 5 and 6 differ in their digits but share the length rule: a maximum of 5 takes the fifth
// character and refuses the sixth. Backspace passes even at the maximum, or a full field could not
// be corrected. A maximum of 0xFFFFFFFF refuses even the first digit.
TEST(EditFilter, DecimalAndHexadecimalDigits) {
  const Case kCases[] = {
      {"decimal digit", Mode(5), L"", L'7', kAccept},
      {"decimal: hex digit", Mode(5), L"", L'a', kBeep},
      {"decimal: full stop", Mode(5), L"1", L'.', kBeep},
      {"decimal: hyphen", Mode(5), L"1", L'-', kBeep},
      {"decimal: letter", Mode(5), L"1", L'x', kBeep},
      {"decimal: backspace", Mode(5), L"1", kBackspace, kAccept},
      {"decimal, no maximum: long text", Mode(5), L"123456789012", L'3', kAccept},
      {"decimal at its maximum", WithMax(5, 5), L"12345", L'6', kBeep},
      {"decimal below its maximum", WithMax(5, 5), L"1234", L'5', kAccept},
      {"decimal at its maximum: backspace", WithMax(5, 5), L"12345", kBackspace, kAccept},
      {"hexadecimal digits", Mode(6), L"", L'F', kAccept},
      {"hexadecimal lower case", Mode(6), L"F", L'c', kAccept},
      {"hexadecimal: past f", Mode(6), L"", L'g', kBeep},
      {"hexadecimal at its maximum", WithMax(6, 2), L"FF", L'0', kBeep},
      {"a maximum of 0xFFFFFFFF is -1: nothing fits", WithMax(5, 0xFFFFFFFF), L"", L'1', kBeep},
  };
  for (const Case& c : kCases) Check(c);
}

// Mode 1 is turned into mode 5 with a maximum of 4, so a maximum of 10 set by the caller has no
// effect.
TEST(EditFilter, ModeOneIsFourDecimalDigitsWhateverMaximumWasSet) {
  const Case kCases[] = {
      {"fourth digit", Mode(1), L"123", L'4', kAccept},
      {"fifth digit", Mode(1), L"1234", L'5', kBeep},
      {"a larger maximum is ignored", WithMax(1, 10), L"1234", L'5', kBeep},
      {"a letter", Mode(1), L"", L'a', kBeep},
      {"Ctrl+B", Mode(1, true), L"12", kCtrlB, kSilent},
  };
  for (const Case& c : kCases) Check(c);
  // Looks at the translated state itself, which the verdicts above show only indirectly.
  const EditFilterState cEffective = EffectiveEditFilterState(WithMax(1, 10));
  EXPECT_EQ(cEffective.nCtrlOption, 5u);
  EXPECT_EQ(cEffective.nMaxLength, 4u);
  EXPECT_TRUE(cEffective.bMaxLengthSet);
}

// Accepts 0x20 to 0x7E; the cases sit at both ends, space and tilde, and just past the upper one
// at 0x7F. Backspace lies outside the range and is let through on its own.
TEST(EditFilter, PrintableAscii) {
  const Case kCases[] = {
      {"space", Mode(4), L"", L' ', kAccept},
      {"tilde", Mode(4), L"a", L'~', kAccept},
      {"delete character", Mode(4), L"a", 0x7F, kBeep},
      {"tab", Mode(4), L"a", L'\t', kBeep},
      {"non-ASCII", Mode(4), L"a", 0x00E4, kBeep},
      {"backspace", Mode(4), L"a", kBackspace, kAccept},
      {"at its maximum", WithMax(4, 3), L"abc", L'd', kBeep},
      {"at its maximum: backspace", WithMax(4, 3), L"abc", kBackspace, kAccept},
  };
  for (const Case& c : kCases) Check(c);
}

TEST(EditFilter, CtrlLetsOnlyTheClipboardShortcutsThrough) {
  // These modes share one rule for Ctrl, whatever they accept without it.
  for (UINT nMode : {1u, 4u, 5u, 6u}) {
    for (wchar_t ch : {kCtrlA, kCtrlC, kCtrlV, kCtrlX, kCtrlZ})
      Check({"clipboard shortcut", Mode(nMode, true), L"12", ch, kAccept});
    // Silent: Ctrl+B is simply dropped, and so is a digit typed with Ctrl held.
    Check({"Ctrl+B", Mode(nMode, true), L"12", kCtrlB, kSilent});
    // The digit would be accepted in all four modes without Ctrl, so it is the key's state that
    // refuses it here.
    Check({"digit with Ctrl held", Mode(nMode, true), L"12", L'3', kSilent});
  }
  // The VLAN list beeps at the other characters.
  Check({"VLAN ids: Ctrl+V", Mode(0, true), L"12", kCtrlV, kAccept});
  // The same key that the modes above drop silently is refused with a beep in mode 0.
  Check({"VLAN ids: Ctrl+B", Mode(0, true), L"12", kCtrlB, kBeep});
  // A name and the unfiltered mode do not look at Ctrl.
  Check({"name: Ctrl+B", Mode(2, true), L"ab", kCtrlB, kAccept});
  // Modes 2 and 3 take the control character like any other.
  Check({"unfiltered: Ctrl+B", Mode(3, true), L"ab", kCtrlB, kAccept});
}

// A space is refused while the text is empty or holds only spaces, so a name cannot begin with
// one. The limit of 32 belongs to the mode and needs no maximum to be set.
TEST(EditFilter, NamesStartWithoutASpaceAndStopAt32) {
  // Kept in named strings because the cases hold only pointers into them.
  const std::wstring ws31(31, L'n');
  const std::wstring ws32(32, L'n');
  const Case kCases[] = {
      {"leading space", Mode(2), L"", L' ', kBeep},
      {"space after spaces", Mode(2), L"  ", L' ', kBeep},
      {"space after a letter", Mode(2), L"a", L' ', kAccept},
      {"anything else", Mode(2), L"", 0x00E4, kAccept},
      {"32nd character", Mode(2), ws31.c_str(), L'x', kAccept},
      {"33rd character", Mode(2), ws32.c_str(), L'x', kBeep},
      {"backspace at 32", Mode(2), ws32.c_str(), kBackspace, kAccept},
  };
  for (const Case& c : kCases) Check(c);
}

TEST(EditFilter, UnfilteredModes) {
  // Modes 7 and 100 have no rule of their own and behave like mode 3.
  for (UINT nMode : {3u, 7u, 100u}) {
    for (wchar_t ch : {L'a', L' ', kCtrlB, static_cast<wchar_t>(0x00E4)})
      Check({"no filter", Mode(nMode), L"", ch, kAccept});
    EXPECT_FALSE(EditFilterClearsSelection(Mode(nMode), L'1'));
  }
}

// The text is either a list with commas or a single range with one hyphen: once one of the two
// signs is there, the other is refused. A number has at most four digits, counted from the last
// separator, so "1,4094" takes no further digit while "4094," starts afresh. The whole text stops
// at 32 characters.
TEST(EditFilter, VLANIdListsAndOneRange) {
  // This has 31 characters: 18 for 1 to 9 with their commas, 12 for 10 to 13 with theirs, and the
  // final 1. The digit 4 makes it 14 and fills the limit, so the comma after it is refused for
  // length alone.
  const std::wstring ws31 = L"1,2,3,4,5,6,7,8,9,10,11,12,13,1";
  const std::wstring ws32 = ws31 + L"4";
  const Case kCases[] = {
      {"first digit", Mode(0), L"", L'1', kAccept},
      {"leading comma", Mode(0), L"", L',', kBeep},
      {"leading hyphen", Mode(0), L"", L'-', kBeep},
      {"letter", Mode(0), L"1", L'a', kBeep},
      {"space", Mode(0), L"1", L' ', kBeep},
      {"backspace", Mode(0), L"", kBackspace, kAccept},
      {"comma after a number", Mode(0), L"10", L',', kAccept},
      {"two commas in a row", Mode(0), L"10,", L',', kBeep},
      {"digit after a comma", Mode(0), L"10,", L'2', kAccept},
      {"a list", Mode(0), L"10,20", L',', kAccept},
      {"hyphen after a number", Mode(0), L"10", L'-', kAccept},
      {"second hyphen", Mode(0), L"10-", L'-', kBeep},
      {"second range", Mode(0), L"10-20", L'-', kBeep},
      {"comma after a hyphen", Mode(0), L"10-20", L',', kBeep},
      {"hyphen after a comma", Mode(0), L"10,20", L'-', kBeep},
      {"digit of a range", Mode(0), L"10-2", L'0', kAccept},
      {"fourth digit", Mode(0), L"409", L'4', kAccept},
      {"fifth digit", Mode(0), L"4094", L'1', kBeep},
      {"fifth digit after a comma", Mode(0), L"1,4094", L'1', kBeep},
      {"new number after four digits", Mode(0), L"4094,", L'4', kAccept},
      {"32nd character", Mode(0), ws31.c_str(), L'4', kAccept},
      {"33rd character", Mode(0), ws32.c_str(), L',', kBeep},
  };
  for (const Case& c : kCases) Check(c);
}

// Clearing is decided apart from the verdict: a full stop in mode 5 and a letter in mode 0 clear
// the selection although the filter refuses both. With Ctrl held nothing is cleared in these
// modes, so that a shortcut such as copy still finds its selection.
TEST(EditFilter, SelectionIsClearedBeforeDigitsAndVLANCharacters) {
  const struct {
    const char* pszWhat;
    EditFilterState cState;
    wchar_t ch;
    bool bClears;
  } kCases[] = {
      {"decimal digit", Mode(5), L'1', true},     {"decimal: full stop", Mode(5), L'.', true},
      {"decimal: backspace", Mode(5), kBackspace, true},
      {"decimal: letter", Mode(5), L'a', false},  {"decimal with Ctrl", Mode(5, true), L'1', false},
      {"four digits", Mode(1), L'1', true},       {"hexadecimal letter", Mode(6), L'b', true},
      {"VLAN ids: any character", Mode(0), L'a', true}, {"VLAN ids with Ctrl", Mode(0, true), kCtrlV, false},
      {"printable", Mode(4), L'a', false},        {"name", Mode(2), L'a', false},
  };
  for (const auto& c : kCases) EXPECT_EQ(EditFilterClearsSelection(c.cState, c.ch), c.bClears) << c.pszWhat;
}

}  // namespace
