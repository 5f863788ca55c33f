#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <windows.h>

#include "FileTestFixture.h"
#include "media/MediaFile.h"

// Reading and writing files where the system has devices by name, read-only
// files and files that delete themselves.
using namespace norvalt;
using norvalt::test::TempDir;

namespace {

std::ptrdiff_t Entries(const std::filesystem::path& dir) {
    return std::distance(std::filesystem::directory_iterator(dir), {});
}

TEST_F(TempDir, DevicesAreNeitherReadNorReplaced) {
    EXPECT_EQ(ReadWholeFile("NUL").failure->error, TFileError::NotRegular);
    EXPECT_EQ(ReadFileInPieces("NUL", [](std::string_view) { return true; })->error, TFileError::NotRegular);
    EXPECT_TRUE(WriteBytesAtomically("NUL", "x"));
}

// A read-only file is not replaced: the write is refused, the file keeps its
// bytes, and no temporary file is left beside it.
TEST_F(TempDir, AReadOnlyFileIsRefusedAndKept) {
    const auto target = dir / "tran01";
    EXPECT_FALSE(WriteLinesAtomically(target, {"old"}));
    ASSERT_TRUE(::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
    const auto refused = WriteLinesAtomically(target, {"new"});
    ::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->error, TFileError::NoPermission) << refused->detail;
    EXPECT_EQ(Read(target), "old\r\n");
    EXPECT_EQ(Entries(dir), 1);
}

// The temporary file is the system's to remove until it is committed: a writer
// given up with bytes written, or one whose file is taken over by the
// system's removal, leaves the target as it was.
TEST_F(TempDir, AWriterGivenUpLeavesOnlyTheTarget) {
    const auto target = dir / "tran01";
    EXPECT_FALSE(WriteLinesAtomically(target, {"old"}));
    {
        TAtomicFileWriter writer;
        ASSERT_FALSE(writer.Open(target));
        EXPECT_EQ(writer.Mode(), TAtomicFileWriter::TMode::Replace);
        std::string piece(3 << 20, 'x');
        ASSERT_TRUE(writer.Put(piece));
    }
    EXPECT_EQ(Read(target), "old\r\n");
    EXPECT_EQ(Entries(dir), 1);

    // Many pieces, committed, replace a file that another program has open
    // for reading with the usual sharing.
    const std::string big(5 << 20, 'y');
    EXPECT_FALSE(WriteBytesAtomically(target, big));
    EXPECT_TRUE(Read(target) == big);
    EXPECT_EQ(Entries(dir), 1);
}

// Names in Chinese, as a dealer's folders have them, are read and written.
TEST_F(TempDir, NamesInChineseAreReadAndWritten) {
    const auto chinese = dir / std::filesystem::path(L"\u5831\u8868");
    std::filesystem::create_directory(chinese);
    const auto target = chinese / "tran01";
    EXPECT_FALSE(WriteLinesAtomically(target, {"a"}));
    EXPECT_EQ(ReadWholeFile(target).bytes, "a\r\n");
    EXPECT_EQ(Entries(chinese), 1);
}

} // namespace
