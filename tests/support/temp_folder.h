#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace saihan::test {

// A fresh folder, by default under the system's temporary folder, removed
// with its contents.
class TempFolder {
public:
    explicit TempFolder(const std::filesystem::path& parent = std::filesystem::temp_directory_path());
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path scoreFile() const { return path_ / "score.dat"; }

    void write(std::string_view bytes) const;
    std::string read() const;

private:
    std::filesystem::path path_;
};

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, std::string_view bytes);

} // namespace saihan::test
