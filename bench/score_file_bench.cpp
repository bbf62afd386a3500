// Load and Save of a full score file, repeated in a temporary folder.
#include "scores/score_file.h"
#include "storage/posix/posix_score_storage.h"
#include "storage/posix/program_folder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The real storage in a folder of the bench's own.
class BenchStorage final : public saihan::PosixScoreStorage {
public:
    explicit BenchStorage(std::string folder) : folder_(std::move(folder)) {}

protected:
    // Replaces only the choice of folder, so the inherited storage code is what gets timed.
    saihan::StorageResult<saihan::FileDescriptor> openFolder() override { return saihan::openFolderAt(folder_); }

private:
    std::string folder_;
};

} // namespace

int main(int argc, char* argv[])
{
    // atoi gives 0 for text that is not a number; the loop is then skipped and both series print
    // as bare names.
    const int repetitions = argc > 1 ? std::atoi(argv[1]) : 1000;
    std::string pattern = (std::filesystem::temp_directory_path() / "saihan-bench-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so from here on pattern holds the real folder's
    // name.
    if (!::mkdtemp(pattern.data()))
        return 1;
    BenchStorage storage(pattern);
    saihan::ScoreTable table;
    for (std::size_t n = 0; n < 5; ++n) {
        // Five different scores in falling order: 100000, 98766, 97532, 96298, 95064.
        table.HighScores(n) = 100000 - static_cast<std::int32_t>(n) * 1234;
        table.HighPass(n) = "abcdef";
    }
    std::vector<double> loadSave;
    std::vector<double> saveOnly;
    for (int i = 0; i < repetitions; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const bool wrote = static_cast<bool>(saihan::Save(table, storage, [] {}));
        // Ends the save's time and begins the load's.
        const auto saved = std::chrono::steady_clock::now();
        const auto loaded = saihan::Load(storage, [] {});
        const auto end = std::chrono::steady_clock::now();
        // Checked after the last clock reading, so the comparison is not part of the measured
        // time. A single failed or unequal round ends the bench with status 1.
        if (!wrote || !loaded || *loaded != table) {
            std::fprintf(stderr, "error: %s\n", loaded ? "the table did not read back" : loaded.error().c_str());
            return 1;
        }
        loadSave.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        // This span lies inside the one above, so a round's load time is the difference between
        // the two series at the same position.
        saveOnly.push_back(std::chrono::duration<double, std::milli>(saved - start).count());
    }
    std::filesystem::remove_all(pattern);
    std::printf("load_save_ms");
    for (double v : loadSave)
        std::printf(" %.4f", v);
    std::printf("\nsave_ms");
    for (double v : saveOnly)
        std::printf(" %.4f", v);
    std::printf("\n");
    return 0;
}
