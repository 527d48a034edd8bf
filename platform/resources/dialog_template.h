#pragma once
// Dialog templates as the window manager reads them. LockResource of an RT_DIALOG
// resource gives the template as stored (16-bit units, DWORD-aligned items); this
// reads a DLGTEMPLATEEX or a DLGTEMPLATE, from a resource or from memory, into
// wide strings.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace winplat::resources {

// A sz_Or_Ord field: absent, an ordinal (a predefined class, a resource id) or text.
struct TemplateName {
  std::optional<WORD> ordinal;
  std::wstring text;

  bool Empty() const { return !ordinal && text.empty(); }
};

struct DialogItemTemplate {
  DWORD helpId = 0;
  DWORD exStyle = 0;
  DWORD style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  DWORD id = 0;  // 16 bits in a DLGTEMPLATE
  TemplateName windowClass;  // ordinals 0x80 to 0x85: button, edit, static, list box, scroll bar, combo box
  TemplateName title;
  std::vector<BYTE> creationData;
};

struct DialogTemplate {
  bool extended = false;
  DWORD helpId = 0;
  DWORD exStyle = 0;
  DWORD style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  TemplateName menu;
  TemplateName windowClass;
  std::wstring title;
  bool hasFont = false;  // DS_SETFONT or DS_SHELLFONT
  WORD pointSize = 0;
  WORD weight = 0;  // DLGTEMPLATEEX only
  BYTE italic = 0;
  BYTE charset = 0;
  std::wstring typeface;
  std::vector<DialogItemTemplate> items;
};

// nullopt when the bytes are not a whole template.
std::optional<DialogTemplate> ParseDialogTemplate(const void* data, size_t size);

}  // namespace winplat::resources
