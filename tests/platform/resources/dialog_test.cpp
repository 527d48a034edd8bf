// Dialog templates: what the compiler writes for DIALOGEX, read back the way the
// window manager reads them.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "resource_module.h"
#include "resources/dialog_template.h"

namespace {

using winplat::resources::DialogTemplate;
using winplat::resources::ParseDialogTemplate;

class DialogTest : public ResourceModuleTest {
 protected:
  std::pair<const void*, DWORD> Stored(WORD id) {
    HRSRC resource = FindResourceW(module_, MAKEINTRESOURCEW(id), RT_DIALOG);
    if (!resource) return {nullptr, 0};
    return {LockResource(LoadResource(module_, resource)), SizeofResource(module_, resource)};
  }
};

TEST_F(DialogTest, TheTemplateHeaderIsAnExtendedOne) {
  auto [data, size] = Stored(IDD_SETTINGS);
  ASSERT_NE(data, nullptr);
  const WORD* words = static_cast<const WORD*>(data);
  EXPECT_EQ(words[0], 1) << "dlgVer";
  EXPECT_EQ(words[1], 0xFFFF) << "signature";

  std::optional<DialogTemplate> dialog = ParseDialogTemplate(data, size);
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->extended);
  EXPECT_EQ(dialog->helpId, 77u);
  EXPECT_EQ(dialog->exStyle, 0x00010000u) << "WS_EX_CONTROLPARENT";
  // CAPTION adds WS_CAPTION; FONT needs DS_SETFONT, given here with DS_FIXEDSYS.
  EXPECT_EQ(dialog->style, 0x40u | 0x08u | WS_CHILD | WS_DISABLED | WS_CAPTION);
  EXPECT_EQ(std::vector<short>({dialog->x, dialog->y, dialog->cx, dialog->cy}), std::vector<short>({0, 0, 252, 218}));
  EXPECT_TRUE(dialog->menu.Empty());
  EXPECT_TRUE(dialog->windowClass.Empty());
  EXPECT_EQ(dialog->title, L"Advanced");
  EXPECT_TRUE(dialog->hasFont);
  EXPECT_EQ(dialog->pointSize, 8);
  EXPECT_EQ(dialog->weight, 400);
  EXPECT_EQ(dialog->italic, 0);
  EXPECT_EQ(dialog->charset, 1);
  EXPECT_EQ(dialog->typeface, L"MS Shell Dlg");
}

TEST_F(DialogTest, EachControlStatementGivesItsItem) {
  auto [data, size] = Stored(IDD_SETTINGS);
  std::optional<DialogTemplate> dialog = ParseDialogTemplate(data, size);
  ASSERT_TRUE(dialog);
  struct Expected {
    const char* statement;
    DWORD id;
    WORD classOrdinal;  // 0: named class
    std::wstring className;
    std::wstring text;
    WORD textOrdinal;
    DWORD style;
    DWORD exStyle;
    DWORD helpId;
    std::vector<short> rectangle;
  } expected[] = {
      {"LTEXT", 0xFFFFFFFF, 0x82, L"", L"&Property:", 0, WS_CHILD | WS_VISIBLE | WS_GROUP, 0, 0, {7, 7, 100, 8}},
      {"LISTBOX", IDC_SETTINGS, 0x83, L"", L"", 0,
       WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | 0x0001 | 0x0002 | 0x0100, 0, 0, {7, 18, 110, 150}},
      {"EDITTEXT", IDC_VALUE, 0x81, L"", L"", 0, WS_CHILD | WS_VISIBLE | WS_TABSTOP | 0x0080, 0x200, 0, {130, 18, 80, 14}},
      {"COMBOBOX", IDC_CHOICE, 0x85, L"", L"", 0, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | WS_GROUP | 0x0003, 0,
       0, {130, 40, 80, 60}},
      {"CONTROL", IDC_SPIN, 0, L"msctls_updown32", L"", 0, WS_CHILD | 0x0022, 0, 0, {210, 18, 10, 14}},
      {"CONTROL", IDC_VISIBLE_ONLY, 0x80, L"", L"Visible", 0, WS_CHILD | WS_VISIBLE | 0x0003, 0, 42, {7, 180, 60, 10}},
      {"AUTOCHECKBOX", IDC_ENABLE, 0x80, L"", L"Enable", 0, WS_CHILD | WS_VISIBLE | WS_TABSTOP | 0x0003, 0, 0,
       {7, 196, 60, 10}},
      {"DEFPUSHBUTTON", 1, 0x80, L"", L"OK", 0, WS_CHILD | WS_VISIBLE | WS_TABSTOP | 0x0001, 0, 0, {140, 196, 50, 14}},
      {"ICON", IDC_ICON, 0x82, L"", L"", IDI_APP, WS_CHILD | WS_VISIBLE | 0x0003, 0, 0, {220, 7, 20, 20}},
  };
  ASSERT_EQ(dialog->items.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const auto& item = dialog->items[i];
    const Expected& e = expected[i];
    SCOPED_TRACE(std::string(e.statement) + " #" + std::to_string(i));
    EXPECT_EQ(item.id, e.id);
    if (e.classOrdinal) {
      EXPECT_EQ(item.windowClass.ordinal, e.classOrdinal);
    } else {
      EXPECT_EQ(item.windowClass.text, e.className);
    }
    if (e.textOrdinal) {
      EXPECT_EQ(item.title.ordinal, e.textOrdinal);
    } else {
      EXPECT_FALSE(item.title.ordinal);
      EXPECT_EQ(item.title.text, e.text);
    }
    EXPECT_EQ(item.style, e.style) << std::hex << item.style;
    EXPECT_EQ(item.exStyle, e.exStyle);
    EXPECT_EQ(item.helpId, e.helpId);
    EXPECT_EQ(std::vector<short>({item.x, item.y, item.cx, item.cy}), e.rectangle);
    EXPECT_TRUE(item.creationData.empty());
  }
}

TEST_F(DialogTest, ItemsStartOnDwordBoundaries) {
  const void* data = Stored(IDD_SETTINGS).first;
  ASSERT_NE(data, nullptr);
  // The first item follows the font's typeface; the LTEXT's id (-1) is its sixth DWORD.
  const BYTE* bytes = static_cast<const BYTE*>(data);
  size_t header = 26 + 2 + 2 + 2 * (8 + 1) + 2 + 2 + 1 + 1 + 2 * (12 + 1);
  size_t first = (header + 3) & ~size_t{3};
  DWORD id = 0;
  std::memcpy(&id, bytes + first + 20, sizeof id);
  EXPECT_EQ(id, 0xFFFFFFFFu);
}

TEST(DialogTemplateParser, ReadsAClassicTemplate) {
  // A DLGTEMPLATE with DS_SETFONT and one static: style first, 16-bit ids, and
  // creation data counted with its size word.
  std::vector<WORD> words = {
      0x00C0, 0x80C8,  // style DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
      0, 0,            // exStyle
      1,               // items
      10, 20, 100, 50,
      0, 0,             // no menu, the dialog class
      'H', 'i', 0,      // title
      9, 'A', 'B', 0,   // point size and typeface; the item starts on a DWORD
      0, 0x5000, 0, 0,  // item style WS_CHILD | WS_VISIBLE, exStyle
      1, 2, 30, 8,
      7,                // id
      0xFFFF, 0x0082,   // static
      'x', 0,           // text
      4, 0xABCD,        // creation data: its size with the size word, and one word
  };
  auto dialog = ParseDialogTemplate(words.data(), words.size() * sizeof(WORD));
  ASSERT_TRUE(dialog);
  EXPECT_FALSE(dialog->extended);
  EXPECT_EQ(dialog->style, 0x80C800C0u);
  EXPECT_EQ(dialog->title, L"Hi");
  EXPECT_EQ(dialog->pointSize, 9);
  EXPECT_EQ(dialog->typeface, L"AB");
  ASSERT_EQ(dialog->items.size(), 1u);
  EXPECT_EQ(dialog->items[0].style, 0x50000000u);
  EXPECT_EQ(dialog->items[0].id, 7u);
  EXPECT_EQ(dialog->items[0].windowClass.ordinal, 0x82);
  EXPECT_EQ(dialog->items[0].title.text, L"x");
  EXPECT_EQ(dialog->items[0].creationData, (std::vector<BYTE>{0xCD, 0xAB}));

  for (size_t cut : {size_t{0}, size_t{7}, words.size() * sizeof(WORD) - 1})
    EXPECT_FALSE(ParseDialogTemplate(words.data(), cut)) << "cut at " << cut;
}

}  // namespace
