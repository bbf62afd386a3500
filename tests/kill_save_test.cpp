/*
 * Kills a saving process at random moments and checks that the score file still holds one whole
 * table. Each pass forks a child that saves numbered tables without end and reports its progress
 * through shared memory. The parent kills it, waits for its death, reads the file and matches the
 * round found there with the round reported. It then claims the table through a fresh
 * FolderStorage, as the next start would, and counts the files left in the folder.
 */
#include "support/case_name.h"
#include "support/folder_storage.h"
#include "support/numbered_saves.h"
#include "support/temp_folder.h"

#include "scores/score_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <thread>

#include <csignal>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace saihan::test {

// The kill test trusts wholeRound to refuse damaged files, so the check is tried first on a good
// file, a splice of two rounds, a file one byte short and an empty one.
TEST(KilledSave, TheCheckTellsOneWholeTableFromAMixOrATornOne)
{
    const std::string seven = fileOf(numberedTable(7));
    const std::string six = fileOf(numberedTable(6));
    EXPECT_EQ(wholeRound(seven), 7);
    EXPECT_EQ(wholeRound(seven.substr(0, 11) + six.substr(11)), std::nullopt) << "round 7's head on round 6";
    EXPECT_EQ(wholeRound(seven.substr(0, seven.size() - 1)), std::nullopt) << "torn";
    EXPECT_EQ(wholeRound(""), std::nullopt);
}

// What the saving child shares with the parent.
struct Progress {
    // 1 from just before a save until just after it, so a 1 left behind by a killed child means
    // the kill fell inside a save.
    std::atomic<int> saving;
    // The last round whose save was begun, which need not have reached the file.
    std::atomic<std::int32_t> round;
};

// A single-link file takes the rename; a hard-linked one is written over in
// place, where the first five lines must be one whole table after every kill.
struct KillCase {
    const char* name;
    bool hardLinked;
};

class KilledSaveTest : public ::testing::TestWithParam<KillCase> {};

TEST_P(KilledSaveTest, LeavesEitherTheOldTableOrTheNewOneNeverAMix)
{
    const bool inPlace = GetParam().hardLinked;
    TempFolder folder;
    // Shared, so that parent and child see the same memory after fork. A private mapping would be
    // copied on write and the child's progress would never reach the parent.
    auto* progress = static_cast<Progress*>(
        ::mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(progress, MAP_FAILED);
    new (progress) Progress{};

    FolderStorage storage(folder.path().string());
    // Leaves a whole table in place before the first kill, which may come before the child has
    // saved anything. The hard link also needs an existing file.
    ASSERT_EQ(saveRounds(storage, 1000, 1), "");
    const std::filesystem::path otherName = folder.path() / "other-name.dat";
    if (inPlace)
        std::filesystem::create_hard_link(folder.scoreFile(), otherName);
    // Directory entries expected when no temporary file is present.
    const long names = inPlace ? 2 : 1;

    // A fixed seed repeats the same delays in each run, though where a kill lands still depends on
    // scheduling.
    std::mt19937 delays(20261220);
    constexpr int kKills = 200;
    int midSave = 0;
    int strays = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        // Gives each child its own range of rounds: 1001 for kill 0, 101001 for kill 1. A saved
        // round below first therefore comes from before this child. The last start, 19901001, fits
        // in 32 bits.
        const std::int32_t first = 1000 + kill * 100000 + 1;
        // Both fields are reset before the fork. Doing it afterwards could overwrite what the
        // child has already reported.
        progress->round = first - 1;
        progress->saving = 0;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child must never return into the test runner, so _exit follows, which also skips
            // flushing output buffers copied from the parent.
            saveRounds(
                storage, first, -1,
                [&](std::int32_t round) {
                    // The round is stored before the flag is raised, so a raised flag goes with
                    // the round being saved.
                    progress->round = round;
                    progress->saving = 1;
                },
                [&] { progress->saving = 0; });
            ::_exit(1);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(delays)));
        ::kill(child, SIGKILL);
        // Waiting reaps the child and ensures it can no longer write when the file and the
        // progress are read.
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child only ends by the kill";
        midSave += progress->saving.load();

        const std::string file = folder.read();
        const std::optional<std::int32_t> saved = wholeRound(inPlace ? firstFiveLines(file) : file);
        ASSERT_TRUE(saved) << "kill " << kill << ": a missing, mixed or torn file";
        const std::int32_t round = progress->round;
        // With first at 201001 and 201040 reported, the file may hold 201040 if that save took
        // effect, or 201039 if not. The last alternative covers a child killed before its first
        // save took effect, when an earlier table is still there.
        EXPECT_TRUE(*saved == round || *saved == round - 1 || *saved < first)
            << "kill " << kill << ": the file is neither the last table saved nor the one before";
        // A kill before the rename leaves the temporary file behind; it never
        // stands in for score.dat, and the next start clears it away.
        const long files =
            std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator());
        ASSERT_LE(files, names + 1) << "kill " << kill << ": one stray at most beside score.dat";
        strays += static_cast<int>(files - names);
        if (inPlace) {
            // Both names must still lead to the same file. A rename over score.dat would have left
            // the other name on the old one.
            ASSERT_TRUE(std::filesystem::equivalent(folder.scoreFile(), otherName)) << "kill " << kill;
        }
        // Plays the part of the next start. The claim comes before the count because it is what
        // clears the stray file, which also keeps strays from piling up over the passes.
        FolderStorage next(folder.path().string());
        ASSERT_EQ(claimOf(next.claimTable(kScoreFileName)), "claimed");
        ASSERT_EQ(
            std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()),
            names)
            << "kill " << kill << ": the next start leaves score.dat alone";
    }
    std::cout << "[ KILLS    ] " << kKills << " kills, " << midSave << " of them in the middle of a save, " << strays
              << " left a temporary file, each cleared at the next start\n";
    // Guards against an empty success: if no kill fell inside a save, the checks above would pass
    // without having tested anything.
    EXPECT_GT(midSave, 0) << "the kills should land inside saves";
    if (inPlace) {
        EXPECT_EQ(strays, 0) << "a save in place makes no file";
    } else {
        EXPECT_GT(strays, 0) << "some kills should land before the rename";
    }
    ::munmap(progress, sizeof(Progress));
}

INSTANTIATE_TEST_SUITE_P(Files, KilledSaveTest,
                         ::testing::Values(KillCase{"Renamed", false}, KillCase{"HardLinkedWrittenInPlace", true}),
                         caseName);

} // namespace saihan::test
