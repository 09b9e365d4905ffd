#include "net/cipher/Md5Digest.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/process/ChildProcess.h"
#include "updater/DigestSettings.h"
#include "updater/FileDigest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Contents made by rule, so that the script and the table can rebuild them.
std::string Pattern(std::size_t length, unsigned step, unsigned shift)
{
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<char>((i * step + (i >> shift)) & 0xFF);
    return bytes;
}

struct VectorCase {
    const char* name;
    std::string bytes;
    const char* key;
    const char* hex;
};

// Computed by keyed_digest.py with the built-in key, modulus and offsets.
std::vector<VectorCase> FixedVectors()
{
    return {
        { "empty file", "", kBuiltInDigestKey, "00000000000000000000000000000000" },
        { "one byte", "A", kBuiltInDigestKey, "82a95700000000000000000000000000" },
        { "one byte 0xFF", "\xFF", kBuiltInDigestKey, "22b1000000000000000000000000008a" },
        { "4099 bytes", Pattern(4099, 7, 5), kBuiltInDigestKey, "654d0d2f77bfddf919d06a527d6a822b" },
        { "1000003 bytes", Pattern(1000003, 131, 8), kBuiltInDigestKey, "3e8f39edbc494706b24f08ea96c8e998" },
        { "one-character key", Pattern(4099, 7, 5), "x", "4960b9e2021d2a3736902617f5d8ad82" },
    };
}

TEST(KeyedDigest, MatchesTheFixedVectors)
{
    testsupport::TempFolder folder;
    for (const VectorCase& row : FixedVectors()) {
        SCOPED_TRACE(row.name);
        folder.WriteFile("module.bin", row.bytes);
        CString digest("not written");
        digest = ComputeFileDigest(CString(folder.System("module.bin")), CString(row.key));
        EXPECT_EQ(digest, CString(row.hex));
    }
}

// The script is a second, independent reading of the algorithm; it agrees
// with the C++ code on the table's files and on keys and settings of its own.
TEST(KeyedDigest, AgreesWithTheReferenceScript)
{
    testsupport::TempFolder folder;
    std::vector<std::string> paths;
    const std::vector<VectorCase> rows = FixedVectors();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string name = "case" + std::to_string(i);
        folder.WriteFile(name, rows[i].bytes);
        paths.push_back(folder.Native(name));
    }
    for (const char* key : { kBuiltInDigestKey, "~", "0123456789abcdefghijklmnopqrstuvwxyz!" }) {
        SCOPED_TRACE(key);
        std::vector<std::string> argv { "/usr/bin/python3", KEYED_DIGEST_SCRIPT, key, std::to_string(kDigestModulus),
            std::to_string(kForwardKeyOffset), std::to_string(kBackwardKeyOffset) };
        argv.insert(argv.end(), paths.begin(), paths.end());
        const testsupport::ProgramOutput script = testsupport::RunProgram(argv);
        ASSERT_EQ(script.exitCode, 0);
        std::string expected;
        for (std::size_t i = 0; i < rows.size(); ++i)
            expected += ComputeFileDigest(CString(folder.System("case" + std::to_string(i))), CString(key)).str() + "\n";
        EXPECT_EQ(script.output, expected);
    }
}

// A large file is read in pieces of 1 MiB, forward and then from its end:
// around and across the pieces' edges its digest is that of its bytes.
TEST(KeyedDigest, LargeFilesGiveTheDigestOfTheirBytes)
{
    testsupport::TempFolder folder;
    constexpr std::size_t kMiB = std::size_t(1) << 20;
    for (const std::size_t length : { kMiB - 1, kMiB, kMiB + 1, 2 * kMiB + 17, 3 * kMiB - 5 }) {
        SCOPED_TRACE(length);
        const std::string bytes = Pattern(length, 29, 9);
        folder.WriteFile("module.bin", bytes);
        const ModuleDigest state
            = ComputeDigest({ reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size() }, kBuiltInDigestKey);
        EXPECT_EQ(ComputeFileDigest(CString(folder.System("module.bin")), CString(kBuiltInDigestKey)),
            CMd5Digest::BytesToHex(state.data(), state.size()));
    }
}

TEST(KeyedDigest, EmptyWithoutAKeyOrAFile)
{
    testsupport::TempFolder folder;
    folder.WriteFile("module.bin", "content");
    EXPECT_EQ(ComputeFileDigest(CString(folder.System("module.bin")), CString()), CString());
    EXPECT_EQ(ComputeFileDigest(CString(folder.System("missing.bin")), CString(kBuiltInDigestKey)), CString());
    EXPECT_EQ(ComputeFileDigest(CString(folder.System("")), CString(kBuiltInDigestKey)), CString());
}

// The same input always gives the same digest; the length, the key and the
// first byte (the last one the backward pass mixes in) each change it. The
// mixing overwrites one state byte per step, so a change further into the
// file can be lost again: the digest tells versions apart, it is no checksum
// of every byte.
TEST(KeyedDigest, LengthKeyAndFirstByteCount)
{
    const std::string base = Pattern(300, 11, 3);
    const auto digestOf = [](const std::string& bytes, std::string_view key) {
        return ComputeDigest({ reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size() }, key);
    };
    const ModuleDigest reference = digestOf(base, kBuiltInDigestKey);
    EXPECT_EQ(digestOf(base, kBuiltInDigestKey), reference);
    for (int flip = 1; flip < 256; ++flip) {
        std::string changed = base;
        changed[0] = static_cast<char>(changed[0] ^ flip);
        EXPECT_NE(digestOf(changed, kBuiltInDigestKey), reference) << flip;
    }
    EXPECT_NE(digestOf(base + '\0', kBuiltInDigestKey), reference);
    EXPECT_NE(digestOf(base.substr(1), kBuiltInDigestKey), reference);
    EXPECT_NE(digestOf(base, "Quenmark#Digest@717"), reference);
}

} // namespace
