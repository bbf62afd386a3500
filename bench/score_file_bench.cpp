// Load and Save of a full score file, repeated in a temporary folder.
#include "scores/score_file.h"
#include "storage/posix/posix_score_storage.h"
#include "system/system_calls.h"
#include "toolkit/toolkit.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Windows are not involved here.
class QuietToolkit final : public saihan::Toolkit {
public:
    void setCaption(saihan::Label, std::string_view) override {}
    void setFontSize(saihan::Label, int) override {}
    void setForeColor(saihan::Label, saihan::Rgb) override {}
    void setButtonCaption(int, std::string_view) override {}
    void setButtonVisible(int, bool) override {}
    void setButtonFocus(int) override {}
    void setBarValue(float) override {}
    float barValue() const override { return 0; }
    void setBarVisible(bool) override {}
    void setTimerInterval(saihan::Timer, int) override {}
    void setTimerEnabled(saihan::Timer, bool) override {}
    void setMenuEnabled(saihan::MenuItem, bool) override {}
    void runPendingEvents() override {}
    void messageBox(std::string_view text, std::string_view) override
    {
        std::fprintf(stderr, "error: %.*s\n", static_cast<int>(text.size()), text.data());
        std::exit(1);
    }
    void showHighScoreForm() override {}
};

// The real storage in a folder of the bench's own.
class BenchStorage final : public saihan::PosixScoreStorage {
public:
    explicit BenchStorage(std::string folder) : folder_(std::move(folder)) {}
    saihan::StorageResult<std::string> programFolder() override { return folder_; }

private:
    std::string folder_;
};

} // namespace

int main(int argc, char* argv[])
{
    const int repetitions = argc > 1 ? std::atoi(argv[1]) : 1000;
    std::string pattern = (std::filesystem::temp_directory_path() / "saihan-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return 1;
    QuietToolkit toolkit;
    saihan::StandardSystem system;
    BenchStorage storage(pattern);
    saihan::ScoreTable table;
    for (std::size_t n = 0; n < 5; ++n) {
        table.HighScores(n) = 100000 - static_cast<std::int32_t>(n) * 1234;
        table.HighPass(n) = "abcdef";
    }
    std::vector<double> loadSave;
    std::vector<double> saveOnly;
    for (int i = 0; i < repetitions; ++i) {
        const auto start = std::chrono::steady_clock::now();
        saihan::Save(table, storage, toolkit);
        const auto saved = std::chrono::steady_clock::now();
        saihan::ScoreTable loaded;
        saihan::Load(loaded, storage, toolkit, system);
        const auto end = std::chrono::steady_clock::now();
        if (loaded != table)
            return 1;
        loadSave.push_back(std::chrono::duration<double, std::milli>(end - start).count());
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
