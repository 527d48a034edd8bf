// The IP address control: its address, blank state and text, the ranges of its
// fields, typing across them and IPN_FIELDCHANGED.
#include <string>
#include <vector>

#include "control_fixture.h"

namespace {

using wintest::ControlTest;

// Drives the IP address control through its messages and its child field windows, then reads back
// the packed address, the text and what the parent was told. SetUp gives each test a fresh
// control. Typing goes to whichever window has the focus, so a test must put the focus in a field
// before it types.
class IpAddressTest : public ControlTest {
 protected:
  void SetUp() override { ip_ = Make(WC_IPADDRESSW, 0, L"", 1084, RECT{10, 10, 170, 32}); }
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageW(ip_, message, wParam, lParam);
  }
  std::wstring Text() { return wintest::TextOf(ip_); }
  // Walks the children in sibling order, which the tests take as the order of the fields. An index
  // past the last child gives null.
  HWND Field(int index) {
    HWND field = GetWindow(ip_, GW_CHILD);
    while (index-- > 0 && field) field = GetWindow(field, GW_HWNDNEXT);
    return field;
  }
  void Type(const std::wstring& characters) {
    // The focus is asked for again before each character, because a full field or a dot moves it
    // and the rest must land in the next field.
    for (wchar_t c : characters) SendMessageW(GetFocus(), WM_CHAR, c, 0);
  }

  HWND ip_ = nullptr;
};

TEST_F(IpAddressTest, TheAddressItsBlankStateAndItsText) {
  struct Case {
    const char* name;
    std::function<void()> act;
    // Blank is not the same as zero: a typed 0 leaves the address at 0 but makes this FALSE.
    LRESULT blank;
    // The number of fields that hold a value, which IPM_GETADDRESS returns.
    LRESULT filled;
    DWORD address;
    const wchar_t* text;
  };
  const Case cases[] = {
      {"new", [] {}, TRUE, 0, 0, L"0.0.0.0"},
      {"set", [this] { Send(IPM_SETADDRESS, 0, MAKEIPADDRESS(192, 168, 0, 1)); }, FALSE, 4,
       0xC0A80001, L"192.168.0.1"},
      {"cleared", [this] {
         Send(IPM_SETADDRESS, 0, MAKEIPADDRESS(10, 0, 0, 1));
         Send(IPM_CLEARADDRESS);
       },
       TRUE, 0, 0, L"0.0.0.0"},
      {"one field typed", [this] { SetWindowTextW(Field(0), L"10"); }, FALSE, 1, 0x0A000000,
       L"10.0.0.0"},
      {"a zero is no blank", [this] { SetWindowTextW(Field(3), L"0"); }, FALSE, 1, 0, L"0.0.0.0"},
  };
  for (const Case& c : cases) {
    // The cases share one control, so each starts from cleared fields.
    Send(IPM_CLEARADDRESS);
    c.act();
    EXPECT_EQ(Send(IPM_ISBLANK) != 0, c.blank != 0) << c.name;
    // Preset to a value no case expects, to prove that the control writes 0 even when it reports
    // no filled field.
    DWORD address = 0xFFFFFFFF;
    EXPECT_EQ(Send(IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address)), c.filled) << c.name;
    EXPECT_EQ(address, c.address) << c.name;
    EXPECT_EQ(Text(), c.text) << c.name;
  }
  EXPECT_EQ(FIRST_IPADDRESS(0xC0A80001), 192u);
  EXPECT_EQ(FOURTH_IPADDRESS(0xC0A80001), 1u);
}

TEST_F(IpAddressTest, TypingFillsTheFieldsAndLeavingOneTellsItsValueWithinItsRange) {
  EXPECT_TRUE(Send(IPM_SETRANGE, 0, MAKEIPRANGE(1, 223)));
  // The fields are numbered 0 to 3, so 4 is refused.
  EXPECT_FALSE(Send(IPM_SETRANGE, 4, MAKEIPRANGE(1, 2)));
  std::vector<std::pair<int, int>> told;
  OnNotify([&](NMHDR* header) -> LRESULT {
    if (header->code == IPN_FIELDCHANGED) {
      auto* notice = reinterpret_cast<NMIPADDRESS*>(header);
      told.emplace_back(notice->iField, notice->iValue);
    }
    return 0;
  });
  Send(IPM_SETFOCUS, 0);
  EXPECT_EQ(GetFocus(), Field(0));
  // The third digit fills the field. The parent is told 250 as typed, and the text read later
  // shows it cut to the upper limit, 223.
  Type(L"250");
  EXPECT_EQ(GetFocus(), Field(1)) << "a full field moves on";
  EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{0, 250}}));
  // The dot after 7 moves to field 2, where x is dropped and 1 is entered.
  Type(L"7.x1");
  EXPECT_EQ(GetFocus(), Field(2)) << "a dot moves on";
  EXPECT_EQ(Text(), L"223.7.1.0") << "250 is past the range of the first field";
  EXPECT_EQ(told.back(), std::make_pair(1, 7));

  OnNotify([](NMHDR* header) -> LRESULT {
    // The value written back into the notice replaces the one in the field being left, so the 1 in
    // field 2 becomes 99.
    if (header->code == IPN_FIELDCHANGED) reinterpret_cast<NMIPADDRESS*>(header)->iValue = 99;
    return 0;
  });
  Send(IPM_SETFOCUS, 3);
  EXPECT_EQ(Text(), L"223.7.99.0") << "the parent's value goes in";
  // Without this, fields left later would be given 99 too.
  OnNotify(nullptr);

  // 9 names no field. Fields 0 to 2 are filled by now, so the focus goes to field 3.
  Send(IPM_SETFOCUS, 9);
  EXPECT_EQ(GetFocus(), Field(3)) << "the first blank field";
}

TEST_F(IpAddressTest, TheFieldsFocusAndChangesAreTheControls) {
  HWND other = Make(L"Edit", 0, L"", 2);
  SetFocus(other);
  ClearLog();
  Send(IPM_SETFOCUS, 0);
  // Moving between two fields stays inside the control, so the parent hears one EN_SETFOCUS and
  // one EN_KILLFOCUS for the whole visit.
  Send(IPM_SETFOCUS, 1);
  SetWindowTextW(Field(1), L"5");
  SetFocus(other);
  EXPECT_EQ(Commands(ip_), (std::vector<WORD>{EN_SETFOCUS, EN_CHANGE, EN_KILLFOCUS}));
}

}  // namespace
