#pragma once
// Between a combo box and its list: the list is a list box of the "ComboLBox" class,
// made by the combo box with the combo box's window as its creation parameter, and it
// tells the combo box (not its own parent) what the user does in it.
#include <windows.h>

namespace winplat::comctl32 {

inline constexpr wchar_t kComboListClass[] = L"ComboLBox";

// The user moved the list's selection (by the mouse or the keys).
void ComboListSelected(HWND combo);
// The user let go of the mouse button on the list: the choice is made.
void ComboListChosen(HWND combo);

}  // namespace winplat::comctl32
