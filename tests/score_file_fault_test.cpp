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
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string_view>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::string_view armedCall;
int armedError = 0;
// Fails every call of its while set, as a file system that keeps no locks does.
int flockError = 0;
// Done once, just before the next open of score.dat: another user's swap in a
// folder they may write too.
std::function<void()> beforeOpeningTheTable;

void swapIfArmed(const char* path)
{
    if (!beforeOpeningTheTable || std::string_view(path) != "score.dat")
        return;
    const auto swap = std::move(beforeOpeningTheTable);
    beforeOpeningTheTable = nullptr;
    swap();
}

bool failsNow(std::string_view call)
{
    if (call != armedCall)
        return false;
    armedCall = {};
    errno = armedError;
    return true;
}

} // namespace

extern "C" int fsync(int fd)
{
    return failsNow("fsync") ? -1 : static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int renameat(int oldFolder, const char* oldName, int newFolder, const char* newName) noexcept
{
    return failsNow("renameat") ? -1
                                : static_cast<int>(::syscall(SYS_renameat, oldFolder, oldName, newFolder, newName));
}

extern "C" ssize_t pwrite(int fd, const void* bytes, size_t count, off_t offset)
{
    return failsNow("pwrite") ? -1 : ::syscall(SYS_pwrite64, fd, bytes, count, offset);
}

extern "C" int flock(int fd, int operation)
{
    if (flockError != 0) {
        errno = flockError;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_flock, fd, operation));
}

extern "C" int openat(int folder, const char* path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const unsigned mode = va_arg(rest, unsigned);
    va_end(rest);
    swapIfArmed(path);
    return static_cast<int>(::syscall(SYS_openat, folder, path, flags, mode));
}

// What a hardened build calls for an openat without a mode.
extern "C" int __openat_2(int folder, const char* path, int flags)
{
    swapIfArmed(path);
    return static_cast<int>(::syscall(SYS_openat, folder, path, flags, 0));
}

namespace saihan::test {

namespace fs = std::filesystem;

const std::string kOldTable = " 9 hnyeee\r\n 4 dddddd\r\n 0 \r\n 0 \r\n 0 \r\n";
// Shorter than the new table, so a failed write in place must cut it back.
const std::string kShortOldTable = "-1 aaaaaa\r\n-2 bbbbbb\r\n";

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
    const std::string& oldTable = kOldTable;
};

class FaultTest : public ::testing::TestWithParam<Fault> {};

TEST_P(FaultTest, ShowsTheSystemsTextAndLeavesTheOldFileByteForByte)
{
    TempFolder folder;
    folder.write(GetParam().oldTable);
    FolderStorage storage;
    storage.folder = folder.path().string();
    if (GetParam().inPlace && ::geteuid() == 0) {
        ASSERT_EQ(::chown(folder.path().c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chown(folder.scoreFile().c_str(), kNobody, kNobody), 0);
    }
    if (GetParam().inPlace)
        fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);

    const ChildResult child = inChild(
        [&](std::string& out) {
            armedCall = GetParam().call;
            armedError = GetParam().error;
            const auto saved = Save(newTable(), storage, [] {});
            out = armedCall.empty() ? "" : "the call was never made; ";
            out += saved ? "" : saved.error();
        },
        GetParam().inPlace);
    fs::permissions(folder.path(), fs::perms::owner_all);
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.output, std::strerror(GetParam().error));
    EXPECT_EQ(folder.read(), GetParam().oldTable);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1)
        << "nothing left beside score.dat";
}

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
    EXPECT_EQ(folder.read(), " 120 abcdbm\r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(Errors, RefusedRenameTest,
                         ::testing::Values(RefusedRename{"Busy", EBUSY}, RefusedRename{"NotPermitted", EPERM},
                                           RefusedRename{"CrossDevice", EXDEV}),
                         caseName);

struct FlockCase {
    const char* name;
    int error;
    const char* expected; // the load's, then a second copy's
};

class FlockTest : public ::testing::TestWithParam<FlockCase> {};

// A file system that keeps no locks lets the game run as it would alone;
// any other failure of the lock is a box with the system's text.
TEST_P(FlockTest, NoLocksKeptRunsTheGameUnlockedAndAnyOtherFailureSaysWhy)
{
    TempFolder folder;
    folder.write(kOldTable);
    const ChildResult child = inChild([&](std::string& out) {
        flockError = GetParam().error;
        FolderStorage first(folder.path().string()), second(folder.path().string());
        for (FolderStorage* storage : {&first, &second}) {
            const auto table = Load(*storage, [] {});
            out += table ? claimOf(storage->claimTable(kScoreFileName)) : table.error();
            out += "; ";
        }
        const auto saved = Save(newTable(), first, [] {});
        out += saved ? "saved" : saved.error();
    });
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.output, GetParam().expected);
}

const std::string kUnlocked = "unavailable; unavailable; saved";
const std::string kInvalid = std::string(std::strerror(EINVAL)) + "; " + std::strerror(EINVAL) + "; saved";

INSTANTIATE_TEST_SUITE_P(Errors, FlockTest,
                         ::testing::Values(FlockCase{"NotSupported", EOPNOTSUPP, kUnlocked.c_str()},
                                           FlockCase{"NoLocks", ENOLCK, kUnlocked.c_str()},
                                           FlockCase{"Invalid", EINVAL, kInvalid.c_str()}),
                         caseName);

enum class Call { Load, Save };

struct SwapCase {
    const char* name;
    Call call;
    // Makes what takes score.dat's name just before it is opened, in a
    // folder of its own beside the game's.
    void (*replacement)(const fs::path& game, const fs::path& elsewhere);
    int error; // 0: not a regular file
    fs::file_type left;
};

// A link to another file of the player's, which a save would write over in
// place, since it has two names.
void linkToAnotherFile(const fs::path& game, const fs::path& elsewhere)
{
    writeFile(elsewhere / "precious", kShortOldTable);
    fs::create_hard_link(elsewhere / "precious", elsewhere / "precious-too");
    fs::create_symlink(elsewhere / "precious", game / "swap");
}

void fifo(const fs::path& game, const fs::path&)
{
    ASSERT_EQ(::mkfifo((game / "swap").c_str(), 0600), 0);
}

class SwapTest : public ::testing::TestWithParam<SwapCase> {};

TEST_P(SwapTest, AFileSwappedJustBeforeTheOpenIsRefusedAndLeftAlone)
{
    const SwapCase& c = GetParam();
    TempFolder folder, elsewhere;
    folder.write(kOldTable);
    c.replacement(folder.path(), elsewhere.path());
    const ChildResult child = inChild([&](std::string& out) {
        FolderStorage storage(folder.path().string());
        beforeOpeningTheTable = [&] { fs::rename(folder.path() / "swap", folder.scoreFile()); };
        if (c.call == Call::Load) {
            const auto table = Load(storage, [] {});
            out = table ? "loaded" : table.error();
        } else {
            const auto saved = Save(newTable(), storage, [] {});
            out = saved ? "saved" : saved.error();
        }
        out += beforeOpeningTheTable ? "; never opened" : "";
    });
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.output, c.error == 0 ? std::string(kNotARegularFile) : std::strerror(c.error));
    EXPECT_EQ(fs::symlink_status(folder.scoreFile()).type(), c.left) << "what was swapped in stays";
    if (fs::exists(elsewhere.path() / "precious")) {
        EXPECT_EQ(readFile(elsewhere.path() / "precious"), kShortOldTable) << "a file the link led to";
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1)
        << "nothing left beside score.dat";
}

INSTANTIATE_TEST_SUITE_P(
    Swaps, SwapTest,
    ::testing::Values(SwapCase{"LinkAtTheLoad", Call::Load, linkToAnotherFile, ELOOP, fs::file_type::symlink},
                      SwapCase{"LinkAtTheSave", Call::Save, linkToAnotherFile, ELOOP, fs::file_type::symlink},
                      SwapCase{"FifoAtTheLoad", Call::Load, fifo, 0, fs::file_type::fifo},
                      SwapCase{"FifoAtTheSave", Call::Save, fifo, 0, fs::file_type::fifo}),
    caseName);

} // namespace saihan::test
