// Failures that a real file system will not give on demand, injected at the
// system call: this program's own definitions of the calls stand in front of
// the C library's, and fail once when armed. They can also write down what
// each call did, and turn a real disk read-only just before a call.
#include "support/child_process.h"
#include "support/folder_storage.h"
#include "support/numbered_saves.h"
#include "support/temp_folder.h"

#include "scores/score_file.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <linux/loop.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The call that fails at its `at`-th call from now on, with `error`; or,
// with `first`, that does `first` and then goes on as usual.
struct Armed {
    std::string_view call;
    int error = 0;
    int at = 1;
    void (*first)() = nullptr;
};

Armed armed;
int calls = 0;

// How much of what it is given each write takes, as a disk may take less.
enum class Writes { Whole, Half, Nothing };
Writes writes = Writes::Whole;

// What the calls did, while a test keeps a record.
std::vector<std::string>* record = nullptr;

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
    if (call != armed.call || ++calls < armed.at)
        return false;
    armed.call = {};
    calls = 0;
    if (armed.first) {
        armed.first();
        return false;
    }
    errno = armed.error;
    return true;
}

void note(std::string entry)
{
    if (record)
        record->push_back(std::move(entry));
}

const char* kindOf(int fd)
{
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) ? "folder" : "file";
}

} // namespace

extern "C" int fsync(int fd)
{
    note(std::string("fsync ") + kindOf(fd));
    return failsNow("fsync") ? -1 : static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int renameat(int oldFolder, const char* oldName, int newFolder, const char* newName) noexcept
{
    note("renameat");
    return failsNow("renameat") ? -1
                                : static_cast<int>(::syscall(SYS_renameat, oldFolder, oldName, newFolder, newName));
}

extern "C" ssize_t pwrite(int fd, const void* bytes, size_t count, off_t offset)
{
    note("pwrite");
    if (failsNow("pwrite"))
        return -1;
    if (writes == Writes::Nothing)
        return 0;
    return ::syscall(SYS_pwrite64, fd, bytes, writes == Writes::Half ? (count + 1) / 2 : count, offset);
}

extern "C" int ftruncate(int fd, off_t length) noexcept
{
    note("ftruncate");
    return failsNow("ftruncate") ? -1 : static_cast<int>(::syscall(SYS_ftruncate, fd, length));
}

// Written down with the mode that the file had until then.
extern "C" int fchmod(int fd, mode_t mode) noexcept
{
    struct stat status {};
    if (::fstat(fd, &status) == 0) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "fchmod %o to %o", status.st_mode & 07777u, mode & 07777u);
        note(entry);
    }
    return failsNow("fchmod") ? -1 : static_cast<int>(::syscall(SYS_fchmod, fd, mode));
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
    if (GetParam().inPlace && ::geteuid() == 0) {
        ASSERT_EQ(::chown(folder.path().c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chown(folder.scoreFile().c_str(), kNobody, kNobody), 0);
    }
    if (GetParam().inPlace)
        fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);

    const ChildResult child = inChild(
        [&](std::string& out) {
            armed = {GetParam().call, GetParam().error};
            const auto saved = Save(newTable(), storage, [] {});
            out = armed.call.empty() ? "" : "the call was never made; ";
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
        armed = {"renameat", GetParam().error};
        const auto saved = Save(newTable(), storage, [] {});
        out = armed.call.empty() ? "" : "the call was never made; ";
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

// A folder that takes no new files, and a score.dat of the player's in it,
// so that the table goes over the old file's own bytes; also for a child of
// root, which becomes the player.
void closeToNewFiles(const TempFolder& folder)
{
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(folder.path().c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chown(folder.scoreFile().c_str(), kNobody, kNobody), 0);
    }
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
}

std::string joined(const std::vector<std::string>& entries)
{
    std::string text;
    for (const std::string& entry : entries)
        text += (text.empty() ? "" : ", ") + entry;
    return text;
}

struct OrderCase {
    const char* name;
    bool inPlace;
    std::string calls; // and " => " the box's text, if there is one
    Armed fault = {};  // a call that fails once
    bool saved = true; // the new table is in score.dat, else the old one
};

class SaveOrderTest : public ::testing::TestWithParam<OrderCase> {};

// What reaches the disk, and when: a new file stays closed to others until it
// has the old one's rights, and is flushed before it takes the old one's
// place; the rename is flushed with its folder; in place, the new head is
// flushed before the old tail is cut, and the cut is flushed too, as is the
// way back after a failure.
TEST_P(SaveOrderTest, EveryStepReachesTheDiskBeforeTheNextCounts)
{
    TempFolder folder;
    folder.write(kShortOldTable);
    fs::permissions(folder.scoreFile(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    if (GetParam().inPlace)
        closeToNewFiles(folder);
    FolderStorage storage(folder.path().string());
    const ChildResult child = inChild(
        [&](std::string& out) {
            std::vector<std::string> calls;
            armed = GetParam().fault;
            record = &calls;
            const auto saved = Save(newTable(), storage, [] {});
            record = nullptr;
            out = joined(calls) + (saved ? "" : " => " + saved.error());
        },
        GetParam().inPlace);
    fs::permissions(folder.path(), fs::perms::owner_all);
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.output, GetParam().calls);
    EXPECT_EQ(folder.read(), GetParam().saved ? " 120 abcdbm\r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n" : kShortOldTable);
}

const std::string kRenamedCalls = "fchmod 600 to 640, pwrite, fsync file, renameat, fsync folder";

INSTANTIATE_TEST_SUITE_P(
    Ways, SaveOrderTest,
    ::testing::Values(
        OrderCase{"Renamed", false, kRenamedCalls},
        OrderCase{"InPlace", true, "pwrite, fsync file, ftruncate, fsync file"},
        OrderCase{"InPlaceCutFailsAndTheOldTableGoesBack",
                  true,
                  "pwrite, fsync file, ftruncate, pwrite, ftruncate, fsync file => " + std::string(std::strerror(EIO)),
                  {"ftruncate", EIO},
                  false},
        // A file system that keeps no flush of folders says so.
        OrderCase{"FolderFlushNotKeptByTheFileSystem", false, kRenamedCalls, {"fsync", EINVAL, 2}},
        // The rename is made, but may not last: the box says so.
        OrderCase{"FolderFlushFails", false, kRenamedCalls + " => " + std::strerror(EIO), {"fsync", EIO, 2}}),
    caseName);

struct WriteOnlyCase {
    const char* name;
    void (*arrange)(const TempFolder&);
    int error;        // the box's, or 0 when the save is made
    Armed fault = {}; // a call that fails once
};

// A score.dat that its player may write but not read is replaced, keeping
// its mode, but never written over: its old bytes could not be put back.
class WriteOnlyFileTest : public ::testing::TestWithParam<WriteOnlyCase> {};

TEST_P(WriteOnlyFileTest, IsReplacedButNeverWrittenOver)
{
    TempFolder folder;
    folder.write(kOldTable);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(folder.path().c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chown(folder.scoreFile().c_str(), kNobody, kNobody), 0);
    }
    GetParam().arrange(folder);
    ::chmod(folder.scoreFile().c_str(), 0200);
    const long entries = std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator());
    FolderStorage storage(folder.path().string());
    const ChildResult child = inChild(
        [&](std::string& out) {
            armed = GetParam().fault;
            const auto saved = Save(newTable(), storage, [] {});
            out = armed.call.empty() ? "" : "the call was never made; ";
            out += saved ? "saved" : saved.error();
        },
        true);
    fs::permissions(folder.path(), fs::perms::owner_all);
    struct stat status {};
    ASSERT_EQ(::stat(folder.scoreFile().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0200u);
    ::chmod(folder.scoreFile().c_str(), 0600);
    EXPECT_EQ(child.status, 0);
    const int error = GetParam().error;
    EXPECT_EQ(child.output, error == 0 ? "saved" : std::strerror(error));
    EXPECT_EQ(folder.read(), error == 0 ? " 120 abcdbm\r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n" : kOldTable);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), entries)
        << "nothing left beside score.dat";
}

INSTANTIATE_TEST_SUITE_P(
    Places, WriteOnlyFileTest,
    ::testing::Values(WriteOnlyCase{"Renamed", [](const TempFolder&) {}, 0},
                      WriteOnlyCase{"RenameRefusedByThePlace", [](const TempFolder&) {}, EPERM, {"renameat", EPERM}},
                      WriteOnlyCase{"FolderClosedToNewFiles",
                                    [](const TempFolder& folder) { ::chmod(folder.path().c_str(), 0500); }, EACCES},
                      WriteOnlyCase{"HardLinked",
                                    [](const TempFolder& folder) {
                                        fs::create_hard_link(folder.scoreFile(), folder.path() / "other-name.dat");
                                    },
                                    EACCES}),
    caseName);

// How the next writes go: a signal that lands during one and ends it before
// it wrote anything, with EINTR; each taking half of what it is given; each
// taking nothing, as a full disk does.
void interrupted()
{
    armed = {"pwrite", EINTR};
}
void halfTaken()
{
    writes = Writes::Half;
}
void noneTaken()
{
    writes = Writes::Nothing;
}

struct WriteCase {
    const char* name;
    void (*arm)();
    bool inPlace;
    bool saved; // else the old table stays, as on a full disk
};

class WriteTest : public ::testing::TestWithParam<WriteCase> {};

// An interrupted write is made again, and one that took part of the bytes is
// made again with the rest; one that takes none is a full disk.
TEST_P(WriteTest, IsMadeAgainWithWhatItDidNotTakeOrFailsAsAFullDisk)
{
    const WriteCase& c = GetParam();
    TempFolder folder;
    folder.write(kOldTable);
    if (c.inPlace)
        closeToNewFiles(folder);
    FolderStorage storage(folder.path().string());
    const ChildResult child = inChild(
        [&](std::string& out) {
            c.arm();
            const auto saved = Save(newTable(), storage, [] {});
            out = armed.call.empty() ? "" : "the call was never made; ";
            out += saved ? "saved" : saved.error();
        },
        c.inPlace);
    fs::permissions(folder.path(), fs::perms::owner_all);
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.output, c.saved ? "saved" : std::strerror(ENOSPC));
    EXPECT_EQ(folder.read(), c.saved ? " 120 abcdbm\r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n" : kOldTable);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1)
        << "nothing left beside score.dat";
}

INSTANTIATE_TEST_SUITE_P(Writes, WriteTest,
                         ::testing::Values(WriteCase{"InterruptedRenamed", interrupted, false, true},
                                           WriteCase{"InterruptedInPlace", interrupted, true, true},
                                           WriteCase{"HalfRenamed", halfTaken, false, true},
                                           WriteCase{"HalfInPlace", halfTaken, true, true},
                                           WriteCase{"NothingRenamed", noneTaken, false, false},
                                           WriteCase{"NothingInPlace", noneTaken, true, false}),
                         caseName);

// What turns the disk read-only as a failing one turns: ext4's own error path,
// with errors=remount-ro, as after an I/O error in its journal.
std::string diskTrigger;

void turnTheDiskReadOnly()
{
    writeFile(diskTrigger, "saihan-test");
}

// Mounts the ext4 image `image` at `at` on a free loop device, which goes
// again once the file system is unmounted; returns the device's number, or
// -1 with errno.
int mountImage(const fs::path& image, const fs::path& at)
{
    const FileDescriptor control(::open("/dev/loop-control", O_RDWR | O_CLOEXEC));
    const FileDescriptor backing(::open(image.c_str(), O_RDWR | O_CLOEXEC));
    if (!control || !backing)
        return -1;
    // Another process may take the free device first.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int number = ::ioctl(control.get(), LOOP_CTL_GET_FREE);
        if (number < 0)
            return -1;
        const std::string device = "/dev/loop" + std::to_string(number);
        const FileDescriptor loop(::open(device.c_str(), O_RDWR | O_CLOEXEC));
        if (!loop)
            return -1;
        loop_config config{};
        config.fd = static_cast<__u32>(backing.get());
        config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
        if (::ioctl(loop.get(), LOOP_CONFIGURE, &config) != 0) {
            if (errno == EBUSY)
                continue;
            return -1;
        }
        // No commit of the journal but those that a save asks for.
        if (::mount(device.c_str(), at.c_str(), "ext4", 0, "errors=remount-ro,commit=300") != 0)
            return -1;
        return number;
    }
    errno = EBUSY;
    return -1;
}

// Longer than the new table, so that a tail of it may stay after the new one.
const std::string kLongOldTable = " 9 hnyeee-and-more\r\n 4 dddddd-and-more\r\n 3 cccccc-and-more\r\n"
                                  " 2 bbbbbb-and-more\r\n 1 aaaaaa-and-more\r\n";

// Which table a load reads from `bytes`.
std::string tableIn(const std::string& bytes)
{
    const std::string_view lines = firstFiveLines(bytes);
    if (lines == kLongOldTable)
        return "old";
    if (lines == " 120 abcdbm\r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n")
        return "new";
    return "neither";
}

struct DiskCase {
    const char* name;
    bool inPlace; // score.dat has a second name, so the table goes over its bytes
    std::string_view call;
    int at; // the how-manieth call of `call` finds the disk read-only
    std::string box;
    const char* shown;  // the table that the system shows until the disk is mounted again
    const char* onDisk; // and the one that it then holds: "old", "new" or "old or new"
};

const std::string kReadOnly = std::strerror(EROFS);

// The new head on the disk, and the way back refused: the table is there,
// and the box does not call the save failed. A flush that fails leaves on
// the disk whatever had reached it, which the system cannot tell.
const DiskCase kDiskCases[] = {
    {"InPlaceWriteOfTheNewHead", true, "pwrite", 1, kReadOnly, "old", "old"},
    {"InPlaceFlushOfTheNewHead", true, "fsync", 1, kReadOnly, "new", "old or new"},
    {"InPlaceCutOfTheOldTail", true, "ftruncate", 1, "", "new", "new"},
    {"InPlaceFlushOfTheCut", true, "fsync", 2, "", "new", "new"},
    {"WriteOfTheNewFile", false, "pwrite", 1, kReadOnly, "old", "old"},
    {"FlushOfTheNewFile", false, "fsync", 1, kReadOnly, "old", "old"},
    {"Rename", false, "renameat", 1, kReadOnly, "old", "old"},
    {"FlushOfTheFolderAfterTheRename", false, "fsync", 2, kReadOnly, "new", "old or new"},
};

class FailingDiskTest : public ::testing::TestWithParam<DiskCase> {};

TEST_P(FailingDiskTest, TheBoxSaysWhatTheDiskCanTell)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to mount an ext4 image";
    const DiskCase& c = GetParam();
    const TempFolder work;
    const fs::path image = work.path() / "disk.img";
    const fs::path disk = work.path() / "disk";
    fs::create_directory(disk);
    const ChildResult child = inChild([&](std::string& out) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            out = std::string("skip:no mount namespace: ") + std::strerror(errno);
            return;
        }
        writeFile(image, "");
        fs::resize_file(image, 8 << 20);
        if (std::system(("mkfs.ext4 -q -F '" + image.string() + "' >/dev/null 2>&1").c_str()) != 0) {
            out = "skip:no mkfs.ext4 (e2fsprogs)";
            return;
        }
        const int loop = mountImage(image, disk);
        if (loop < 0) {
            out = std::string("skip:cannot mount an ext4 image: ") + std::strerror(errno);
            return;
        }
        writeFile(disk / "score.dat", kLongOldTable);
        if (c.inPlace)
            fs::create_hard_link(disk / "score.dat", disk / "other-name.dat");
        ::sync();
        diskTrigger = "/sys/fs/ext4/loop" + std::to_string(loop) + "/trigger_fs_error";
        {
            FolderStorage storage(disk.string());
            armed = {c.call, 0, c.at, turnTheDiskReadOnly};
            const auto saved = Save(newTable(), storage, [] {});
            out = armed.call.empty() ? "" : "the disk never failed; ";
            out += (saved ? "" : saved.error()) + "\n";
        }
        out += tableIn(readFile(disk / "score.dat")) + "\n";
        if (::umount2(disk.c_str(), 0) != 0 || mountImage(image, disk) < 0) {
            out += std::string("not mounted again: ") + std::strerror(errno);
            return;
        }
        out += tableIn(readFile(disk / "score.dat"));
        ::umount2(disk.c_str(), 0);
    });
    if (child.output.starts_with("skip:"))
        GTEST_SKIP() << child.output.substr(5);
    EXPECT_EQ(child.status, 0);
    std::istringstream lines(child.output);
    std::string box, shown, onDisk;
    std::getline(lines, box);
    std::getline(lines, shown);
    std::getline(lines, onDisk);
    EXPECT_EQ(box, c.box) << "the box";
    EXPECT_EQ(shown, c.shown) << "the table shown until the disk is mounted again";
    EXPECT_NE(std::string_view(c.onDisk).find(onDisk), std::string_view::npos)
        << "the table on the disk is the " << onDisk << " one, not the " << c.onDisk;
    EXPECT_NE(onDisk, "neither");
}

INSTANTIATE_TEST_SUITE_P(Steps, FailingDiskTest, ::testing::ValuesIn(kDiskCases), caseName);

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
