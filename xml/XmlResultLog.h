#pragma once

// The result log: every problem or event met while reading a file or
// parsing a document, as empty-element tags one after the other with no
// separator and no root, e.g.
//     <bom/><read encoding="UTF-8" length="57"/>
// Attributes come in the order: text attribute, number attribute, "offset2".

#include "platform/base/WinTypes.h"

#include <string>
#include <string_view>

namespace xml {

// Which attribute the text of an entry is (default "tagname").
constexpr DWORD kResultTextIsType = 0x2;
constexpr DWORD kResultTextIsEncoding = 0x8;
constexpr DWORD kResultTextIsMsg = 0x40;
// Which attribute the number of an entry is (default "offset").
constexpr DWORD kResultNumberIsCount = 0x1;
constexpr DWORD kResultNumberIsN = 0x4;
constexpr DWORD kResultNumberIsLength = 0x10;
// Update the first entry of that name instead of adding one.
constexpr DWORD kResultUpdate = 0x20;

// A log that holds this many bytes takes no further entries.
constexpr size_t kResultLogLimit = 1000;

constexpr long long kNoNumber = -1;

// Appends one entry to `log`, or updates the first entry of that name
// (kResultUpdate; nothing changes when there is none). `text` null writes
// no text attribute; a number of kNoNumber writes no number.
void AddResult(std::string& log, const char* name, const char* text = nullptr, DWORD flags = 0,
    long long number = kNoNumber, long long number2 = kNoNumber);

// Replaces `length` bytes at `offset` of `target` by `text`.
void ReplaceInString(std::string& target, size_t offset, size_t length, std::string_view text);

} // namespace xml
