// name DIALOGEX x, y, cx, cy [, helpID] [options] BEGIN controls END, written as a
// DLGTEMPLATEEX and its DLGITEMTEMPLATEEX entries; the older name DIALOG x, y, cx, cy,
// as a DLGTEMPLATE with its DLGITEMTEMPLATE entries (16-bit ids, no help ids, a FONT
// of size and typeface only).
//
// Styles follow the platform's compiler: a dialog without STYLE is a pop-up with a
// border and a system menu, CAPTION adds WS_CAPTION and FONT adds DS_SETFONT; every
// control is a visible child, and the control statements start from their
// documented default styles, which the style argument extends (NOT clears bits).
#include <optional>

#include "script.h"

namespace qorrc {
namespace {

constexpr uint32_t WS_POPUP = 0x80000000, WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000, WS_CAPTION = 0x00C00000,
                   WS_BORDER = 0x00800000, WS_SYSMENU = 0x00080000, WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000;
constexpr uint32_t DS_SETFONT = 0x40, DS_FIXEDSYS = 0x8;

// The predefined classes a template names by ordinal.
enum ControlClass : uint16_t { kButton = 0x80, kEdit = 0x81, kStatic = 0x82, kListBox = 0x83, kScrollBar = 0x84, kComboBox = 0x85 };

// A sz_Or_Ord field: nothing, an ordinal, or a string.
struct NameOrOrdinal {
  std::optional<uint16_t> ordinal;
  std::u16string name;

  void Write(ByteWriter& out) const {
    if (ordinal) {
      out.U16(0xFFFF);
      out.U16(*ordinal);
    } else {
      out.String(name);
    }
  }
};

struct Item {
  uint32_t helpId = 0, exStyle = 0, style = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  uint32_t id = 0;
  NameOrOrdinal windowClass, text;
};

struct Dialog {
  bool extended = true;
  uint32_t helpId = 0, exStyle = 0, style = WS_POPUP | WS_BORDER | WS_SYSMENU;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  NameOrOrdinal menu, windowClass;
  std::u16string caption;
  bool hasCaption = false, hasFont = false;
  uint16_t pointSize = 0, weight = 0;
  uint8_t italic = 0, charset = 1;  // DEFAULT_CHARSET
  std::u16string typeface;
  std::vector<Item> items;
};

struct ControlKind {
  std::string_view keyword;
  uint16_t windowClass;
  uint32_t defaultStyle;
  enum Shape { WithText, WithoutText, Icon } shape;
};

constexpr ControlKind kControls[] = {
    {"LTEXT", kStatic, 0x0000 /*SS_LEFT*/ | WS_GROUP, ControlKind::WithText},
    {"RTEXT", kStatic, 0x0002 /*SS_RIGHT*/ | WS_GROUP, ControlKind::WithText},
    {"CTEXT", kStatic, 0x0001 /*SS_CENTER*/ | WS_GROUP, ControlKind::WithText},
    {"PUSHBUTTON", kButton, 0x0000 /*BS_PUSHBUTTON*/ | WS_TABSTOP, ControlKind::WithText},
    {"DEFPUSHBUTTON", kButton, 0x0001 /*BS_DEFPUSHBUTTON*/ | WS_TABSTOP, ControlKind::WithText},
    {"GROUPBOX", kButton, 0x0007 /*BS_GROUPBOX*/, ControlKind::WithText},
    {"CHECKBOX", kButton, 0x0002 /*BS_CHECKBOX*/ | WS_TABSTOP, ControlKind::WithText},
    {"AUTOCHECKBOX", kButton, 0x0003 /*BS_AUTOCHECKBOX*/ | WS_TABSTOP, ControlKind::WithText},
    {"RADIOBUTTON", kButton, 0x0004 /*BS_RADIOBUTTON*/ | WS_TABSTOP, ControlKind::WithText},
    {"AUTORADIOBUTTON", kButton, 0x0009 /*BS_AUTORADIOBUTTON*/ | WS_TABSTOP, ControlKind::WithText},
    {"EDITTEXT", kEdit, 0x0000 /*ES_LEFT*/ | WS_BORDER | WS_TABSTOP, ControlKind::WithoutText},
    {"COMBOBOX", kComboBox, 0x0001 /*CBS_SIMPLE*/ | WS_TABSTOP, ControlKind::WithoutText},
    {"LISTBOX", kListBox, 0x0001 /*LBS_NOTIFY*/ | WS_BORDER, ControlKind::WithoutText},
    {"SCROLLBAR", kScrollBar, 0x0000 /*SBS_HORZ*/, ControlKind::WithoutText},
    {"ICON", kStatic, 0x0003 /*SS_ICON*/, ControlKind::Icon},
};

constexpr std::pair<std::string_view, uint16_t> kClassKeywords[] = {
    {"BUTTON", kButton}, {"EDIT", kEdit},           {"STATIC", kStatic},
    {"LISTBOX", kListBox}, {"SCROLLBAR", kScrollBar}, {"COMBOBOX", kComboBox},
};

// A control's text: a string, or the number of a resource (an icon's, a bitmap's).
NameOrOrdinal ReadText(Script& script) {
  if (script.Peek().kind == TokenKind::String) return {std::nullopt, script.Text()};
  if (script.Peek().kind == TokenKind::Identifier) return {std::nullopt, script.Name().name};
  return {script.Word(), {}};
}

NameOrOrdinal ReadClass(Script& script) {
  for (const auto& [keyword, ordinal] : kClassKeywords)
    if (script.AcceptKeyword(keyword)) return {ordinal, {}};
  if (script.Peek().kind == TokenKind::String) return {std::nullopt, script.Text()};
  throw CompileError(script.Peek().where, "control class expected");
}

void ReadRectangle(Script& script, Item& item) {
  item.x = script.Short();
  script.In().Expect(",");
  item.y = script.Short();
  script.In().Expect(",");
  item.cx = script.Short();
  script.In().Expect(",");
  item.cy = script.Short();
}

// [, style [, exstyle [, helpID]]] of the control statements.
void ReadTail(Script& script, Item& item, bool hasStyle) {
  if (hasStyle && script.AcceptComma()) item.style = script.Style(item.style);
  if (script.AcceptComma()) item.exStyle = script.Style(0);
  if (script.AcceptComma()) item.helpId = script.Dword();
}

Item ReadGenericControl(Script& script) {
  Item item;
  item.text = ReadText(script);
  script.In().Expect(",");
  item.id = script.Dword();
  script.In().Expect(",");
  item.windowClass = ReadClass(script);
  script.In().Expect(",");
  item.style = script.Style(WS_CHILD | WS_VISIBLE);
  script.In().Expect(",");
  ReadRectangle(script, item);
  ReadTail(script, item, false);
  return item;
}

Item ReadControl(Script& script, const ControlKind& kind) {
  Item item;
  item.windowClass = {kind.windowClass, {}};
  item.style = WS_CHILD | WS_VISIBLE | kind.defaultStyle;
  item.text = {std::nullopt, {}};
  if (kind.shape != ControlKind::WithoutText) {
    item.text = ReadText(script);
    script.In().Expect(",");
  }
  item.id = script.Dword();
  script.In().Expect(",");
  if (kind.shape == ControlKind::Icon) {
    // ICON text, id, x, y [, cx, cy [, style [, exstyle [, helpID]]]]
    item.x = script.Short();
    script.In().Expect(",");
    item.y = script.Short();
    if (script.AcceptComma()) {
      item.cx = script.Short();
      script.In().Expect(",");
      item.cy = script.Short();
      ReadTail(script, item, true);
    }
    return item;
  }
  ReadRectangle(script, item);
  ReadTail(script, item, true);
  return item;
}

void ReadOptions(Script& script, Dialog& dialog, uint16_t& language) {
  while (true) {
    if (script.AcceptKeyword("STYLE")) {
      dialog.style = script.Style(0);
    } else if (script.AcceptKeyword("EXSTYLE")) {
      dialog.exStyle = script.Style(0);
    } else if (script.AcceptKeyword("CAPTION")) {
      dialog.caption = script.Text();
      dialog.hasCaption = true;
    } else if (script.AcceptKeyword("FONT")) {
      dialog.hasFont = true;
      dialog.pointSize = script.Word();
      script.In().Expect(",");
      dialog.typeface = script.Text();
      if (dialog.extended && script.AcceptComma()) dialog.weight = script.Word();
      if (dialog.extended && script.AcceptComma()) dialog.italic = static_cast<uint8_t>(script.Word());
      if (dialog.extended && script.AcceptComma()) dialog.charset = static_cast<uint8_t>(script.Word());
    } else if (script.AcceptKeyword("MENU")) {
      ResourceName menu = script.Name();
      dialog.menu = menu.isId ? NameOrOrdinal{menu.id, {}} : NameOrOrdinal{std::nullopt, menu.name};
    } else if (script.AcceptKeyword("CLASS")) {
      dialog.windowClass = ReadText(script);
    } else if (script.AcceptKeyword("LANGUAGE")) {
      language = script.Language();
    } else if (script.AcceptKeyword("CHARACTERISTICS") || script.AcceptKeyword("VERSION")) {
      script.Dword();
    } else {
      return;
    }
  }
}

std::vector<uint8_t> WriteExtended(const Dialog& dialog, uint32_t style) {
  ByteWriter out;
  out.U16(1);
  out.U16(0xFFFF);
  out.U32(dialog.helpId);
  out.U32(dialog.exStyle);
  out.U32(style);
  out.U16(static_cast<uint32_t>(dialog.items.size()));
  for (int16_t value : {dialog.x, dialog.y, dialog.cx, dialog.cy}) out.U16(static_cast<uint16_t>(value));
  dialog.menu.Write(out);
  dialog.windowClass.Write(out);
  out.String(dialog.caption);
  if (style & (DS_SETFONT | DS_FIXEDSYS)) {
    out.U16(dialog.pointSize);
    out.U16(dialog.weight);
    out.U8(dialog.italic);
    out.U8(dialog.charset);
    out.String(dialog.typeface);
  }
  for (const Item& item : dialog.items) {
    out.Align(4);
    out.U32(item.helpId);
    out.U32(item.exStyle);
    out.U32(item.style);
    for (int16_t value : {item.x, item.y, item.cx, item.cy}) out.U16(static_cast<uint16_t>(value));
    out.U32(item.id);
    item.windowClass.Write(out);
    item.text.Write(out);
    out.U16(0);  // no creation data
  }
  return std::move(out.Bytes());
}

// The classic layout starts with the style and counts creation data with its own
// size word, which an item without data leaves at 0.
std::vector<uint8_t> WriteClassic(const Dialog& dialog, uint32_t style) {
  ByteWriter out;
  out.U32(style);
  out.U32(dialog.exStyle);
  out.U16(static_cast<uint32_t>(dialog.items.size()));
  for (int16_t value : {dialog.x, dialog.y, dialog.cx, dialog.cy}) out.U16(static_cast<uint16_t>(value));
  dialog.menu.Write(out);
  dialog.windowClass.Write(out);
  out.String(dialog.caption);
  if (style & DS_SETFONT) {
    out.U16(dialog.pointSize);
    out.String(dialog.typeface);
  }
  for (const Item& item : dialog.items) {
    out.Align(4);
    out.U32(item.style);
    out.U32(item.exStyle);
    for (int16_t value : {item.x, item.y, item.cx, item.cy}) out.U16(static_cast<uint16_t>(value));
    out.U16(static_cast<uint16_t>(item.id));
    item.windowClass.Write(out);
    item.text.Write(out);
    out.U16(0);
  }
  return std::move(out.Bytes());
}

std::vector<uint8_t> Write(const Dialog& dialog) {
  uint32_t style = dialog.style | (dialog.hasCaption ? WS_CAPTION : 0) | (dialog.hasFont ? DS_SETFONT : 0);
  return dialog.extended ? WriteExtended(dialog, style) : WriteClassic(dialog, style);
}

}  // namespace

void CompileDialog(Script& script, const ResourceName& name, const Location& where, bool extended) {
  Dialog dialog;
  dialog.extended = extended;
  uint16_t language = script.Options();
  Item frame;
  ReadRectangle(script, frame);
  dialog.x = frame.x;
  dialog.y = frame.y;
  dialog.cx = frame.cx;
  dialog.cy = frame.cy;
  if (extended && script.AcceptComma()) dialog.helpId = script.Dword();
  ReadOptions(script, dialog, language);
  script.Begin();
  while (!script.AcceptEnd()) {
    const Token& statement = script.In().Next();
    if (statement.IsKeyword("CONTROL")) {
      dialog.items.push_back(ReadGenericControl(script));
      continue;
    }
    const ControlKind* kind = nullptr;
    for (const ControlKind& candidate : kControls)
      if (statement.IsKeyword(candidate.keyword)) kind = &candidate;
    if (!kind) throw CompileError(statement.where, "unsupported control statement '" + statement.text + "'");
    dialog.items.push_back(ReadControl(script, *kind));
  }
  if (dialog.items.size() > 0xFFFF) throw CompileError(where, "too many controls");
  if (!extended)
    for (const Item& item : dialog.items)
      if (item.id > 0xFFFF && item.id != 0xFFFFFFFF) throw CompileError(where, "a DIALOG control id is 16 bits");
  script.Add(ResourceName::Id(kDialog), name, language, Write(dialog), where);
}

}  // namespace qorrc
