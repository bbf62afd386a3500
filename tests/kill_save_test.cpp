#include "support/fake_toolkit.h"
#include "support/folder_storage.h"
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

// The table saved as number `round`: its file can be told from every other.
ScoreTable numberedTable(std::int32_t round)
{
    ScoreTable table;
    for (std::size_t n = 0; n < 5; ++n) {
        table.HighScores(n) = round - static_cast<std::int32_t>(n);
        table.HighPass(n) = "abcdef";
    }
    return table;
}

std::string fileOf(const ScoreTable& table)
{
    std::string bytes;
    for (std::size_t n = 0; n < 5; ++n)
        bytes += scoreLine(table.HighScores(n), table.HighPass(n));
    return bytes;
}

// What the saving child shares with the parent.
struct Progress {
    std::atomic<int> saving;
    std::atomic<std::int32_t> round;
};

TEST(KilledSave, LeavesEitherTheOldTableOrTheNewOneNeverAMix)
{
    TempFolder folder;
    auto* progress = static_cast<Progress*>(
        ::mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(progress, MAP_FAILED);
    new (progress) Progress{};

    FakeToolkit toolkit;
    FolderStorage storage;
    storage.folder = folder.path().string();
    Save(numberedTable(1000), storage, toolkit);

    std::mt19937 delays(20261220);
    constexpr int kKills = 200;
    int midSave = 0;
    int strays = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const std::int32_t first = 1000 + kill * 100000 + 1;
        progress->round = first - 1;
        progress->saving = 0;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (std::int32_t round = first;; ++round) {
                progress->round = round;
                progress->saving = 1;
                Save(numberedTable(round), storage, toolkit);
                progress->saving = 0;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(delays)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child only ends by the kill";
        midSave += progress->saving.load();

        const std::string bytes = folder.read();
        ASSERT_FALSE(bytes.empty()) << "kill " << kill;
        const ScoreTable read = parseScoreFile(bytes);
        EXPECT_EQ(bytes, fileOf(numberedTable(read.HighScores(0)))) << "kill " << kill << ": a mixed or torn file";
        const std::int32_t round = progress->round;
        EXPECT_TRUE(read.HighScores(0) == round || read.HighScores(0) == round - 1 || read.HighScores(0) < first)
            << "kill " << kill << ": the file is neither the last table saved nor the one before";
        // A kill before the rename leaves the temporary file behind; it never
        // stands in for score.dat, and the next start clears it away.
        const long files = std::distance(std::filesystem::directory_iterator(folder.path()),
                                         std::filesystem::directory_iterator());
        ASSERT_LE(files, 2) << "kill " << kill << ": one stray at most beside score.dat";
        strays += static_cast<int>(files - 1);
        FolderStorage next;
        ASSERT_EQ(claimOf(next.claimFolder(folder.path().string())), "claimed");
        ASSERT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                                std::filesystem::directory_iterator()),
                  1)
            << "kill " << kill << ": the next start leaves score.dat alone";
    }
    std::cout << "[ KILLS    ] " << kKills << " kills, " << midSave << " of them in the middle of a save, " << strays
              << " left a temporary file, each cleared at the next start\n";
    EXPECT_GT(midSave, 0) << "the kills should land inside saves";
    EXPECT_GT(strays, 0) << "some kills should land before the rename";
    ::munmap(progress, sizeof(Progress));
}

} // namespace saihan::test
