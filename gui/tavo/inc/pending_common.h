#pragma once
// Stand-ins, within the module, of two functions of the pages' shared UI support, which
// is being built beside this code; this file goes when that support lands, and the
// callers include its headers instead.
#include <windows.h>

#include <string>

// A message box with only an OK button: caption and text are string ids of the language
// library; kind 0 the error icon, 2 the information icon, anything else the warning icon.
void DisplayMessage(HWND hOwner, UINT uCaptionId, UINT uTextId, UINT uKind);
// The user's three-letter language code (ENU when none matches); always 1.
int GetLocalLanguage(std::wstring& wsCode);
