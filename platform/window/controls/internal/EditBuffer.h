#pragma once

// The text and selection of a single-line edit, in GBK bytes. Positions are
// byte offsets that always lie on character boundaries (a double-byte
// character is a lead byte 0x81-0xFE and the byte after it; a lead byte in
// the last position is one character on its own).

#include <cstddef>
#include <string>

namespace platform::window {

class EditBuffer {
public:
    const std::string& text() const { return m_text; }
    size_t selectionStart() const { return m_start; }
    size_t selectionEnd() const { return m_end; }
    // Where the caret stands: the end the selection was made towards.
    size_t caret() const { return m_end; }

    // Replaces the text; the caret goes to the start, nothing is selected.
    void SetText(std::string text);
    // Clamped to the text and moved back onto character boundaries; an end
    // of -1 means the end of the text, a start of -1 removes the selection.
    void Select(long start, long end);

    enum class Typed { Ignored, Pending, Changed };
    // One WM_CHAR byte: Backspace removes the selection or the character
    // before the caret; printable bytes replace the selection; a lead byte
    // waits for its trail byte.
    Typed Type(unsigned char byte);

private:
    size_t CharacterStartBefore(size_t position) const;
    size_t Snap(size_t position) const;
    void Replace(const std::string& bytes);

    std::string m_text;
    size_t m_start = 0;
    size_t m_end = 0;
    int m_pendingLead = -1;
};

} // namespace platform::window
