// Failures that a real file system will not give on demand, injected at the
// system call: this program's own definitions of the calls stand in front of
// the C library's, and fail once when armed.
#include "support/child_process.h"
#include "support/folder_storage.h"
#include "support/temp_folder.h"

#include "scores/score_file.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Name of the call that is to fail next; empty means that all calls go through.
std::string_view armedCall;
int armedError = 0;

// Disarms itself before reporting the failure, so a later call of the same name, such as one made
// while undoing a save, reaches the system again.
bool failsNow(std::string_view call)
{
    if (call != armedCall)
        return false;
    armedCall = {};
    errno = armedError;
    return true;
}

} // namespace

// Goes to the kernel through syscall, because calling fsync here would only call this function
// again. Both ways keep the usual convention of -1 with the reason in errno.
extern "C" int fsync(int fd)
{
    return failsNow("fsync") ? -1 : static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int renameat(int oldFolder, const char* oldName, int newFolder, const char* newName) noexcept
{
    return failsNow("renameat") ? -1
                                : static_cast<int>(::syscall(SYS_renameat, oldFolder, oldName, newFolder, newName));
}

// A failure here comes before the kernel sees the call, so none of its bytes reach the file.
extern "C" ssize_t pwrite(int fd, const void* bytes, size_t count, off_t offset)
{
    return failsNow("pwrite") ? -1 : ::syscall(SYS_pwrite64, fd, bytes, count, offset);
}

namespace saihan::test {

namespace fs = std::filesystem;

const std::string kOldTable = " 9 hnyeee\r\n 4 dddddd\r\n 0 \r\n 0 \r\n 0 \r\n";
// Shorter than the new table, so a failed write in place must cut it back.
const std::string kShortOldTable = "-1 aaaaaa\r\n-2 bbbbbb\r\n";

// Comes to 33 bytes as a file: 13 for the line with 120 and its code, and 5 for each of the four
// empty lines. kOldTable has 37 bytes and kShortOldTable 22, so the two lie on either side of it.
ScoreTable newTable()
{
    ScoreTable table;
    table.HighScores(0) = 120;
    table.HighPass(0) = "abcdbm";
    return table;
}

struct Fault {
    const char* name;
    std::string_view call;
    int error;
    bool inPlace; // the folder takes no new files, so score.dat is written over
    // A reference, so it must name a string that outlives the copies of the case; both tables used
    // here live as long as the program.
    const std::string& oldTable = kOldTable;
};

class FaultTest : public ::testing::TestWithParam<Fault> {};

TEST_P(FaultTest, ShowsTheSystemsTextAndLeavesTheOldFileByteForByte)
{
    TempFolder folder;
    folder.write(GetParam().oldTable);
    FolderStorage storage;
    storage.folder = folder.path().string();
    // Mode bits do not hold root back, so under root the folder and the file first go to kNobody.
    // Without root they already belong to the user running the test.
    if (GetParam().inPlace && ::geteuid() == 0) {
        ASSERT_EQ(::chown(folder.path().c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chown(folder.scoreFile().c_str(), kNobody, kNobody), 0);
    }
    // Without the write right no name can be added or replaced in the folder, while score.dat
    // itself stays open to writing. This must come after the old table is written.
    if (GetParam().inPlace)
        fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);

    const ChildResult child = inChild(
        [&](std::string& out) {
            // Armed only here, inside the child and right before the save, so that neither the
            // set-up nor the checks in the parent can use up the failure.
            armedCall = GetParam().call;
            armedError = GetParam().error;
            const auto saved = Save(newTable(), storage, [] {});
            // A name still armed means that Save never came to the call. The extra text then
            // spoils the comparison below, so such a case cannot pass unnoticed.
            out = armedCall.empty() ? "" : "the call was never made; ";
            out += saved ? "" : saved.error();
        },
        GetParam().inPlace);
    // Gives the folder its write right back, without which its owner could not remove the files in
    // it.
    fs::permissions(folder.path(), fs::perms::owner_all);
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.output, std::strerror(GetParam().error));
    EXPECT_EQ(folder.read(), GetParam().oldTable);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1)
        << "nothing left beside score.dat";
}

// EIO and ENOSPC from renameat must be reported as errors, unlike the refusals in
// RefusedRenameTest, where the same call fails but the save goes on.
INSTANTIATE_TEST_SUITE_P(Calls, FaultTest,
                         ::testing::Values(Fault{"WriteOfARecord", "pwrite", EIO, false},
                                           Fault{"SyncOfTheNewFile", "fsync", EIO, false},
                                           Fault{"RenameOverTheOld", "renameat", EIO, false},
                                           Fault{"RenameOutOfSpace", "renameat", ENOSPC, false},
                                           Fault{"InPlaceWrite", "pwrite", EIO, true},
                                           Fault{"InPlaceSync", "fsync", EIO, true},
                                           Fault{"InPlaceWriteOverAShorterTable", "pwrite", EIO, true, kShortOldTable},
                                           Fault{"InPlaceSyncOverAShorterTable", "fsync", EIO, true, kShortOldTable}),
                         caseName);

struct RefusedRename {
    const char* name;
    int error;
};

class RefusedRenameTest : public ::testing::TestWithParam<RefusedRename> {};

// A sticky folder, a file mounted over or one on another file system: the
// rename is refused, but the file itself takes the table.
TEST_P(RefusedRenameTest, WritesTheTableInPlaceAndLeavesNothingBeside)
{
    TempFolder folder;
    folder.write(kShortOldTable);
    FolderStorage storage;
    storage.folder = folder.path().string();
    const ChildResult child = inChild([&](std::string& out) {
        armedCall = "renameat";
        armedError = GetParam().error;
        const auto saved = Save(newTable(), storage, [] {});
        out = armedCall.empty() ? "" : "the call was never made; ";
        out += saved ? "" : saved.error();
    });
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.output, "");
    // The 22 old bytes are replaced by 33 new ones, so the file had to grow, and the empty error
    // text above shows that the refused rename was not passed on.
    EXPECT_EQ(folder.read(), " 120 abcdbm\r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(Errors, RefusedRenameTest,
                         ::testing::Values(RefusedRename{"Busy", EBUSY}, RefusedRename{"NotPermitted", EPERM},
                                           RefusedRename{"CrossDevice", EXDEV}),
                         caseName);

} // namespace saihan::test
