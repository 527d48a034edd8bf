#pragma once
// An owner-drawn static that shows one bitmap of the language library with a tooltip.
#include "odbutton.h"

class CODIconImpl : public CODBitmapImpl<CODIconImpl, CStatic> {
 public:
  // The tool of the tooltip, which covers the control.
  static constexpr UINT kToolId = 1000;

  // Takes over the static, gives it a tooltip with string uTipTextId and shows bitmap
  // uBitmapId, both of the language library; FALSE when the static cannot be taken.
  BOOL Init(HWND hStatic, UINT uBitmapId, UINT uTipTextId);
};
