#pragma once

// `CTextConverter`: converts a text from one encoding to another through
// UTF-16 with the platform's code-page conversions. Encoding names are
// those of `CodePageFromEncodingName`; an unknown name stands for the system
// code page, and "UTF-16" sources are 16-bit units.

#include <string>
#include <string_view>

class CTextConverter {
public:
    CTextConverter(std::string_view sourceEncoding, std::string_view source)
        : m_sourceEncoding(sourceEncoding)
        , m_source(source)
    {
    }
    CTextConverter(std::u16string_view source)
        : m_sourceEncoding("UTF-16")
        , m_wideSource(source)
    {
    }

    // The converted text; characters the destination cannot hold become its
    // default character and set `LostCharacters`.
    std::string Convert(std::string_view destinationEncoding);
    bool LostCharacters() const { return m_lost; }

private:
    std::string m_sourceEncoding;
    std::string_view m_source;
    std::u16string_view m_wideSource;
    bool m_lost = false;
};
