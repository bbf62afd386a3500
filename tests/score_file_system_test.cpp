// The score file where its faults live: a really full file system, folders
// and files that a player cannot write, a second copy of the program, and
// program folders that no text path names.
#include "support/child_process.h"
#include "support/folder_storage.h"
#include "support/numbered_saves.h"
#include "support/own_namespace.h"
#include "support/temp_folder.h"
#include "support/two_tables.h"

#include "scores/score_file.h"
#include "scores/score_storage.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <tuple>

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace saihan::test {

namespace fs = std::filesystem;

// Counts what lies directly in the folder without going into subfolders. Names with a leading dot
// count too, so a temporary or lock file left behind by a save shows up as one entry more.
long entriesIn(const fs::path& folder)
{
    return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
}

// Writes until the file system says it is full.
void fill(const fs::path& folder)
{
    // The filler file stays in the folder afterwards, counts as an entry, and has to be removed by
    // name to make room again.
    std::ofstream filler(folder / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    // The flush hands each block to the system at once, so the stream turns bad at the first block
    // that does not fit. Without it the error could stay hidden in the stream's buffer for a
    // while.
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
    }
}

// The save onto a really full tmpfs of 64 KiB runs in a child, whose mount
// namespace takes the tmpfs away when it ends.
TEST(FullDisk, SaveShowsTheErrorAndKeepsTheOldTableByteForByte)
{
    // The parent makes the folder and the child mounts over it in its own namespace. The parent
    // therefore keeps seeing the empty folder underneath, which the last check relies on.
    TempFolder disk;
    const ChildResult child = inChild([&](std::string& out) {
        // A skip inside the child would not reach the test that runs in the parent. The child
        // instead reports "skip:" and the reason as its output, and the parent turns that into a
        // skip.
        if (const std::string why = ownMountNamespace(); !why.empty()) {
            out = "skip:" + why;
            return;
        }
        if (::mount("saihan-test", disk.path().c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) {
            out = std::string("skip:cannot mount a small tmpfs: ") + std::strerror(errno);
            return;
        }
        // The old table goes in before the filler, so that it has its space and the filler takes
        // what is left. In the other order the table itself would not fit.
        writeFile(disk.path() / "score.dat", kOldTable);
        fill(disk.path());
        FolderStorage storage(disk.path().string());
        const auto full = Save(newTable(), storage, [] {});
        out += full ? "saved\n" : full.error() + "\n";
        out += readFile(disk.path() / "score.dat") == kOldTable ? "old table kept\n" : "old table lost\n";
        out += std::to_string(entriesIn(disk.path())) + " entries\n";
        // Taking the filler away frees the space again. The second save uses the same storage
        // object, which shows that a failed save leaves it fit for another try.
        fs::remove(disk.path() / "filler");
        const auto roomy = Save(newTable(), storage, [] {});
        out += roomy ? "" : roomy.error() + "\n";
        out += readFile(disk.path() / "score.dat") == kNewTable ? "new table saved with room again" : "not saved";
    });
    if (child.output.starts_with("skip:"))
        GTEST_SKIP() << child.output.substr(5);
    EXPECT_EQ(child.status, 0);
    // The lines follow the order of the child's steps: the failed save's error, the state of the
    // old table, the entry count, then the second save, which adds a line of its own only if it
    // fails.
    EXPECT_EQ(child.output,
              std::string(std::strerror(ENOSPC)) + "\nold table kept\n2 entries\nnew table saved with room again")
        << "2 entries: score.dat and the filler, nothing left beside them";
    EXPECT_EQ(entriesIn(disk.path()), 0) << "the tmpfs went with the child";
}

// A folder and score file of kNobody's, so a child of root can be bound by
// their modes.
class PlayerFolder : public ::testing::Test {
protected:
    // As root, the folder and the file are handed to kNobody once they are written. Any other user
    // already owns them, so the modes set by the tests bind that user without a change of owner.
    PlayerFolder()
    {
        writeFile(folder.scoreFile(), kOldTable);
        if (::geteuid() == 0) {
            EXPECT_EQ(::chown(folder.path().c_str(), kNobody, kNobody), 0);
            EXPECT_EQ(::chown(folder.scoreFile().c_str(), kNobody, kNobody), 0);
        }
        storage.folder = folder.path().string();
    }
    // The tests take the write permission off the folder. This body runs before the members are
    // destroyed, so the permission is back by the time `folder` goes and its entries have to be
    // deleted.
    ~PlayerFolder() override { fs::permissions(folder.path(), fs::perms::owner_all); }

    // Saves the new table as the player, calling `atEvents` with the number
    // of each run of events the save lets in; returns the error box's text.
    std::string saveAsPlayer(const std::function<void(int)>& atEvents = {})
    {
        // The save runs in a child, so `atEvents` does too: what it does to the file system is
        // seen by the test, but a change to a captured variable is not. The count goes up before
        // the call, so the first run is number 1. An empty result means that the save succeeded.
        const ChildResult child = inChild(
            [&](std::string& out) {
                int runs = 0;
                const auto saved = Save(newTable(), storage, [&] {
                    if (atEvents)
                        atEvents(++runs);
                });
                out = saved ? "" : saved.error();
            },
            true);
        EXPECT_EQ(child.status, 0);
        return child.output;
    }

    // Declared before the storage and so destroyed after it: the storage has let go of the folder
    // when the folder is removed.
    TempFolder folder;
    FolderStorage storage;
};

TEST_F(PlayerFolder, AFolderClosedToNewFilesStillTakesTheTableInPlace)
{
    // Mode 0500 lets the player list and enter the folder but neither create nor rename anything
    // in it. The file itself is still writable, so the only way left is to write the table into
    // it.
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(saveAsPlayer(), "");
    EXPECT_EQ(folder.read(), kNewTable);
    EXPECT_EQ(entriesIn(folder.path()), 1);
}

TEST_F(PlayerFolder, InPlaceASmallerTableLeavesNoTailOfTheOld)
{
    // The old file is made longer than the new table. Written in place, the file has to be cut to
    // the new length, or the end of the 200 x's would stay behind the last record.
    writeFile(folder.scoreFile(), kOldTable + std::string(200, 'x'));
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(saveAsPlayer(), "");
    EXPECT_EQ(folder.read(), kNewTable);
}

TEST_F(PlayerFolder, NeitherFolderNorFileWritableIsReportedAndKeepsTheTable)
{
    // With the file read-only as well, writing in place is closed too, so the save has no way left
    // and the system's refusal must reach the caller.
    fs::permissions(folder.scoreFile(), fs::perms::owner_read);
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(saveAsPlayer(), std::strerror(EACCES));
    EXPECT_EQ(folder.read(), kOldTable);
}

TEST_F(PlayerFolder, AFolderMadeReadOnlyDuringTheSaveIsReportedInTheSystemsWords)
{
    const fs::path path = folder.path();
    // Events run after each record, so run 2 falls in the middle of the five. The folder closes
    // when the save is already under way. Unlike a folder that was closed beforehand, this one
    // ends in an error, with the old table untouched.
    EXPECT_EQ(saveAsPlayer([path](int run) {
                  if (run == 2)
                      ::chmod(path.c_str(), 0500);
              }),
              std::strerror(EACCES));
    EXPECT_EQ(folder.read(), kOldTable);
}

TEST_F(PlayerFolder, RootSavingIntoAPlayersFolderKeepsTheirOwnerGroupAndMode)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root";
    ::chmod(folder.scoreFile().c_str(), 0640);
    // This save runs as root in the test's own process, not in a child as the player. A new file
    // put in place by root would belong to root unless the save carries the old owner and group
    // over.
    const auto saved = Save(newTable(), storage, [] {});
    EXPECT_TRUE(saved) << saved.error();
    struct stat status {};
    ASSERT_EQ(::stat(folder.scoreFile().c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, kNobody);
    EXPECT_EQ(status.st_gid, kNobody);
    // The mask 07777 drops the file type bits from st_mode and keeps the permissions with the
    // set-id and sticky bits.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    // The save by root must not lock the player out, so the player saves once more into what root
    // left.
    EXPECT_EQ(saveAsPlayer(), "") << "the player can still save afterwards";
}

// Another process that takes something and holds it until this one lets it
// go: `take` runs there and hands `hold` what it took, in its own words,
// which `said` then gives here.
class HoldingProcess {
public:
    using Hold = std::function<void(const std::string& said)>;

    explicit HoldingProcess(const std::function<void(const Hold&)>& take)
    {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(release_), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(release_[1]);
            take([&](const std::string& said) {
                std::ignore = ::write(ready[1], said.data(), said.size());
                ::close(ready[1]);
                char ignored;
                std::ignore = ::read(release_[0], &ignored, 1);
                ::_exit(0);
            });
            ::_exit(1);
        }
        ::close(release_[0]);
        ::close(ready[1]);
        char said[256]{};
        said_.assign(said, static_cast<std::size_t>(std::max<ssize_t>(0, ::read(ready[0], said, sizeof said))));
        ::close(ready[0]);
    }
    HoldingProcess(const HoldingProcess&) = delete;
    HoldingProcess& operator=(const HoldingProcess&) = delete;
    ~HoldingProcess()
    {
        ::close(release_[1]);
        ::waitpid(pid_, nullptr, 0);
    }
    const std::string& said() const { return said_; }

private:
    pid_t pid_ = 0;
    int release_[2]{};
    std::string said_;
};

// Another copy of the program, holding the table that it claimed until it goes.
void claimTheTableIn(const std::string& folder, const HoldingProcess::Hold& hold)
{
    FolderStorage storage(folder);
    hold(claimOf(storage.claimTable(kScoreFileName)));
}

class SecondCopy : public ::testing::Test {
protected:
    SecondCopy()
    {
        folder.write(kOldTable);
        storage.folder = folder.path().string();
        first_.emplace([this](const HoldingProcess::Hold& hold) { claimTheTableIn(folder.path().string(), hold); });
        EXPECT_EQ(first_->said(), "claimed");
    }

    // Resetting the optional runs the other copy's destructor, which waits for the process, so the
    // folder is free when this returns.
    void endFirst() { first_.reset(); }

    TempFolder folder;
    FolderStorage storage;
    std::optional<HoldingProcess> first_;
};

TEST_F(SecondCopy, IsRefusedAtStartUpAndTouchesNothingTheFirstIsWriting)
{
    // The name has the shape of a save's temporary file, which a claim that succeeds would clear
    // away. The load must therefore be refused before it cleans anything.
    const fs::path inProgress = folder.path() / ".score.dat.saihan-Ab3xYz.tmp";
    writeFile(inProgress, " 12 ab");
    const auto table = Load(storage, [] {});
    ASSERT_FALSE(table);
    EXPECT_EQ(table.error(), kFolderInUse);
    EXPECT_TRUE(fs::exists(inProgress)) << "the first copy's save in progress";
    EXPECT_EQ(folder.read(), kOldTable);
}

TEST_F(SecondCopy, StartsOnceTheFirstHasEndedAndClearsWhatItsSavesLeft)
{
    // Both names fit the pattern: a dot, the score file's name, ".saihan-", six letters or digits,
    // ".tmp".
    const fs::path strays[] = {folder.path() / ".score.dat.saihan-Ab3xYz.tmp",
                               folder.path() / ".score.dat.saihan-000000.tmp"};
    // Near misses that must survive: three lack the leading dot and the marker, and the other
    // belongs to a different file, other.dat.
    const fs::path kept[] = {folder.path() / "score.dat.Ab3xYz", folder.path() / "score.dat.backup",
                             folder.path() / ".other.dat.saihan-Ab3xYz.tmp", folder.path() / "score.dat.bak"};
    for (const fs::path& path : strays)
        writeFile(path, " 1 a");
    for (const fs::path& path : kept)
        writeFile(path, "mine");
    // The name fits the pattern, "Folder" being six letters long, but it is a directory, and the
    // clean-up has to leave it alone.
    fs::create_directory(folder.path() / ".score.dat.saihan-Folder.tmp");
    endFirst();
    const auto table = Load(storage, [] {});
    ASSERT_TRUE(table) << table.error();
    EXPECT_EQ(table->HighScores(0), 9);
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
    // Set after the score file is in place, since several of the modes would not let the file be
    // made.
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
            FolderStorage first(folder.path().string()), second(folder.path().string());
            out = claimOf(first.claimTable(kScoreFileName));
            // A save may rename a new file over score.dat; the lock stays.
            const auto saved = Save(newTable(), first, [] {});
            if (!saved)
                out += ", " + saved.error();
            out += ", " + claimOf(second.claimTable(kScoreFileName));
        },
        true);
    ::chmod(folder.path().c_str(), 0700);
    EXPECT_EQ(child.output, "claimed, held by another");
    std::vector<std::string> beside;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.path())) {
        if (entry.path().filename() == "score.dat")
            continue;
        beside.push_back(entry.path().filename().string());
        // Another user who could open it could hold the player's copies off.
        EXPECT_EQ(fs::status(entry.path()).permissions() & (fs::perms::group_all | fs::perms::others_all),
                  fs::perms::none)
            << entry.path() << " is open to other users";
    }
    EXPECT_EQ(beside, GetParam().madeBeside);
    EXPECT_EQ(folder.read(), kNewTable);
}

// Mode 0300 is the one case that expects a lock file: the folder cannot be opened for reading but
// takes new files. Mode 0100 allows neither, yet the second claim must be refused there too, with
// nothing left in the folder.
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

    FolderStorage storage(folder.path().string());
    EXPECT_EQ(claimOf(storage.claimTable(kScoreFileName)), "claimed");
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
    // The link's target is relative and is resolved from the link's own folder. A clean-up that
    // took the backup name for a leftover would delete the table itself here.
    fs::create_symlink("score.dat.backup", folder.scoreFile());
    FolderStorage storage(folder.path().string());
    const auto table = Load(storage, [] {});
    ASSERT_TRUE(table) << table.error();
    EXPECT_EQ(table->HighScores(0), 9);
    EXPECT_EQ(readFile(folder.path() / "score.dat.backup"), kOldTable);
}

TEST(StaleTemporaries, ALinkNamedAsOneIsNeverFollowedNorRemoved)
{
    TempFolder folder, elsewhere;
    folder.write(kOldTable);
    writeFile(elsewhere.path() / "precious", "mine");
    const fs::path link = folder.path() / ".score.dat.saihan-Ab3xYz.tmp";
    fs::create_symlink(elsewhere.path() / "precious", link);
    FolderStorage storage(folder.path().string());
    EXPECT_EQ(claimOf(storage.claimTable(kScoreFileName)), "claimed");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFile(elsewhere.path() / "precious"), "mine");
}

struct FolderCase {
    const char* name;
    std::vector<std::string> steps; // below a fresh folder
    int error;                      // the errno whose text the probe gives, or 0
    bool throughTheLoader = false;  // started as "ld.so ./probe"
    // /proc/self/map_files closed, as a mount over it closes it, so that
    // only /proc/self/exe names the program.
    bool mappingClosed = false;
};

// Mounts an empty folder over this process's /proc/self/map_files, in a
// mount namespace of its own; an exec keeps it, as it keeps the process.
std::string closeMapFiles()
{
    if (const std::string why = ownMountNamespace(); !why.empty())
        return why;
    if (::mount("saihan-test", "/proc/self/map_files", "tmpfs", 0, "size=4k") != 0)
        return std::string("cannot mount over /proc/self/map_files: ") + std::strerror(errno);
    return "";
}

// The dynamic loader that the probe names, as a user may start it by hand.
std::string loaderOf(const std::string& program)
{
    // Searches the program's raw bytes for a known loader path, with no parsing of the file
    // format. The loader must also exist on this machine. An empty result means that none was
    // found, and the test that needs one is skipped.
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
        if (const std::string why = GetParam().mappingClosed ? closeMapFiles() : ""; !why.empty()) {
            std::printf("skip:%s", why.c_str());
            std::fflush(stdout);
            ::_exit(0);
        }
    };
    const ChildResult run = GetParam().throughTheLoader ? runProgram(loader, steps, prepare, {"./probe"})
                                                        : runProgram("./probe", steps, prepare);
    if (run.output.starts_with("skip:"))
        GTEST_SKIP() << run.output.substr(5);
    EXPECT_EQ(run.status, GetParam().error == 0 ? 0 : 1) << run.output;
    if (GetParam().error == 0) {
        std::string expected = base.path().string();
        for (const std::string& step : GetParam().steps)
            expected += "/" + step;
        EXPECT_EQ(run.output, "folder:" + expected);
    } else {
        EXPECT_EQ(run.output, std::string("error:") + std::strerror(GetParam().error)) << "never another folder";
    }
    // rm walks a tree deeper than any path names; remove_all does not.
    EXPECT_EQ(std::system(("rm -rf '" + base.path().string() + "'/*").c_str()), 0);
}

// Each name adds 200 bytes and a slash, so 21 names make 4,221 bytes, past the limit of 4,096.
// Twenty would make 4,020 and might still fit under a short base. A single name of 200 stays
// within the usual limit of 255.
const std::vector<std::string> kDeep(21, std::string(200, 'd')); // 4,221 bytes below the base

INSTANTIATE_TEST_SUITE_P(
    Folders, ProgramFolder,
    ::testing::Values(FolderCase{"Plain", {"saihan"}, 0}, FolderCase{"NotUtf8", {"caf\xe9"}, 0},
                      FolderCase{"Japanese", {"彩判のフォルダー"}, 0},
                      FolderCase{"StartedThroughTheLoader", {"saihan"}, 0, true},
                      FolderCase{"PathOfMoreThan4096Bytes", kDeep, ENAMETOOLONG},
                      FolderCase{"OwnMappingClosed", {"saihan"}, 0, false, true},
                      // /proc/self/exe then names the loader, whose folder is not ours.
                      FolderCase{"StartedThroughTheLoaderWithItsMappingClosed", {"saihan"}, ENOENT, true, true}),
    caseName);

// Two installs whose tables are one file, by any names: each would write over
// the other's games, so the second is refused as a second copy would be. Two
// tables in one folder are two tables.
struct SharedCase {
    const char* name;
    // Under `base`: the installs "a" and "b", and any folder their links need.
    void (*arrange)(const fs::path& base);
    bool shared;
};

void linkBoth(const fs::path& base, const char* a, const char* b)
{
    for (const auto& [install, table] : {std::pair{"a", a}, std::pair{"b", b}}) {
        fs::create_directory(base / install);
        fs::create_symlink(fs::path("..") / "tables" / table, base / install / "score.dat");
    }
}

const SharedCase kSharedCases[] = {
    {"LinksToOneTable",
     [](const fs::path& base) {
         fs::create_directory(base / "tables");
         writeFile(base / "tables" / "score.dat", kOldTable);
         linkBoth(base, "score.dat", "score.dat");
     },
     true},
    {"HardLinksInTwoFolders",
     [](const fs::path& base) {
         fs::create_directory(base / "a");
         fs::create_directory(base / "b");
         writeFile(base / "a" / "score.dat", kOldTable);
         fs::create_hard_link(base / "a" / "score.dat", base / "b" / "score.dat");
     },
     true},
    {"LinksToTwoNamesOfOneFile",
     [](const fs::path& base) {
         fs::create_directory(base / "tables");
         writeFile(base / "tables" / "one.dat", kOldTable);
         fs::create_hard_link(base / "tables" / "one.dat", base / "tables" / "two.dat");
         linkBoth(base, "one.dat", "two.dat");
     },
     true},
    {"LinksToTwoTablesInOneFolder",
     [](const fs::path& base) {
         fs::create_directory(base / "tables");
         writeFile(base / "tables" / "mine.dat", kOldTable);
         writeFile(base / "tables" / "yours.dat", kOldTable);
         linkBoth(base, "mine.dat", "yours.dat");
     },
     false},
};

class SharedTable : public ::testing::TestWithParam<SharedCase> {};

TEST_P(SharedTable, ASecondInstallOnTheSameTableIsRefusedAndOneOnAnotherRuns)
{
    TempFolder base;
    GetParam().arrange(base.path());
    {
        const HoldingProcess first(
            [&](const HoldingProcess::Hold& hold) { claimTheTableIn((base.path() / "a").string(), hold); });
        ASSERT_EQ(first.said(), "claimed");
        FolderStorage second((base.path() / "b").string());
        const auto loaded = Load(second, [] {});
        if (GetParam().shared) {
            ASSERT_FALSE(loaded);
            EXPECT_EQ(loaded.error(), kFolderInUse);
        } else {
            EXPECT_TRUE(loaded) << loaded.error() << ": a table of its own beside the first one's";
        }
    }
    FolderStorage later((base.path() / "b").string());
    const auto table = Load(later, [] {});
    ASSERT_TRUE(table) << table.error() << ": once the first has ended";
    EXPECT_EQ(table->HighScores(0), 9);
}

INSTANTIATE_TEST_SUITE_P(Installs, SharedTable, ::testing::ValuesIn(kSharedCases), caseName);

// Locks of another process's on files of the system's, held until it goes.
void lockEach(const std::vector<std::string>& paths, const HoldingProcess::Hold& hold)
{
    std::string held;
    for (const std::string& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        held += fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) == 0 ? "held " : "not held ";
    }
    hold(held);
}

// A device is refused for what it is before anything is locked for it, so a
// lock that another program holds there never says that the game runs.
TEST(Devices, ALinkIntoDevIsRefusedWhileAnotherProcessHoldsLocksThere)
{
    TempFolder folder;
    fs::create_symlink("/dev/zero", folder.scoreFile());
    const HoldingProcess other([](const HoldingProcess::Hold& hold) { lockEach({"/dev", "/dev/zero"}, hold); });
    ASSERT_EQ(other.said(), "held held ");
    FolderStorage storage(folder.path().string());
    const auto table = Load(storage, [] {});
    ASSERT_FALSE(table);
    EXPECT_EQ(table.error(), kNotARegularFile);
}

// A claim that cannot be made for want of file descriptors is a box, never a
// silent pass: the second copy never loads the table the first one holds.
TEST(FewFileDescriptors, ASecondCopyOnAHeldTableNeverLoads)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizers' own runtime fails on its own without file descriptors";
#endif
    const char* const prlimit = "/usr/bin/prlimit";
    if (!fs::exists(prlimit))
        GTEST_SKIP() << "no " << prlimit << " (util-linux)";
    TempFolder base;
    fs::create_directory(base.path() / "tables");
    writeFile(base.path() / "tables" / "score.dat", kOldTable);
    for (const char* install : {"a", "b"}) {
        fs::create_directory(base.path() / install);
        fs::create_symlink("../tables/score.dat", base.path() / install / "score.dat");
        fs::copy_file(SAIHAN_SAVE_PROBE, base.path() / install / "probe");
        fs::permissions(base.path() / install / "probe", fs::perms::owner_all);
    }
    RunningProgram first((base.path() / "a" / "probe").string(), {"100"});
    ASSERT_EQ(first.readLine(), "loaded");
    std::set<std::string> said;
    for (int limit = 3; limit <= 24; ++limit) {
        RunningProgram second(prlimit,
                              {"--nofile=" + std::to_string(limit), (base.path() / "b" / "probe").string(), "200"});
        const std::string line = second.readLine();
        said.insert(line);
        // With the fewest, the system cannot even start the program.
        EXPECT_NE(line, "loaded") << "with " << limit << " file descriptors";
    }
    EXPECT_TRUE(said.count("error:" + std::string(kFolderInUse))) << "once there are enough";
    EXPECT_TRUE(said.count("error:" + std::string(std::strerror(EMFILE)))) << "with few";
    first.sendLine("save");
    EXPECT_EQ(first.readLine(), "saved");
    EXPECT_EQ(readFile(base.path() / "tables" / "score.dat"), fileOf(numberedTable(100)));
}

// A FIFO is refused before it is opened: an open would release a writer
// that waits on it, and could block.
TEST(Fifos, AreRefusedAtStartUpWithoutBeingOpened)
{
    TempFolder folder;
    ASSERT_EQ(::mkfifo(folder.scoreFile().c_str(), 0600), 0);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, folder.scoreFile().c_str(), IN_OPEN), 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
        const int fd = ::open(folder.scoreFile().c_str(), O_WRONLY | O_CLOEXEC); // waits for a reader
        ::_exit(fd >= 0 ? 0 : 1);
    }
    FolderStorage storage(folder.path().string());
    const auto table = Load(storage, [] {});
    char events[4096];
    const ssize_t opened = ::read(watch, events, sizeof events);
    ::close(watch);
    // The test's own reader releases the writer, whatever the load did.
    const int reader = ::open(folder.scoreFile().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    int status = 0;
    ::waitpid(writer, &status, 0);
    ::close(reader);
    ASSERT_FALSE(table);
    EXPECT_EQ(table.error(), kNotARegularFile);
    EXPECT_LT(opened, 0) << "the load opened the FIFO";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

std::string readIn(int folder, const char* name)
{
    // Opens by folder descriptor, not by path, so it still works once the folder has no path any
    // more. A failed open or read gives an empty string, and at most 4,096 bytes are read.
    const FileDescriptor file(::openat(folder, name, O_RDONLY | O_CLOEXEC));
    std::string bytes(4096, '\0');
    const ssize_t got = file ? ::read(file.get(), bytes.data(), bytes.size()) : -1;
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

// A stick pulled during a game: the system then names the running program by
// its path inside the detached stick, which may be the path of another folder
// on the machine, with another table in it.
TEST(PulledStick, TakesTheSaveWithItAndNeverWritesAnotherFolderOfTheSameName)
{
    TempFolder base;
    const fs::path other = base.path() / "other";
    const fs::path stick = base.path() / "stick";
    fs::create_directory(other);
    fs::create_directory(stick);
    // A table with a score of its own, so that a save landing in the wrong folder is seen in the
    // bytes.
    const std::string othersTable = " 777 others\r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n";
    writeFile(other / "score.dat", othersTable);
    const ChildResult child = inChild([&](std::string& out) {
        if (const std::string why = ownMountNamespace(); !why.empty()) {
            out = "skip:" + why;
            return;
        }
        if (::mount("saihan-stick", stick.c_str(), "tmpfs", 0, "size=16m,mode=0755") != 0) {
            out = std::string("skip:cannot mount a tmpfs: ") + std::strerror(errno);
            return;
        }
        // On the stick the game lies at the path that `other` has on the machine.
        const fs::path game = stick / other.relative_path();
        // If `other` is /tmp/t/other, the game lies in /tmp/t/stick/tmp/t/other. Once the stick is
        // detached, the part inside it reads /tmp/t/other, which is exactly the folder that must
        // not be written.
        fs::create_directories(game);
        writeFile(game / "score.dat", kOldTable);
        fs::copy_file(SAIHAN_SAVE_PROBE, game / "probe");
        fs::permissions(game / "probe", fs::perms::owner_all);
        // Taken while the stick still has a path. After the detach this descriptor is the way back
        // to the folder, to see what the save left there.
        const FileDescriptor onTheStick(::open(game.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        RunningProgram probe((game / "probe").string(), {"100"});
        // Waiting for this line puts the detach after the load and before the save, as when the
        // stick is pulled during a game.
        out += probe.readLine() + "\n";
        // A plain unmount would fail as busy, because the probe runs from the stick and a
        // descriptor is open on it. MNT_DETACH takes it out of the tree at once and lets those go
        // on using it.
        if (::umount2(stick.c_str(), MNT_DETACH) != 0) {
            out += std::string("umount: ") + std::strerror(errno);
            return;
        }
        probe.sendLine("save");
        out += probe.readLine() + "\n";
        out += "status " + std::to_string(probe.wait()) + "\n";
        out +=
            readIn(onTheStick.get(), "score.dat") == fileOf(numberedTable(100)) ? "on the stick" : "not on the stick";
    });
    if (child.output.starts_with("skip:"))
        GTEST_SKIP() << child.output.substr(5);
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.output, "loaded\nsaved\nstatus 0\non the stick");
    EXPECT_EQ(readFile(other / "score.dat"), othersTable) << "another folder's table";
    // One entry means that no temporary or lock file was left in the other folder either.
    EXPECT_EQ(entriesIn(other), 1);
}

struct SizeLimitCase {
    const char* name;
    bool hardLinked; // written over in place, else renamed
};

class FileSizeLimitTest : public ::testing::TestWithParam<SizeLimitCase> {};

// A write past the limit fails, as any write may, instead of ending the
// program with the old table half overwritten.
TEST_P(FileSizeLimitTest, FailsInTheSystemsWordsAndKeepsTheOldTable)
{
    TempFolder folder;
    // This table is 63 bytes: one line of 11 and four of 13. It is longer than the limit of 30 set
    // below, so an overwrite in place can change the first 30 bytes before it fails, and these
    // have to be put back.
    const std::string old = " 0 vnkrvs\r\n-100 aaaaaa\r\n-100 bbbbbb\r\n-100 cccccc\r\n-100 dddddd\r\n";
    folder.write(old);
    if (GetParam().hardLinked)
        fs::create_hard_link(folder.scoreFile(), folder.path() / "other-name.dat");
    const long entries = entriesIn(folder.path());
    const ChildResult child = inChild([&](std::string& out) {
        // The default action of SIGXFSZ ends the process. It is restored here because an ignored
        // signal is inherited from the parent, which would hide a save that does not deal with the
        // signal itself.
        std::signal(SIGXFSZ, SIG_DFL); // as a program starts
        FolderStorage storage(folder.path().string());
        // Soft and hard limit are both 30 bytes. They are set in the child, so the test's own
        // process can go on writing longer files.
        const rlimit limit{30, 30};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            out = std::string("setrlimit: ") + std::strerror(errno);
            return;
        }
        const auto saved = Save(newTable(), storage, [] {});
        out = saved ? "saved" : saved.error();
    });
    EXPECT_EQ(child.status, 0) << "ended by a signal";
    EXPECT_EQ(child.output, std::strerror(EFBIG));
    EXPECT_EQ(folder.read(), old);
    EXPECT_EQ(entriesIn(folder.path()), entries);
}

INSTANTIATE_TEST_SUITE_P(Files, FileSizeLimitTest,
                         ::testing::Values(SizeLimitCase{"Renamed", false}, SizeLimitCase{"InPlace", true}), caseName);

struct NewFileCase {
    const char* name;
    const char* folderDefaultAcl; // none: only the umask, 022
    unsigned mode;
};

class NewScoreFileTest : public ::testing::TestWithParam<NewFileCase> {};

// score.dat deleted during a game is made again at its end as any new file
// there is made, so that a shared folder's other players can read it.
TEST_P(NewScoreFileTest, IsMadeAsAnyNewFileThere)
{
    TempFolder folder;
    folder.write(kOldTable);
    // The null check comes first because a std::string must not be built from a null pointer. A
    // non-zero exit status from the shell, as when setfacl is absent or the file system refuses
    // ACLs, skips the case.
    if (GetParam().folderDefaultAcl && std::system(("setfacl -d -m '" + std::string(GetParam().folderDefaultAcl) +
                                                    "' '" + folder.path().string() + "' 2>/dev/null")
                                                       .c_str()) != 0)
        GTEST_SKIP() << "no ACLs here (setfacl from the acl package, on a file system that keeps them)";
    // The umask belongs to the process, so it is set in the child and the test keeps its own. The
    // load sees the old file, which is then deleted, so the save finds no file whose mode it could
    // copy.
    const ChildResult child = inChild([&](std::string& out) {
        ::umask(022);
        FolderStorage storage(folder.path().string());
        const auto loaded = Load(storage, [] {});
        fs::remove(folder.scoreFile());
        const auto saved = Save(newTable(), storage, [] {});
        // An error of the load takes precedence over the save's result, so the output names the
        // step that failed first.
        out = !loaded ? loaded.error() : saved ? "saved" : saved.error();
    });
    EXPECT_EQ(child.output, "saved");
    struct stat status {};
    ASSERT_EQ(::stat(folder.scoreFile().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, GetParam().mode) << std::oct << (status.st_mode & 07777);
    EXPECT_EQ(folder.read(), kNewTable);
}

// Under the umask, 0666 without 022 is 0644. With a default ACL the umask is not applied. The
// group bits then show the ACL's mask, which setfacl sets to the union of "g::r" and
// "u:daemon:rw", so rw, and with nothing for others the mode is 0660.
INSTANTIATE_TEST_SUITE_P(Folders, NewScoreFileTest,
                         ::testing::Values(NewFileCase{"UnderTheUmask", nullptr, 0644},
                                           NewFileCase{"UnderAFoldersDefaultAcl", "u::rw,g::r,o::-,u:daemon:rw", 0660}),
                         caseName);

} // namespace saihan::test
