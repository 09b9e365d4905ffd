/*
 * Recovers the information window's page address from the first line of an outside file by
 * deciphering it from hex with Blowfish under the given key. It falls back to the default address
 * when the file, the line or the deciphered text is missing.
 */
#include "newswindow/PageAddress.h"

#include "net/cipher/BlowfishCipher.h"
#include "platform/files/StdioFile.h"

#include <algorithm>
#include <vector>

namespace {

constexpr size_t kPageBufferSize = 102'400;

} // namespace

CString DecipherPageUrl(const CString& line, const CString& key)
{
    if (line.IsEmpty() || key.IsEmpty())
        return CString();
    CBlowfishCipher cipher;
    cipher.Initialize(reinterpret_cast<const BYTE*>(key.GetString()), static_cast<size_t>(key.GetLength()));
    std::vector<BYTE> buffer(kPageBufferSize, 0);
    // The buffer starts zeroed, so shorter output is ended by a 0 byte; the search below stops at
    // the buffer's end when no 0 byte is found.
    cipher.DecipherFromHex(line, buffer.data(), buffer.size());
    const auto end = std::find(buffer.begin(), buffer.end(), BYTE { 0 });
    return CString(reinterpret_cast<const char*>(buffer.data()), static_cast<int>(end - buffer.begin()));
}

CString ReadPageUrl(const CString& path, const CString& key, const CString& defaultUrl)
{
    CStdioFile file;
    CString line;
    if (file.Open(path, CStdioFile::modeRead | CStdioFile::typeText) && file.ReadString(line)) {
        const CString url = DecipherPageUrl(line, key);
        if (!url.IsEmpty())
            return url;
    }
    return defaultUrl;
}
