// Zip extraction over a hostile corpus that Info-ZIP and Python's zipfile
// build for each run: nothing may land outside the target folder, no link
// may be created or followed, failures carry their codes, and nothing half
// written is ever left under a final name.

#include "newswindow/ZipExtractor.h"
#include "tests/support/process/ChildProcess.h"
#include "tests/support/files/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class HostileCorpus : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_corpus = new testsupport::TempFolder;
        ASSERT_EQ(testsupport::RunToEnd({ "python3", HOSTILE_ZIPS_SCRIPT, s_corpus->Native() }), 0)
            << "python3 and Info-ZIP's zip build the corpus; scripts/setup installs them";
    }
    static void TearDownTestSuite()
    {
        delete s_corpus;
        s_corpus = nullptr;
    }

    void SetUp() override
    {
        fs::create_directories(m_work.Native("target"));
        fs::create_directories(m_work.Native("outside"));
    }

    static std::string Archive(const std::string& name) { return s_corpus->Native(name); }
    CString TargetFolder() const { return CString(m_work.System("target").c_str()); }

    // Every regular file and link below the work folder, by relative path,
    // with its content (a link's content is "-> " + its target).
    std::map<std::string, std::string> Tree() const
    {
        std::map<std::string, std::string> tree;
        for (auto it = fs::recursive_directory_iterator(m_work.Native()); it != fs::recursive_directory_iterator();
             ++it) {
            const std::string relative = it->path().lexically_relative(m_work.Native()).string();
            if (it->is_symlink()) {
                tree[relative] = "-> " + fs::read_symlink(it->path()).string();
                it.disable_recursion_pending();
            } else if (it->is_regular_file()) {
                std::ifstream in(it->path(), std::ios::binary);
                tree[relative] = std::string(std::istreambuf_iterator<char>(in), {});
            }
        }
        return tree;
    }

    static testsupport::TempFolder* s_corpus;
    testsupport::TempFolder m_work;
};

testsupport::TempFolder* HostileCorpus::s_corpus = nullptr;

struct HostileCase {
    const char* archive;
    std::vector<int> codes; // per item, in directory order
    std::map<std::string, std::string> files; // besides target/ok.txt
    bool trapLink = false;  // target/trap is a link to ../outside
    std::uint64_t byteLimit = kMaxZipExtractedBytes;
};

TEST_F(HostileCorpus, NothingEscapesTheTargetAndFailuresCarryTheirCodes)
{
    const HostileCase cases[] = {
        { "slip_parent.zip", { ZIP_CANNOT_CREATE, ZIP_OK }, {} },
        { "slip_nested.zip", { ZIP_CANNOT_CREATE, ZIP_OK }, {} },
        { "slip_backslash.zip", { ZIP_CANNOT_CREATE, ZIP_OK }, {} },
        { "absolute_slash.zip", { ZIP_CANNOT_CREATE, ZIP_OK }, {} },
        { "absolute_backslash.zip", { ZIP_CANNOT_CREATE, ZIP_OK }, {} },
        { "drive_path.zip", { ZIP_CANNOT_CREATE, ZIP_OK }, {} },
        { "drive_relative.zip", { ZIP_CANNOT_CREATE, ZIP_OK }, {} },
        { "dot_piece.zip", { ZIP_CANNOT_CREATE, ZIP_OK }, {} },
        { "empty_name.zip", { ZIP_CANNOT_CREATE, ZIP_OK }, {} },
        { "partial_ending.zip", { ZIP_CANNOT_CREATE, ZIP_OK }, {} },
        { "backslash_folders.zip", { ZIP_OK, ZIP_OK }, { { "target/deep/er/file.txt", "inside" } } },
        { "link_entry.zip", { ZIP_CANNOT_CREATE, ZIP_OK }, {} },
        // The refused link leaves no link, so the later item makes a plain
        // folder of that name inside the target.
        { "info_zip_link.zip", { ZIP_CANNOT_CREATE, ZIP_OK, ZIP_OK }, { { "target/link/through.txt", "escaped" } } },
        { "link_in_target.zip", { ZIP_CANNOT_CREATE, ZIP_OK }, { { "target/trap", "-> ../outside" } }, true },
        { "crc_error.zip", { ZIP_READ_WRITE_FAILED, ZIP_OK }, {} },
        { "larger_than_declared.zip", { ZIP_READ_WRITE_FAILED, ZIP_OK }, {} },
        { "bomb_declared.zip", { ZIP_READ_WRITE_FAILED, ZIP_OK }, {} },
        { "bomb_many.zip",
            { ZIP_OK, ZIP_OK, ZIP_READ_WRITE_FAILED, ZIP_READ_WRITE_FAILED, ZIP_READ_WRITE_FAILED },
            { { "target/part0.bin", std::string(512 * 1024, '\0') }, { "target/part1.bin", std::string(512 * 1024, '\0') } },
            false, 1024 * 1024 },
        { "duplicates.zip", { ZIP_OK, ZIP_OK, ZIP_OK }, { { "target/dup.txt", "second, longer" } } },
    };
    for (const HostileCase& test : cases) {
        SCOPED_TRACE(test.archive);
        fs::remove_all(m_work.Native("target"));
        fs::create_directories(m_work.Native("target"));
        if (test.trapLink)
            fs::create_directory_symlink("../outside", m_work.Native("target/trap"));

        CZipExtractor extractor;
        ASSERT_EQ(extractor.Open(CString(Archive(test.archive).c_str()), TargetFolder()), ZIP_OK);
        extractor.SetByteLimitForTesting(test.byteLimit);
        std::vector<int> codes;
        for (int index = 0; index < extractor.ItemCount(); ++index) {
            ZipItemInfo info;
            ASSERT_EQ(extractor.GetItem(index, info), ZIP_OK);
            codes.push_back(extractor.ExtractItem(index, info.name));
            EXPECT_EQ(LastZipResult(), codes.back());
        }
        EXPECT_EQ(codes, test.codes);

        std::map<std::string, std::string> expected = test.files;
        if (test.codes.back() == ZIP_OK)
            expected["target/ok.txt"] = "fine";
        EXPECT_EQ(Tree(), expected);
        EXPECT_FALSE(fs::exists("/tmp/travik-absolute-evil.txt"));
    }
}

TEST_F(HostileCorpus, EveryTruncationFailsWithoutWritingAWrongFile)
{
    std::ifstream in(Archive("whole.zip"), std::ios::binary);
    const std::string whole(std::istreambuf_iterator<char>(in), {});
    const std::map<std::string, std::string> complete = {
        { "target/sub/dir/f.txt", "nested" }, { "target/b.txt", std::string(3000, 'b') }, { "target/ok.txt", "fine" } };
    // The reader accepts an end record that lost only its last fields;
    // the items are all there then. Any earlier cut fails to open.
    const size_t endRecord = whole.rfind("PK\x05\x06");
    ASSERT_NE(endRecord, std::string::npos);
    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        m_work.WriteFile("cut.zip", whole.substr(0, length));
        fs::remove_all(m_work.Native("target"));
        fs::create_directories(m_work.Native("target"));
        const BOOL extracted = ExtractZipToFolder(CString(m_work.System("cut.zip").c_str()), TargetFolder());
        if (length < endRecord + 4) {
            EXPECT_FALSE(extracted);
        }
        for (const auto& [path, content] : Tree()) {
            if (path != "cut.zip") {
                EXPECT_EQ(content, complete.at(path)) << path;
            }
        }
    }
}

TEST_F(HostileCorpus, AWholeArchiveLandsWithItsFoldersAndWritableFiles)
{
    EXPECT_TRUE(ExtractZipToFolder(CString(Archive("whole.zip").c_str()), TargetFolder()));
    EXPECT_TRUE(ExtractZipToFolder(CString(Archive("windows_made.zip").c_str()), TargetFolder()));
    const std::map<std::string, std::string> expected = { { "target/sub/dir/f.txt", "nested" },
        { "target/b.txt", std::string(3000, 'b') }, { "target/ok.txt", "fine" }, { "target/windows.txt", "w" } };
    EXPECT_EQ(Tree(), expected);
    // An archive made on Windows marks its items read-only; the unpacked
    // files are writable all the same.
    struct stat info {};
    ASSERT_EQ(stat(m_work.Native("target/windows.txt").c_str(), &info), 0);
    EXPECT_NE(info.st_mode & S_IWUSR, 0u);
}

// The reader cannot step past the second record, whose extra field runs
// past the end of the file, so no later index exists whatever the count
// says; asking for each of them again walked the directory 60,000 times,
// each walk through that costly record.
TEST_F(HostileCorpus, ADirectoryThatClaimsMoreItemsThanItHoldsEndsWhereItBreaks)
{
    EXPECT_TRUE(ExtractZipToFolder(CString(Archive("count_lies.zip").c_str()), TargetFolder()));
    const std::map<std::string, std::string> expected = { { "target/ok.txt", "fine" }, { "target/pad.txt", "pad" } };
    EXPECT_EQ(Tree(), expected);

    CZipExtractor extractor;
    ASSERT_EQ(extractor.Open(CString(Archive("count_lies.zip").c_str()), TargetFolder()), ZIP_OK);
    EXPECT_EQ(extractor.ItemCount(), 60000);
    ZipItemInfo info;
    EXPECT_EQ(extractor.GetItem(1, info), ZIP_OK);
    EXPECT_EQ(extractor.GetItem(2, info), ZIP_CANNOT_READ);
    EXPECT_EQ(extractor.ReachableItemCount(), 2);
    EXPECT_EQ(extractor.GetItem(59999, info), ZIP_CANNOT_READ);
    EXPECT_EQ(extractor.ExtractItem(3, "x"), ZIP_CANNOT_READ);
    // Going back still works.
    ASSERT_EQ(extractor.GetItem(0, info), ZIP_OK);
    EXPECT_STREQ(info.name, "ok.txt");
}

TEST_F(HostileCorpus, AMissingOrUnreadableArchiveOrTargetGivesFalse)
{
    m_work.WriteFile("garbage.zip", "not an archive at all");
    EXPECT_FALSE(ExtractZipToFolder(CString(m_work.System("missing.zip").c_str()), TargetFolder()));
    EXPECT_FALSE(ExtractZipToFolder(CString(m_work.System("garbage.zip").c_str()), TargetFolder()));
    EXPECT_FALSE(ExtractZipToFolder(CString(Archive("whole.zip").c_str()), CString(m_work.System("nowhere").c_str())));
    EXPECT_EQ(OpenZipArchive(CString(m_work.System("garbage.zip").c_str())), nullptr);
    EXPECT_EQ(LastZipResult(), ZIP_CANNOT_READ);
    EXPECT_FALSE(fs::exists(m_work.Native("nowhere")));
}

TEST_F(HostileCorpus, ItemRequestsAndHandles)
{
    CZipExtractor extractor;
    ASSERT_EQ(extractor.Open(CString(Archive("whole.zip").c_str()), TargetFolder()), ZIP_OK);
    EXPECT_EQ(extractor.Open(CString(Archive("whole.zip").c_str()), TargetFolder()), ZIP_ALREADY_OPEN);
    ZipItemInfo info;
    info.index = 99;
    ASSERT_EQ(extractor.GetItem(-1, info), ZIP_OK);
    EXPECT_EQ(info.index, 3);
    EXPECT_STREQ(info.name, "");
    EXPECT_EQ(extractor.GetItem(3, info), ZIP_BAD_ARGUMENT);
    EXPECT_EQ(extractor.GetItem(-2, info), ZIP_BAD_ARGUMENT);
    EXPECT_EQ(extractor.ExtractItem(3, "x"), ZIP_BAD_ARGUMENT);
    // Going back to an earlier item after a later one.
    ASSERT_EQ(extractor.GetItem(2, info), ZIP_OK);
    EXPECT_STREQ(info.name, "ok.txt");
    ASSERT_EQ(extractor.GetItem(0, info), ZIP_OK);
    EXPECT_STREQ(info.name, "sub/dir/f.txt");
    EXPECT_EQ(info.uncompressedSize, 6);
    EXPECT_EQ(extractor.Close(), ZIP_OK);

    EXPECT_EQ(ZipGetItem(nullptr, 0, info), ZIP_BAD_ARGUMENT);
    ZipArchiveHandle notForExtraction;
    EXPECT_EQ(ZipExtractItem(&notForExtraction, 0, "x"), ZIP_NOT_FOR_EXTRACTION);
}

TEST_F(HostileCorpus, TimesComeFromTheExtendedStampOrTheLocalDosTime)
{
    ASSERT_TRUE(ExtractZipToFolder(CString(Archive("times_mtime_only.zip").c_str()), TargetFolder()));
    struct stat info {};
    ASSERT_EQ(stat(m_work.Native("target/stamped.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mtime, 1400000000);
    // The DOS time 2014-03-04 10:00:00 is local time.
    std::tm local {};
    localtime_r(&info.st_atime, &local);
    EXPECT_EQ(local.tm_year, 114);
    EXPECT_EQ(local.tm_mon, 2);
    EXPECT_EQ(local.tm_mday, 4);
    EXPECT_EQ(local.tm_hour, 10);
    EXPECT_EQ(local.tm_min, 0);
}

} // namespace
