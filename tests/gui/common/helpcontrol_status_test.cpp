/*
 * Checks a list of status lines that is kept in display order, and the text each line is shown as.
 * The tests put entries one after another into a vector, starting from an empty one, and compare
 * the result as short strings, so that order, parent and value show up together in a failure.
 * Widths are collected while entries are put and later decide the padding of a line. The
 * formatting cases take fixed widths instead, so they do not depend on the list code.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helpcontrol.h"

namespace {

using testing::ElementsAre;

// The builders fill the entry by position: caption, value, child flag, parent caption,
// second-group flag. A change to the order of those fields has to be followed here.
StatusEntry Top(const wchar_t* pszCaption, const wchar_t* pszValue = L"-") {
  return StatusEntry{pszCaption, pszValue, false, L"", false};
}
StatusEntry Child(const wchar_t* pszCaption, const wchar_t* pszParent, const wchar_t* pszValue = L"-") {
  return StatusEntry{pszCaption, pszValue, true, pszParent, false};
}
StatusEntry Second(const wchar_t* pszCaption, const wchar_t* pszValue = L"-") {
  return StatusEntry{pszCaption, pszValue, false, L"", true};
}

// Each line as "caption=value" or "parent>caption=value", in order.
std::vector<std::wstring> Lines(const std::vector<StatusEntry>& vEntries) {
  std::vector<std::wstring> vLines;
  for (const StatusEntry& e : vEntries)
    vLines.push_back((e.m_bChild ? e.m_sParentCaption + L">" : std::wstring()) + e.m_sCaption + L"=" + e.m_sValue);
  return vLines;
}

// Puts the entries in the given order with one shared set of widths. The widths are copied out
// only when the caller passes a place for them.
std::vector<StatusEntry> Put(std::initializer_list<StatusEntry> entries, StatusWidths* pWidths = nullptr) {
  std::vector<StatusEntry> vEntries;
  StatusWidths cWidths;
  for (const StatusEntry& e : entries) PutStatusEntry(vEntries, e, cWidths);
  if (pWidths) *pWidths = cWidths;
  return vEntries;
}

// c1 first lands between P and B. c2 then takes the place directly under P and pushes c1 down.
TEST(PutStatusEntry, ChildrenGoDirectlyUnderTheirParentNewestFirst) {
  EXPECT_THAT(Lines(Put({Top(L"A"), Top(L"P"), Top(L"B"), Child(L"c1", L"P"), Child(L"c2", L"P")})),
              ElementsAre(L"A=-", L"P=-", L"P>c2=-", L"P>c1=-", L"B=-"));
}

TEST(PutStatusEntry, WhichEntryAnUpdateFinds) {
  EXPECT_THAT(Lines(Put({Top(L"P"), Child(L"X", L"P"), Top(L"X", L"new")})), ElementsAre(L"P=-", L"P>X=new"))
      << "a caption without the child flag updates the first line of that caption, a child's too";
  EXPECT_THAT(Lines(Put({Top(L"P"), Top(L"Q"), Child(L"X", L"P"), Child(L"X", L"Q", L"q")})),
              ElementsAre(L"P=-", L"P>X=-", L"Q=-", L"Q>X=q"))
      << "a child of another parent is another line";
  EXPECT_THAT(Lines(Put({Top(L"P"), Child(L"X", L"P"), Child(L"X", L"P", L"2")})), ElementsAre(L"P=-", L"P>X=2"));
  EXPECT_THAT(Lines(Put({Top(L"a"), Top(L"A", L"2")})), ElementsAre(L"a=-", L"A=2")) << "captions keep their case";
}

TEST(PutStatusEntry, WhereANewChildGoes) {
  EXPECT_THAT(Lines(Put({Top(L"A"), Child(L"c", L"P"), Top(L"B")})), ElementsAre(L"A=-", L"P>c=-", L"B=-"))
      << "no parent line: at the end";
  // The child P of Z has no parent line and goes to the end. It is then the last line captioned P,
  // so c follows it and not the first P.
  EXPECT_THAT(Lines(Put({Top(L"P"), Top(L"B"), Child(L"P", L"Z"), Child(L"c", L"P")})),
              ElementsAre(L"P=-", L"B=-", L"Z>P=-", L"P>c=-"))
      << "under the last line of the parent's caption";
}

// A child counts for the second group: Bandwidth gives 9 there, more than the 4 of FCoE, while
// Version gives the first group its 7.
TEST(PutStatusEntry, WidestCaptionOfEachGroupIsKeptAndNeverLowered) {
  StatusWidths cWidths;
  std::vector<StatusEntry> vEntries =
      Put({Top(L"Version"), Top(L"PFC"), Child(L"Bandwidth", L"PFC"), Second(L"FCoE"), Top(L"Version", L"x")},
          &cWidths);
  EXPECT_EQ(cWidths.cchFirstGroup, 7u);
  EXPECT_EQ(cWidths.cchSecondGroup, 9u);
  // Erasing takes no widths, and putting the one-letter Q afterwards must not shrink them either.
  ASSERT_TRUE(EraseStatusEntry(vEntries, L"Bandwidth", true, L"PFC"));
  ASSERT_TRUE(EraseStatusEntry(vEntries, L"Version", false, L""));
  PutStatusEntry(vEntries, Top(L"Q"), cWidths);
  EXPECT_EQ(cWidths.cchFirstGroup, 7u);
  EXPECT_EQ(cWidths.cchSecondGroup, 9u);
  EXPECT_THAT(Lines(vEntries), ElementsAre(L"PFC=-", L"FCoE=-", L"Q=-"));
}

TEST(EraseStatusEntry, FindsTheEntryAsAnUpdateDoes) {
  std::vector<StatusEntry> vEntries = Put({Top(L"P"), Child(L"X", L"P"), Top(L"Q"), Child(L"X", L"Q")});
  EXPECT_FALSE(EraseStatusEntry(vEntries, L"X", true, L"R"));
  EXPECT_FALSE(EraseStatusEntry(vEntries, L"x", false, L""));
  EXPECT_EQ(vEntries.size(), 4u) << "nothing found, nothing changes";
  // With the X of Q gone, the erase without the child flag has to reach the X under P.
  EXPECT_TRUE(EraseStatusEntry(vEntries, L"X", true, L"Q"));
  EXPECT_TRUE(EraseStatusEntry(vEntries, L"X", false, L""));
  EXPECT_THAT(Lines(vEntries), ElementsAre(L"P=-", L"Q=-"));
}

// A child is padded to the second group's width with its indent included: 2 for the indent, 2 for
// PG and 2 of padding make 6. In the pad unit case, ab is 5 short of 7, and five units of two dots
// give ten dots. With empty texts the indent, padding and separator all vanish.
TEST(StatusLine, IndentPaddingSeparatorAndValue) {
  const StatusWidths cWidths{7, 6};
  const StatusTexts cBlank{L" ", L": "};
  struct Case {
    const char* pszWhat;
    StatusEntry cEntry;
    StatusTexts cTexts;
    std::wstring wsLine;
  } cases[] = {
      {"padded to the first group's width", Top(L"Ver", L"1.0"), cBlank, L"Ver    : 1.0"},
      {"a caption as wide as its group", Top(L"Version", L"1.0"), cBlank, L"Version: 1.0"},
      {"a caption wider than its group", Top(L"Versions", L"1.0"), cBlank, L"Versions: 1.0"},
      {"a child's indent counts", Child(L"PG", L"P", L"3"), cBlank, L"  PG  : 3"},
      {"a child as wide as its group", Child(L"Prio", L"P", L"3"), cBlank, L"  Prio: 3"},
      {"a second-group line: that width, no indent", Second(L"PG", L"3"), cBlank, L"PG    : 3"},
      {"the shortfall in pad units", Top(L"ab", L"v"), StatusTexts{L"..", L"|"}, L"ab..........|v"},
      {"no resource module yet", Top(L"Ver", L"1.0"), StatusTexts{}, L"Ver1.0"},
      {"no resource module yet, a child", Child(L"PG", L"P", L"3"), StatusTexts{}, L"PG3"},
      {"an empty value", Top(L"Ver", L""), cBlank, L"Ver    : "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StatusLine(c.cEntry.m_sCaption, c.cEntry.m_sValue, c.cEntry.m_bChild, c.cEntry.m_bSecondGroup,
                         cWidths, c.cTexts),
              c.wsLine)
        << c.pszWhat;
  }
}

}  // namespace
