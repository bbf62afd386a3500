// The score file where its faults live: a really full file system, folders
// and files that a player cannot write, a second copy of the program, and
// program folders that no text path names.
#include "support/child_process.h"
#include "support/fake_toolkit.h"
#include "support/folder_storage.h"
#include "support/temp_folder.h"
#include "support/two_tables.h"

#include "scores/score_file.h"
#include "scores/score_storage.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <tuple>

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace saihan::test {

namespace fs = std::filesystem;

long entriesIn(const fs::path& folder)
{
    return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
}

// Gives this process a mount namespace of its own, so that what it mounts
// goes with it; a user without root gets one inside a user namespace of its
// own. Returns why it could not, or "".
std::string ownMountNamespace()
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid != 0) {
        if (::unshare(CLONE_NEWUSER) != 0)
            return std::string("no user namespace: ") + std::strerror(errno);
        writeFile("/proc/self/setgroups", "deny");
        writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
        writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    }
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("no mount namespace: ") + std::strerror(errno);
    return "";
}

// Writes until the file system says it is full.
void fill(const fs::path& folder)
{
    std::ofstream filler(folder / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
    }
}

// The save onto a really full tmpfs of 64 KiB runs in a child, whose mount
// namespace takes the tmpfs away when it ends.
TEST(FullDisk, SaveShowsTheErrorAndKeepsTheOldTableByteForByte)
{
    TempFolder disk;
    const ChildResult child = inChild([&](std::string& out) {
        if (const std::string why = ownMountNamespace(); !why.empty()) {
            out = "skip:" + why;
            return;
        }
        if (::mount("saihan-test", disk.path().c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) {
            out = std::string("skip:cannot mount a small tmpfs: ") + std::strerror(errno);
            return;
        }
        writeFile(disk.path() / "score.dat", kOldTable);
        fill(disk.path());
        FakeToolkit toolkit;
        FolderStorage storage;
        storage.folder = disk.path().string();
        Save(newTable(), storage, toolkit);
        for (const auto& message : toolkit.messages)
            out += message.first + ":" + message.second + "\n";
        out += readFile(disk.path() / "score.dat") == kOldTable ? "old table kept\n" : "old table lost\n";
        out += std::to_string(entriesIn(disk.path())) + " entries\n";
        fs::remove(disk.path() / "filler");
        Save(newTable(), storage, toolkit);
        out += toolkit.messages.size() == 1 ? "" : "a second box\n";
        out += readFile(disk.path() / "score.dat") == kNewTable ? "new table saved with room again" : "not saved";
    });
    if (child.output.starts_with("skip:"))
        GTEST_SKIP() << child.output.substr(5);
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.output, "エラー:" + std::string(std::strerror(ENOSPC)) +
                                "\nold table kept\n2 entries\nnew table saved with room again")
        << "2 entries: score.dat and the filler, nothing left beside them";
    EXPECT_EQ(entriesIn(disk.path()), 0) << "the tmpfs went with the child";
}

// A folder and score file of kNobody's, so a child of root can be bound by
// their modes.
class PlayerFolder : public ::testing::Test {
protected:
    PlayerFolder()
    {
        writeFile(folder.scoreFile(), kOldTable);
        if (::geteuid() == 0) {
            EXPECT_EQ(::chown(folder.path().c_str(), kNobody, kNobody), 0);
            EXPECT_EQ(::chown(folder.scoreFile().c_str(), kNobody, kNobody), 0);
        }
        storage.folder = folder.path().string();
    }
    ~PlayerFolder() override { fs::permissions(folder.path(), fs::perms::owner_all); }

    // Saves the new table as the player; returns the error box's text.
    std::string saveAsPlayer(const std::function<void(FakeToolkit&)>& arrange = {})
    {
        const ChildResult child = inChild(
            [&](std::string& out) {
                FakeToolkit toolkit;
                if (arrange)
                    arrange(toolkit);
                Save(newTable(), storage, toolkit);
                out = toolkit.messages.empty() ? "" : toolkit.messages[0].second;
            },
            true);
        EXPECT_EQ(child.status, 0);
        return child.output;
    }

    TempFolder folder;
    FolderStorage storage;
};

TEST_F(PlayerFolder, AFolderClosedToNewFilesStillTakesTheTableInPlace)
{
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(saveAsPlayer(), "");
    EXPECT_EQ(folder.read(), kNewTable);
    EXPECT_EQ(entriesIn(folder.path()), 1);
}

TEST_F(PlayerFolder, InPlaceASmallerTableLeavesNoTailOfTheOld)
{
    writeFile(folder.scoreFile(), kOldTable + std::string(200, 'x'));
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(saveAsPlayer(), "");
    EXPECT_EQ(folder.read(), kNewTable);
}

TEST_F(PlayerFolder, NeitherFolderNorFileWritableIsReportedAndKeepsTheTable)
{
    fs::permissions(folder.scoreFile(), fs::perms::owner_read);
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(saveAsPlayer(), std::strerror(EACCES));
    EXPECT_EQ(folder.read(), kOldTable);
}

TEST_F(PlayerFolder, AFolderMadeReadOnlyDuringTheSaveIsReportedInTheSystemsWords)
{
    const fs::path path = folder.path();
    EXPECT_EQ(
        saveAsPlayer([path](FakeToolkit& toolkit) { toolkit.postOnRun(2, [path] { ::chmod(path.c_str(), 0500); }); }),
        std::strerror(EACCES));
    EXPECT_EQ(folder.read(), kOldTable);
}

TEST_F(PlayerFolder, RootSavingIntoAPlayersFolderKeepsTheirOwnerGroupAndMode)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root";
    ::chmod(folder.scoreFile().c_str(), 0640);
    FakeToolkit toolkit;
    Save(newTable(), storage, toolkit);
    EXPECT_TRUE(toolkit.messages.empty());
    struct stat status {};
    ASSERT_EQ(::stat(folder.scoreFile().c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, kNobody);
    EXPECT_EQ(status.st_gid, kNobody);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(saveAsPlayer(), "") << "the player can still save afterwards";
}

// A second copy started while the first runs: the first holds the folder in
// a process of its own.
class SecondCopy : public ::testing::Test {
protected:
    SecondCopy()
    {
        folder.write(kOldTable);
        storage.folder = folder.path().string();
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(release_), 0);
        first_ = ::fork();
        if (first_ == 0) {
            ::close(release_[1]);
            FolderStorage first;
            const bool claimed = claimOf(first.claimFolder(folder.path().string())) == "claimed";
            std::ignore = ::write(ready[1], claimed ? "y" : "n", 1);
            char ignored;
            std::ignore = ::read(release_[0], &ignored, 1);
            ::_exit(0);
        }
        ::close(release_[0]);
        char claimed = 0;
        EXPECT_EQ(::read(ready[0], &claimed, 1), 1);
        EXPECT_EQ(claimed, 'y');
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~SecondCopy() override { endFirst(); }

    void endFirst()
    {
        if (first_ <= 0)
            return;
        ::close(release_[1]);
        ::waitpid(first_, nullptr, 0);
        first_ = 0;
    }

    TempFolder folder;
    FolderStorage storage;
    FakeToolkit toolkit;
    pid_t first_ = 0;
    int release_[2]{};
};

TEST_F(SecondCopy, IsRefusedAtStartUpAndTouchesNothingTheFirstIsWriting)
{
    const fs::path inProgress = folder.path() / ".score.dat.saihan-Ab3xYz.tmp";
    writeFile(inProgress, " 12 ab");
    ScoreTable table;
    EXPECT_THROW(Load(table, storage, toolkit, toolkit), ProgramEnded);
    ASSERT_EQ(toolkit.messages.size(), 1u);
    EXPECT_EQ(toolkit.messages[0].second, kFolderInUse);
    EXPECT_EQ(toolkit.log.back(), "end=failure");
    EXPECT_TRUE(fs::exists(inProgress)) << "the first copy's save in progress";
    EXPECT_EQ(folder.read(), kOldTable);
}

TEST_F(SecondCopy, StartsOnceTheFirstHasEndedAndClearsWhatItsSavesLeft)
{
    const fs::path strays[] = {folder.path() / ".score.dat.saihan-Ab3xYz.tmp",
                               folder.path() / ".score.dat.saihan-000000.tmp"};
    const fs::path kept[] = {folder.path() / "score.dat.Ab3xYz", folder.path() / "score.dat.backup",
                             folder.path() / ".other.dat.saihan-Ab3xYz.tmp", folder.path() / "score.dat.bak"};
    for (const fs::path& path : strays)
        writeFile(path, " 1 a");
    for (const fs::path& path : kept)
        writeFile(path, "mine");
    fs::create_directory(folder.path() / ".score.dat.saihan-Folder.tmp");
    endFirst();
    ScoreTable table;
    Load(table, storage, toolkit, toolkit);
    EXPECT_TRUE(toolkit.messages.empty());
    EXPECT_EQ(table.HighScores(0), 9);
    for (const fs::path& path : strays)
        EXPECT_FALSE(fs::exists(path)) << path;
    for (const fs::path& path : kept)
        EXPECT_EQ(readFile(path), "mine") << path;
    EXPECT_TRUE(fs::is_directory(folder.path() / ".score.dat.saihan-Folder.tmp"));
}

// However little the folder lets its player do, a second copy is kept out,
// before the first one's save and after it.
struct LockCase {
    const char* name;
    unsigned folderMode;
    std::vector<std::string> madeBeside; // what taking the lock leaves in the folder
};

class FolderLockTest : public ::testing::TestWithParam<LockCase> {};

TEST_P(FolderLockTest, KeepsASecondCopyOutWhateverTheFolderLetsItsPlayerDo)
{
    TempFolder folder;
    folder.write(kOldTable);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(folder.path().c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chown(folder.scoreFile().c_str(), kNobody, kNobody), 0);
    }
    ::chmod(folder.path().c_str(), GetParam().folderMode);
    const ChildResult child = inChild(
        [&](std::string& out) {
            FolderStorage first, second;
            first.folder = folder.path().string();
            out = claimOf(first.claimFolder(first.folder));
            // A save may rename a new file over score.dat; the lock stays.
            FakeToolkit toolkit;
            Save(newTable(), first, toolkit);
            for (const auto& message : toolkit.messages)
                out += ", " + message.second;
            out += ", " + claimOf(second.claimFolder(first.folder));
        },
        true);
    ::chmod(folder.path().c_str(), 0700);
    EXPECT_EQ(child.output, "claimed, held by another");
    std::vector<std::string> beside;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.path())) {
        if (entry.path().filename() != "score.dat")
            beside.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(beside, GetParam().madeBeside);
    EXPECT_EQ(folder.read(), kNewTable);
}

INSTANTIATE_TEST_SUITE_P(Folders, FolderLockTest,
                         ::testing::Values(LockCase{"Open", 0700, {}}, LockCase{"ClosedToNewFiles", 0500, {}},
                                           LockCase{"WritableButNotListable", 0300, {".score.dat.saihan.lock"}},
                                           LockCase{"EnterOnly", 0100, {}}),
                         caseName);

TEST(StaleTemporaries, AreClearedBesideALinksTargetTooButNeverWhileASaveHoldsThem)
{
    TempFolder folder, elsewhere;
    folder.write("");
    writeFile(elsewhere.path() / "real.dat", kOldTable);
    fs::remove(folder.scoreFile());
    fs::create_symlink(elsewhere.path() / "real.dat", folder.scoreFile());
    const fs::path stale = elsewhere.path() / ".real.dat.saihan-Ab3xYz.tmp";
    const fs::path saving = elsewhere.path() / ".real.dat.saihan-Cd4eFg.tmp";
    const fs::path kept[] = {elsewhere.path() / "real.dat.backup", elsewhere.path() / ".score.dat.saihan-Ab3xYz.tmp",
                             elsewhere.path() / "real.dat.Ab3xYz"};
    writeFile(stale, " 1 a");
    writeFile(saving, " 2 b");
    for (const fs::path& path : kept)
        writeFile(path, "mine");
    const int held = ::open(saving.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0) << "as a save in progress holds its file";

    FolderStorage storage;
    storage.folder = folder.path().string();
    EXPECT_EQ(claimOf(storage.claimFolder(storage.folder)), "claimed");
    ::close(held);
    EXPECT_FALSE(fs::exists(stale)) << "left by a killed save through the link";
    EXPECT_TRUE(fs::exists(saving)) << "another copy's save in progress";
    for (const fs::path& path : kept)
        EXPECT_EQ(readFile(path), "mine") << path;
    EXPECT_EQ(readFile(elsewhere.path() / "real.dat"), kOldTable);
    EXPECT_TRUE(fs::is_symlink(folder.scoreFile()));
}

TEST(StaleTemporaries, ATableKeptUnderABackupNameBehindTheLinkIsLoaded)
{
    TempFolder folder;
    writeFile(folder.path() / "score.dat.backup", kOldTable);
    fs::create_symlink("score.dat.backup", folder.scoreFile());
    FolderStorage storage;
    storage.folder = folder.path().string();
    FakeToolkit toolkit;
    ScoreTable table;
    Load(table, storage, toolkit, toolkit);
    EXPECT_TRUE(toolkit.messages.empty());
    EXPECT_EQ(table.HighScores(0), 9);
    EXPECT_EQ(readFile(folder.path() / "score.dat.backup"), kOldTable);
}

TEST(StaleTemporaries, ALinkNamedAsOneIsNeverFollowedNorRemoved)
{
    TempFolder folder, elsewhere;
    folder.write(kOldTable);
    writeFile(elsewhere.path() / "precious", "mine");
    const fs::path link = folder.path() / ".score.dat.saihan-Ab3xYz.tmp";
    fs::create_symlink(elsewhere.path() / "precious", link);
    FolderStorage storage;
    storage.folder = folder.path().string();
    EXPECT_EQ(claimOf(storage.claimFolder(storage.folder)), "claimed");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFile(elsewhere.path() / "precious"), "mine");
}

struct FolderCase {
    const char* name;
    std::vector<std::string> steps; // below a fresh folder
    int status;
    bool throughTheLoader = false; // started as "ld.so ./probe"
};

// The dynamic loader that the probe names, as a user may start it by hand.
std::string loaderOf(const std::string& program)
{
    const std::string bytes = readFile(program);
    for (const char* loader : {"/lib64/ld-linux-x86-64.so.2", "/lib/ld-linux-aarch64.so.1", "/lib/ld-linux.so.2"}) {
        if (bytes.find(loader) != std::string::npos && fs::exists(loader))
            return loader;
    }
    return {};
}

class ProgramFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ProgramFolder, IsTheFoldersOwnBytesOrAnErrorNeverAnotherFolder)
{
    TempFolder base;
    const std::string probe = readFile(SAIHAN_PROGRAM_FOLDER_PROBE);
    std::vector<std::string> steps{base.path().string()};
    steps.insert(steps.end(), GetParam().steps.begin(), GetParam().steps.end());
    const std::string loader = loaderOf(SAIHAN_PROGRAM_FOLDER_PROBE);
    if (GetParam().throughTheLoader && loader.empty())
        GTEST_SKIP() << "no known dynamic loader named in the probe";
    const auto prepare = [&] {
        writeFile("probe", probe);
        ::chmod("probe", 0755);
    };
    const ChildResult run = GetParam().throughTheLoader ? runProgram(loader, steps, prepare, {"./probe"})
                                                        : runProgram("./probe", steps, prepare);
    EXPECT_EQ(run.status, GetParam().status) << run.output;
    if (GetParam().status == 0) {
        std::string expected = base.path().string();
        for (const std::string& step : GetParam().steps)
            expected += "/" + step;
        EXPECT_EQ(run.output, "folder:" + expected);
    } else {
        EXPECT_EQ(run.output, std::string("error:") + std::strerror(ENAMETOOLONG));
    }
    // rm walks a tree deeper than any path names; remove_all does not.
    EXPECT_EQ(std::system(("rm -rf '" + base.path().string() + "'/*").c_str()), 0);
}

const std::vector<std::string> kDeep(21, std::string(200, 'd')); // 4,221 bytes below the base

INSTANTIATE_TEST_SUITE_P(Folders, ProgramFolder,
                         ::testing::Values(FolderCase{"Plain", {"saihan"}, 0}, FolderCase{"NotUtf8", {"caf\xe9"}, 0},
                                           FolderCase{"Japanese", {"彩判のフォルダー"}, 0},
                                           FolderCase{"StartedThroughTheLoader", {"saihan"}, 0, true},
                                           FolderCase{"PathOfMoreThan4096Bytes", kDeep, 1}),
                         caseName);

} // namespace saihan::test
