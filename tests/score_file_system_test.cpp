// The score file where its faults live: a really full file system, folders
// and files that a player cannot write, a second copy of the program, and
// program folders that no text path names.
#include "support/child_process.h"
#include "support/fake_toolkit.h"
#include "support/folder_storage.h"
#include "support/temp_folder.h"

#include "scores/score_file.h"
#include "scores/score_storage.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace saihan::test {

namespace fs = std::filesystem;

const std::string kOldTable = " 9 hnyeee\r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n";

ScoreTable newTable()
{
    ScoreTable table;
    table.HighScores(0) = 12;
    table.HighPass(0) = "abcdbm";
    table.HighScores(1) = 9;
    table.HighPass(1) = "hnyeee";
    return table;
}

const std::string kNewTable = " 12 abcdbm\r\n 9 hnyeee\r\n 0 \r\n 0 \r\n 0 \r\n";

long entriesIn(const fs::path& folder)
{
    return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
}

// A tmpfs of 64 KiB of its own, mounted over an empty folder.
class SmallDisk {
public:
    SmallDisk() : mount_(parent_.path() / "disk")
    {
        fs::create_directory(mount_);
        mounted_ = ::mount("saihan-test", mount_.c_str(), "tmpfs", 0, "size=64k,mode=0755") == 0;
        if (!mounted_)
            reason_ = std::strerror(errno);
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(mount_.c_str(), MNT_DETACH);
    }

    bool mounted() const { return mounted_; }
    const std::string& reason() const { return reason_; }
    const fs::path& path() const { return mount_; }

    // Writes until the file system says it is full.
    void fill() const
    {
        std::ofstream filler(mount_ / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
        }
    }

private:
    TempFolder parent_;
    fs::path mount_;
    bool mounted_ = false;
    std::string reason_;
};

TEST(FullDisk, SaveShowsTheErrorAndKeepsTheOldTableByteForByte)
{
    SmallDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << disk.reason() << "); needs root";
    writeFile(disk.path() / "score.dat", kOldTable);
    disk.fill();
    FakeToolkit toolkit;
    FolderStorage storage;
    storage.folder = disk.path().string();

    Save(newTable(), storage, toolkit);
    ASSERT_EQ(toolkit.messages.size(), 1u);
    EXPECT_EQ(toolkit.messages[0].first, "エラー");
    EXPECT_EQ(toolkit.messages[0].second, std::strerror(ENOSPC));
    EXPECT_EQ(readFile(disk.path() / "score.dat"), kOldTable);
    EXPECT_EQ(entriesIn(disk.path()), 2) << "score.dat and the filler, nothing left beside them";

    fs::remove(disk.path() / "filler");
    Save(newTable(), storage, toolkit);
    EXPECT_EQ(toolkit.messages.size(), 1u) << "with room again the save goes through";
    EXPECT_EQ(readFile(disk.path() / "score.dat"), kNewTable);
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
    EXPECT_EQ(saveAsPlayer([path](FakeToolkit& toolkit) {
                  toolkit.postOnRun(2, [path] { ::chmod(path.c_str(), 0500); });
              }),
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
            static_cast<void>(::write(ready[1], claimed ? "y" : "n", 1));
            char ignored;
            static_cast<void>(::read(release_[0], &ignored, 1));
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
    EXPECT_THROW(Load(table, storage, toolkit), ProgramEnded);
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
    Load(table, storage, toolkit);
    EXPECT_TRUE(toolkit.messages.empty());
    EXPECT_EQ(table.HighScores(0), 9);
    for (const fs::path& path : strays)
        EXPECT_FALSE(fs::exists(path)) << path;
    for (const fs::path& path : kept)
        EXPECT_EQ(readFile(path), "mine") << path;
    EXPECT_TRUE(fs::is_directory(folder.path() / ".score.dat.saihan-Folder.tmp"));
}

struct FolderCase {
    const char* name;
    std::vector<std::string> steps; // below a fresh folder
    int status;
};

class ProgramFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ProgramFolder, IsTheFoldersOwnBytesOrAnErrorNeverAnotherFolder)
{
    TempFolder base;
    const std::string probe = readFile(SAIHAN_PROGRAM_FOLDER_PROBE);
    std::vector<std::string> steps{base.path().string()};
    steps.insert(steps.end(), GetParam().steps.begin(), GetParam().steps.end());
    const ChildResult run = runProgram("./probe", steps, [&] {
        writeFile("probe", probe);
        ::chmod("probe", 0755);
    });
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
                         ::testing::Values(FolderCase{"Plain", {"saihan"}, 0},
                                           FolderCase{"NotUtf8", {"caf\xe9"}, 0},
                                           FolderCase{"Japanese", {"彩判のフォルダー"}, 0},
                                           FolderCase{"PathOfMoreThan4096Bytes", kDeep, 1}),
                         caseName);

} // namespace saihan::test
