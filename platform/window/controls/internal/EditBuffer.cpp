/*
 * Holds the edit's GBK text and a selection whose two ends always sit on character starts. Select
 * clamps and snaps the ends, and Type turns WM_CHAR bytes into edits through Replace, keeping a
 * lead byte until its trail byte arrives. Finding a boundary walks the text from its start each
 * time.
 */
#include "platform/window/controls/internal/EditBuffer.h"

#include "platform/base/GbkText.h"

#include <algorithm>

namespace platform::window {

namespace {

// The byte after `at` where the character starting at `at` ends.
size_t CharacterEnd(const std::string& text, size_t at)
{
    return at + GbkCharLength(text, at);
}

} // namespace

void EditBuffer::SetText(std::string text)
{
    m_text = std::move(text);
    m_start = m_end = 0;
    m_pendingLead = -1;
}

size_t EditBuffer::Snap(size_t position) const
{
    // Returns the start of the character that contains position: in "a" followed by a two-byte
    // character, position 2 snaps to 1. Positions at or past the end give the text's size.
    size_t at = 0;
    while (at < m_text.size()) {
        size_t next = CharacterEnd(m_text, at);
        if (next > position)
            return at;
        at = next;
    }
    return m_text.size();
}

size_t EditBuffer::CharacterStartBefore(size_t position) const
{
    size_t at = 0;
    size_t previous = 0;
    // The walk stops once it reaches position, so previous is the start of the last character
    // before it; position 0 gives 0.
    while (at < position && at < m_text.size()) {
        previous = at;
        at = CharacterEnd(m_text, at);
    }
    return previous;
}

void EditBuffer::Select(long start, long end)
{
    if (start < 0) {
        m_start = m_end = Snap(m_end);
        return;
    }
    // Any negative value here means the end of the text, not only -1.
    auto clamp = [this](long value) { return value < 0 ? m_text.size() : std::min(static_cast<size_t>(value), m_text.size()); };
    m_start = Snap(clamp(start));
    m_end = Snap(clamp(end));
}

void EditBuffer::Replace(const std::string& bytes)
{
    // The ends may be in either order; the caret lands just after the inserted bytes.
    size_t from = std::min(m_start, m_end);
    size_t to = std::max(m_start, m_end);
    m_text.replace(from, to - from, bytes);
    m_start = m_end = from + bytes.size();
}

EditBuffer::Typed EditBuffer::Type(unsigned char byte)
{
    if (m_pendingLead >= 0) {
        std::string pair { static_cast<char>(m_pendingLead), static_cast<char>(byte) };
        m_pendingLead = -1;
        // An invalid trail byte drops both bytes and leaves the text unchanged.
        if (byte < 0x40 || byte == 0x7F || byte == 0xFF)
            return Typed::Ignored;
        Replace(pair);
        return Typed::Changed;
    }
    if (byte == '\b') {
        if (m_start == m_end) {
            if (m_end == 0)
                return Typed::Ignored;
            m_start = CharacterStartBefore(m_end);
        }
        Replace({});
        return Typed::Changed;
    }
    if (IsGbkLeadByte(byte)) {
        m_pendingLead = byte;
        return Typed::Pending;
    }
    // Other control bytes and high bytes that are not lead bytes are refused.
    if (byte < 0x20 || byte == 0x7F || byte >= 0x80)
        return Typed::Ignored;
    Replace(std::string(1, static_cast<char>(byte)));
    return Typed::Changed;
}

} // namespace platform::window
