#pragma once

// `CXmlDoc`: one XML document kept as a single text in the system code page
// (GBK) with a compact index of its elements, built by a tolerant parser.
// Ill-formed input never stops the parser: it closes or skips what it
// cannot match and writes what it met to the result log (XmlResultLog.h);
// `IsWellFormed` is the verdict. Reading goes through a position of three
// element positions: the parent level, the current element and the current
// child. Parsing costs time linear in the text, also for adversarial input.
//
// One object per thread; no member blocks except `LoadFile`, which reads a
// file.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "xml/XmlPosArray.h"
#include "xml/XmlTypes.h"

#include <string>
#include <string_view>

class CXmlTokenizer;
class CXmlTagStack;

class CXmlDoc {
public:
    // Off: parse results are not logged (the result log's own documents).
    enum class Logging { On, Off };

    CXmlDoc();
    explicit CXmlDoc(std::string_view text, Logging logging = Logging::On);
    ~CXmlDoc();
    CXmlDoc(const CXmlDoc&) = delete;
    CXmlDoc& operator=(const CXmlDoc&) = delete;

    // Takes the text (null: an empty document and every record page freed),
    // empties the result log and parses. Returns `IsWellFormed`.
    BOOL SetDocument(const char* text);
    BOOL SetDocument(std::string_view text);
    // Reads the file (GBK path) in any supported encoding into the system
    // code page and parses it. False when the file cannot be read (the
    // document is then empty and the log tells why) or is not well formed.
    BOOL LoadFile(const char* path);
    // Rebuilds the element index and resets the position.
    BOOL ParseDocument();
    // True when nothing ill-formed was met and there is exactly one
    // top-level element.
    BOOL IsWellFormed() const;

    // Reads a whole text file into `text` in the system code page, with a
    // log of every step; `flags` keeps its bits other than the byte-order
    // mark ones and gets the mark of the file. False (and an empty text)
    // when the file cannot be opened or read.
    static BOOL ReadTextFile(const char* path, std::string& text, std::string& log, DWORD& flags);

    // Position.
    void SetPosition(XmlElementPos parent, XmlElementPos element, XmlElementPos child);
    void ResetPosition() { SetPosition(0, 0, 0); }
    XmlElementPos GetParentPos() const { return m_parent; }
    XmlElementPos GetElementPos() const { return m_current; }
    XmlElementPos GetChildPos() const { return m_child; }

    // The next element after the current one at the current level whose
    // name is the path's first step (any element for no path). False, with
    // the position unchanged, when there is none.
    BOOL FindElement(const char* path = nullptr);
    // The next such child of the current element after the current child;
    // with no current element the first element of the level becomes
    // current first. False, with the position unchanged, when there is none.
    BOOL FindChildElement(const char* path = nullptr);
    // Empty for position 0 or a position that names no element.
    CString GetTagName(XmlElementPos pos) const;
    // The unescaped value of an attribute of the element at `pos`; empty
    // when there is none or no element is current. An attribute written
    // without "=" has its own name as value.
    CString GetAttributeAt(XmlElementPos pos, const char* name) const;
    CString GetChildAttribute(const char* name) const { return GetAttributeAt(m_child, name); }

    // Editing, as the result log uses it. `AddElement` adds an empty-element
    // tag after the current element at the document level (after the last
    // one when none is current) and makes it current; false below the
    // document level. `SetAttribute` sets an attribute of the current
    // element; false when none is current.
    BOOL AddElement(const char* name);
    BOOL SetAttribute(const char* name, const char* value);
    BOOL SetAttribute(const char* name, int value);

    const std::string& GetDocument() const { return m_doc; }
    const std::string& GetResult() const { return m_result; }
    DWORD GetDocFlags() const { return m_flags; }
    // The record of an element (position 0: the document); a position that
    // names no element gives an empty record.
    XmlElementRecord GetElementRecord(XmlElementPos pos) const;
    // Records in use, the document's included.
    size_t GetElementCount() const { return m_nextFree; }

private:
    bool Exists(XmlElementPos pos) const;
    XmlElementRecord& Rec(XmlElementPos pos) { return m_elements[pos]; }
    const XmlElementRecord& Rec(XmlElementPos pos) const { return m_elements[pos]; }
    XmlElementPos NewElementSlot();
    XmlElementPos ParseElements(XmlElementPos parent, CXmlTokenizer& tokenizer);
    void LinkLastChild(XmlElementPos parent, XmlElementPos element);
    void CloseImplicitly(const CXmlTagStack& stack, XmlElementPos base, size_t closedAt);
    void ResolveParents();
    XmlElementPos FindMatchingElement(XmlElementPos parent, XmlElementPos after, const char* path) const;
    BOOL SetAttributeAt(XmlElementPos pos, const char* name, const char* value);
    void AdjustOffsets(XmlElementPos element, std::ptrdiff_t delta);
    XmlElementPos NextInDocumentOrder(XmlElementPos element) const;
    void Log(const char* name, const char* text, DWORD flags, long long number, long long number2 = -1);

    std::string m_doc;
    std::string m_result;
    XmlElementPos m_parent = 0;
    XmlElementPos m_current = 0;
    XmlElementPos m_child = 0;
    size_t m_nextFree = 1;
    DWORD m_flags = 0;
    CXmlPosArray m_elements;
    Logging m_logging = Logging::On;
};
