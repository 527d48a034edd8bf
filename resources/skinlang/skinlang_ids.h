// Resource ids of the branding library (SkinLang.dll).
#pragma once

// The maker's logo that pages show in their corner, 64 by 42 pixels.
#define IDB_BRANDING_LOGO 101
