#pragma once
// The code pages the stand-in converts: UTF-8, the ANSI page 1252 and the OEM page
// 437. Both single-byte pages keep ASCII below 0x80.
#include <windows.h>

namespace winplat::crt {

struct SingleByteCodePage {
  UINT id;  // 1252 or 437

  char32_t ToWide(unsigned char byte) const;
  // False when the page has no byte for the character.
  bool FromWide(char32_t c, unsigned char& byte) const;
};

}  // namespace winplat::crt
