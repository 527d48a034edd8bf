#pragma once
// The language the module shows its texts in: the user's interface language, unless
// an administrator forced one under the module key. Only the ten languages the module
// ships come out: the three-letter suffix of the language library, its LANGID and
// that LANGID in hexadecimal ("409").
#include <windows.h>

#include "qorstring.h"

// Whether the module key holds a readable ForcedLanguage.
bool IsForcedLanguageSet();
// The forced language; a value outside the shipped ten gives ENU. False, with the
// outputs untouched, when none is set.
bool GetForcedLanguage(CQorString& wsCode, LANGID& wLangId);
// (code, LANGID, hexadecimal LANGID, whether a forced language counts).
void GetUILanguage(CQorString& wsCode, LANGID& wLangId, CQorString& wsHexLangId, bool bAllowForced);
