#pragma once
// TEMPORARY: the page checks the help pane calls, until the page-checks unit that owns
// them lands; then this file goes and the help pane includes pagechecks.h.
#include <string>

#include "qorstring.h"

// "InstallDir" of the module key; false, with the path untouched, when unreadable.
bool getInstallationPath(std::wstring& wsPath);
// The user's three-letter language code ("ENU" when nothing matches); always 1.
int GetLocalLanguage(std::wstring& wsCode);
// Every lone "&" doubled, so that a static control shows it.
CQorString EscapeAmpersands(CQorString wsText);
