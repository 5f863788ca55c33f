#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FileTestFixture.h"
#include "TestFiles.h"
#include "media/MediaFile.h"
#include "text/Exception.h"

// Reading and writing files where the system has permission bits, signals,
// named pipes and devices.
using namespace norvalt;
using norvalt::test::TempDir;

namespace {

mode_t ModeOf(const std::filesystem::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

ino_t InodeOf(const std::filesystem::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_ino;
}

TEST_F(TempDir, AReplacedFileKeepsItsPermissionBits) {
    const auto target = dir / "tran01";
    for (const mode_t mode : {0600, 0640, 0604, 0755, 0444}) {
        EXPECT_FALSE(WriteLinesAtomically(target, {"old"}));
        ::chmod(target.c_str(), mode);
        const ino_t before = InodeOf(target);
        EXPECT_FALSE(WriteLinesAtomically(target, {"new"})) << std::oct << mode;
        EXPECT_EQ(Read(target), "new\r\n");
        EXPECT_NE(InodeOf(target), before) << "replaced through a new file";
        EXPECT_EQ(ModeOf(target), mode) << std::oct << mode;
        std::filesystem::remove(target);
    }
}

// When the folder allows no new file beside the target, a target that can be
// written is written in place (keeping its inode and permission bits); one
// that cannot be written, or a target that does not exist, is refused.
TEST_F(TempDir, AWritableFileInAFolderThatAllowsNoNewFileIsWrittenInPlace) {
    const auto target = dir / "tran01";
    const auto readOnly = dir / "tran06";
    EXPECT_FALSE(WriteLinesAtomically(target, {std::string(300, 'o'), "old"}));
    EXPECT_FALSE(WriteLinesAtomically(readOnly, {"old"}));
    ::chmod(target.c_str(), 0640);
    ::chmod(readOnly.c_str(), 0444);
    const ino_t inode = InodeOf(target);
    ::chmod(dir.c_str(), 0500);
    {
        test::TPermissionBitsCount bitsCount;
        // The folder really refuses a new file to this thread.
        const int probe = ::open((dir / "probe").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        EXPECT_EQ(probe, -1) << "the test cannot take the right to write anywhere";
        if (probe >= 0) {
            ::close(probe);
        }

        EXPECT_FALSE(WriteLinesAtomically(target, {"new"}));
        EXPECT_EQ(Read(target), "new\r\n") << "the longer old content is cut";

        // Many pieces, through the writer's helper thread.
        const std::string big(5 << 20, 'x');
        EXPECT_FALSE(WriteBytesAtomically(target, big));
        EXPECT_TRUE(Read(target) == big);

        // Whatever stops the bytes before the first piece is written leaves
        // the target as it was.
        EXPECT_THROW(
            WriteAtomically(target, [](std::string&) -> bool { throw EConvertError::NotAFloat("x"); }),
            EConvertError);
        EXPECT_TRUE(Read(target) == big);

        const auto refused = WriteLinesAtomically(readOnly, {"new"});
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->error, TFileError::NoPermission);
        const auto missing = WriteLinesAtomically(dir / "tran11", {"new"});
        ASSERT_TRUE(missing);
        EXPECT_EQ(missing->error, TFileError::NoPermission);
    }
    ::chmod(dir.c_str(), 0700);
    EXPECT_EQ(InodeOf(target), inode) << "written in place, not replaced";
    EXPECT_EQ(ModeOf(target), 0640u);
    EXPECT_EQ(Read(readOnly), "old\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "tran11"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2) << "no temporary file is left";
}

TEST_F(TempDir, AWriteThatFailsPartWayLeavesTheOldFile) {
    const auto target = dir / "tran01";
    EXPECT_FALSE(WriteLinesAtomically(target, {"old"}));
    // A file-size limit makes the write fail part-way, as a full disk would.
    struct rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    const auto previous = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // A megabyte goes through the cache at the end; nine go past it in
    // stages, two written at once.
    const auto failure = WriteBytesAtomically(target, std::string(1 << 20, 'x'));
    const auto largeFailure = WriteBytesAtomically(target, std::string(9 << 20, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previous);
    EXPECT_TRUE(failure);
    EXPECT_TRUE(largeFailure);
    EXPECT_EQ(Read(target), "old\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no temporary file is left";
}

// A program ended while it writes leaves no partial file beside the target:
// the temporary file has no name until it is complete, or (where the system
// cannot do that) is removed on the termination signals.
TEST_F(TempDir, AnExportEndedBySignalLeavesNothingBehind) {
    const auto target = dir / "tran01";
    EXPECT_FALSE(WriteLinesAtomically(target, {"old"}));
    const int unnamedOpen = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    const bool unnamed = unnamedOpen >= 0;
    if (unnamed) {
        ::close(unnamedOpen);
    }
    std::vector<int> signals = {SIGTERM, SIGINT};
    if (unnamed) {
        signals.push_back(SIGKILL); // nothing can be cleaned up then, and nothing needs to be
    }
    for (int sig : signals) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            TAtomicFileWriter writer;
            std::string piece(3 << 20, 'x');
            if (writer.Open(target) || !writer.Put(piece)) {
                ::_exit(1);
            }
            (void)!::write(ready[1], "w", 1);
            for (;;) {
                ::pause(); // writing, until the signal ends the program
            }
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the child could not start writing";
        ::close(ready[0]);
        ::usleep(20000);
        ::kill(child, sig);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status)) << sig;
        EXPECT_EQ(Read(target), "old\r\n") << sig;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "signal " << sig;
    }
}

TEST_F(TempDir, DevicesAreNotReplacedAndLinksAreFollowed) {
    EXPECT_TRUE(WriteBytesAtomically("/dev/null", "x"));
    EXPECT_FALSE(std::filesystem::is_regular_file("/dev/null"));
    const auto real = dir / "real";
    EXPECT_FALSE(WriteLinesAtomically(real, {"old"}));
    std::filesystem::create_symlink(real, dir / "tran01");
    EXPECT_FALSE(WriteLinesAtomically(dir / "tran01", {"new"}));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "tran01"));
    EXPECT_EQ(Read(real), "new\r\n");
}

// A named pipe with no writer would block the reader forever; it is refused
// at once, and so is a device.
TEST_F(TempDir, ReadingRefusesPipesAndDevices) {
    const auto pipe = dir / "tran01";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(ReadWholeFile(pipe).failure->error, TFileError::NotRegular);
    EXPECT_EQ(ReadFileInPieces(pipe, [](std::string_view) { return true; })->error, TFileError::NotRegular);
    EXPECT_EQ(ReadWholeFile("/dev/null").failure->error, TFileError::NotRegular);
}

} // namespace
