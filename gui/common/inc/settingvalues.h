#pragma once
// Which value of an enumerated setting means off and which means on: it differs from
// keyword to keyword, so the pages that switch a setting simply on or off ask here.
#include "qorstring.h"

class CSettingValues {
 public:
  // The keyword is matched exactly, letter case included; -1 for a keyword the table
  // does not hold.
  static int GetDisabledValue(const CQorString& wsKeyword);
  static int GetEnabledValue(const CQorString& wsKeyword);
};
