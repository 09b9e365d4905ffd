/*
 * Maps style names written in dialog templates to their DWORD values using two constant tables,
 * one for extended styles and one for all other styles. StyleValue picks the table by field and
 * scans it for an exact, case-sensitive name. Most entries come from the NAMED macro, which
 * stringizes a platform constant so that name and value cannot drift apart. The edit and tree-view
 * bits are literals, so their values overlap with each other, for example ES_CENTER and
 * TVS_HASBUTTONS are both 0x0001.
 */
#include "platform/resources/compiler/StyleNames.h"

#include "platform/window/controls/Controls.h"
#include "platform/window/core/WindowStyles.h"

#include <array>

namespace platform::resources::compiler {

namespace {

struct StyleName {
    // Points at a string literal, which lets the tables be constexpr.
    std::string_view name;
    DWORD value;
};

// WS_POPUP expands to the entry { "WS_POPUP", WS_POPUP }.
#define NAMED(constant) StyleName { #constant, constant }

// Names that write 0, such as ES_LEFT, add no bits, and as a NOT term they clear none.
constexpr std::array kStyleNames = {
    NAMED(WS_OVERLAPPED),
    NAMED(WS_POPUP),
    NAMED(WS_CHILD),
    NAMED(WS_MINIMIZE),
    NAMED(WS_VISIBLE),
    NAMED(WS_DISABLED),
    NAMED(WS_CLIPSIBLINGS),
    NAMED(WS_CLIPCHILDREN),
    NAMED(WS_MAXIMIZE),
    NAMED(WS_CAPTION),
    NAMED(WS_BORDER),
    NAMED(WS_DLGFRAME),
    NAMED(WS_VSCROLL),
    NAMED(WS_HSCROLL),
    NAMED(WS_SYSMENU),
    NAMED(WS_THICKFRAME),
    NAMED(WS_GROUP),
    NAMED(WS_TABSTOP),
    NAMED(WS_MINIMIZEBOX),
    NAMED(WS_MAXIMIZEBOX),
    NAMED(WS_OVERLAPPEDWINDOW),
    NAMED(WS_POPUPWINDOW),
    NAMED(DS_ABSALIGN),
    NAMED(DS_SYSMODAL),
    NAMED(DS_3DLOOK),
    NAMED(DS_FIXEDSYS),
    NAMED(DS_NOFAILCREATE),
    NAMED(DS_SETFONT),
    NAMED(DS_MODALFRAME),
    NAMED(DS_CONTROL),
    NAMED(DS_CENTER),
    NAMED(BS_PUSHBUTTON),
    NAMED(BS_DEFPUSHBUTTON),
    NAMED(BS_CHECKBOX),
    NAMED(BS_AUTOCHECKBOX),
    NAMED(BS_RADIOBUTTON),
    NAMED(BS_AUTORADIOBUTTON),
    NAMED(BS_OWNERDRAW),
    NAMED(SS_LEFT),
    NAMED(SS_CENTER),
    NAMED(SS_RIGHT),
    NAMED(SS_ICON),
    NAMED(SS_OWNERDRAW),
    NAMED(SS_NOTIFY),
    // The edit and tree-view bits, as the controls take them.
    StyleName { "ES_LEFT", 0x0000 },
    StyleName { "ES_CENTER", 0x0001 },
    StyleName { "ES_RIGHT", 0x0002 },
    StyleName { "ES_MULTILINE", 0x0004 },
    StyleName { "ES_PASSWORD", 0x0020 },
    StyleName { "ES_AUTOVSCROLL", 0x0040 },
    StyleName { "ES_AUTOHSCROLL", 0x0080 },
    StyleName { "ES_NOHIDESEL", 0x0100 },
    StyleName { "ES_READONLY", 0x0800 },
    StyleName { "ES_WANTRETURN", 0x1000 },
    StyleName { "ES_NUMBER", 0x2000 },
    StyleName { "TVS_HASBUTTONS", 0x0001 },
    StyleName { "TVS_HASLINES", 0x0002 },
    StyleName { "TVS_LINESATROOT", 0x0004 },
    StyleName { "TVS_EDITLABELS", 0x0008 },
    StyleName { "TVS_DISABLEDRAGDROP", 0x0010 },
    StyleName { "TVS_SHOWSELALWAYS", 0x0020 },
    StyleName { "TVS_CHECKBOXES", 0x0100 },
    StyleName { "TVS_TRACKSELECT", 0x0200 },
    StyleName { "TVS_FULLROWSELECT", 0x1000 },
};

// Only the WS_EX_ names listed here are accepted in an ex-style.
constexpr std::array kExStyleNames = {
    NAMED(WS_EX_DLGMODALFRAME),
    NAMED(WS_EX_NOPARENTNOTIFY),
    NAMED(WS_EX_TOPMOST),
    NAMED(WS_EX_ACCEPTFILES),
    NAMED(WS_EX_TRANSPARENT),
    NAMED(WS_EX_TOOLWINDOW),
    NAMED(WS_EX_WINDOWEDGE),
    NAMED(WS_EX_CLIENTEDGE),
    NAMED(WS_EX_CONTROLPARENT),
    NAMED(WS_EX_STATICEDGE),
    NAMED(WS_EX_APPWINDOW),
    NAMED(WS_EX_LAYERED),
};

#undef NAMED

// A linear scan that returns the first entry whose name compares equal, so "ws_popup" is not
// found.
template<size_t N>
std::optional<DWORD> Find(const std::array<StyleName, N>& names, std::string_view name)
{
    for (const StyleName& entry : names) {
        if (entry.name == name)
            return entry.value;
    }
    return std::nullopt;
}

} // namespace

// Only ExStyle searches the extended table. A WS_EX_ name in a style, or a WS_ name in an
// ex-style, gives nullopt.
std::optional<DWORD> StyleValue(std::string_view name, StyleField field)
{
    return field == StyleField::ExStyle ? Find(kExStyleNames, name) : Find(kStyleNames, name);
}

} // namespace platform::resources::compiler
