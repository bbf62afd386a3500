#include "temp_folder.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace saihan::test {

TempFolder::TempFolder(const std::filesystem::path& parent)
{
    std::mt19937_64 names(std::random_device{}());
    for (int attempt = 0; attempt < 100; ++attempt) {
        path_ = parent / ("saihan-test-" + std::to_string(names()));
        if (std::filesystem::create_directory(path_))
            return;
    }
    throw std::runtime_error("no fresh folder could be made");
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TempFolder::write(std::string_view bytes) const
{
    writeFile(scoreFile(), bytes);
}

std::string TempFolder::read() const
{
    return readFile(scoreFile());
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace saihan::test
