#pragma once

// The element index of a `CXmlDoc`: element positions, node kinds and the
// record that describes one element by offsets into the document text.

#include "platform/base/WinTypes.h"

#include <cstddef>
#include <cstdint>

// Page number << 16 | index within the page. 0 names the document record;
// as a link it means "none".
using XmlElementPos = std::uint32_t;

enum class XmlNodeKind : int {
    EndTag = 0,
    StartTag = 1,
    Text = 2,
    Whitespace = 4,
    CdataSection = 8,
    ProcessingInstruction = 16,
    Comment = 32,
    DocumentType = 64,
    IllFormed = -1,
    EndOfText = -2,
};

// Element flags.
constexpr DWORD kXmlFirstChild = 0x80000;
constexpr DWORD kXmlNoEndTag = 0x100000;
constexpr DWORD kXmlIllFormedInside = 0x200000;
constexpr DWORD kXmlDocumentIllFormed = 0x800000; // the document record only

// Document flags, set by loading a file.
constexpr DWORD kXmlUtf16LittleEndian = 0x1;
constexpr DWORD kXmlUtf8ByteOrderMark = 0x4;
constexpr DWORD kXmlUtf16BigEndian = 0x80;

// One element. Every field has its full width, so that no level, length or
// offset of a large or deeply nested document is cut.
struct XmlElementRecord {
    size_t start = 0;          // offset of the "<"
    size_t length = 0;         // from "<" to the end of the end tag (or of the start tag)
    size_t startTagLength = 0;
    size_t endTagLength = 0;   // 0 when there is no end tag
    DWORD flags = 0;
    DWORD level = 0;           // 0 for a top-level element
    XmlElementPos parent = 0;
    XmlElementPos firstChild = 0;
    XmlElementPos next = 0;
    XmlElementPos prev = 0;    // for the first child: the last child
};
