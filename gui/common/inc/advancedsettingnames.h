#pragma once
// The keywords of a few common settings in the naming a device uses: the standardized
// driver keywords (those that begin with "*") or the older ones. Built from a list
// just loaded; later changes of the list are not followed.
#include <windows.h>

#include <string>

#include "setting.h"

class CAdvancedSettingNames {
 public:
  explicit CAdvancedSettingNames(const CSettings& vSettings);
  virtual ~CAdvancedSettingNames() = default;

  // The keyword of common setting nIndex (0 speed and duplex, 1 flow control, 2 jumbo
  // frames, 3 receive side scaling, 4 and 5 transmit and receive buffers, 6 to 8 large
  // send offload, 9 IPsec offload); a keyword that matches no setting otherwise.
  std::wstring GetSettingKeyword(UINT nIndex) const;
  // The name is, exactly, either naming's keyword of common setting nIndex.
  bool IsSettingKeyword(UINT nIndex, std::wstring wsName) const;

  // Read directly by the pages.
  bool m_bStandardKeywords = false;
};
