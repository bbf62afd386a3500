/*
 * Makes folders with random names and sees to their removal in two ways. The destructor of
 * TempFolder deletes its folder and takes it off a process-wide list; what is still listed goes
 * when static objects are destroyed at exit. The file helpers work in binary mode, so line ends
 * stay as given.
 */
#include "temp_folder.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

namespace saihan::test {

namespace {

// Folders whose owner never ran its destructor, because a death test's child
// or the program under test ended through std::exit: removed as the process
// ends, by the process that made them only, never by a forked child.
class LeftAtExit {
public:
    ~LeftAtExit()
    {
        std::error_code ignored;
        for (const auto& [pid, path] : folders_) {
            if (pid == getpid())
                std::filesystem::remove_all(path, ignored);
        }
    }
    void add(const std::filesystem::path& path)
    {
        const std::lock_guard lock(mutex_);
        // The pid is part of the key: a forked child inherits the parent's entries, but its own
        // getpid() matches none of them.
        folders_.emplace(getpid(), path);
    }
    void remove(const std::filesystem::path& path)
    {
        const std::lock_guard lock(mutex_);
        folders_.erase({getpid(), path});
    }

private:
    std::mutex mutex_;
    std::set<std::pair<long, std::filesystem::path>> folders_;
};

LeftAtExit& leftAtExit()
{
    // First built inside a TempFolder constructor, so it outlives TempFolder objects of static
    // duration, whose destructors still call remove.
    static LeftAtExit folders;
    return folders;
}

} // namespace

TempFolder::TempFolder(const std::filesystem::path& parent)
{
    std::mt19937_64 names(std::random_device{}());
    for (int attempt = 0; attempt < 100; ++attempt) {
        path_ = parent / ("saihan-test-" + std::to_string(names()));
        // False means the folder already exists, so another name is tried; other failures throw
        // std::filesystem::filesystem_error at once.
        if (std::filesystem::create_directory(path_)) {
            leftAtExit().add(path_);
            return;
        }
    }
    throw std::runtime_error("no fresh folder could be made");
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    leftAtExit().remove(path_);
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
    // A file that cannot be opened reads as "", just like an empty one.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace saihan::test
