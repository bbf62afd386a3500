// Prints the folder that the game works in, as the system names the folder
// it opened: "folder:" and its bytes, or "error:" and the system's text.
#include "storage/posix/program_folder.h"

#include <cstdio>
#include <string>

#include <unistd.h>

int main()
{
    const auto folder = saihan::openProgramFolder();
    std::string line;
    if (folder) {
        std::string path(8192, '\0');
        const std::string link = "/proc/self/fd/" + std::to_string(folder->get());
        const ssize_t length = ::readlink(link.c_str(), path.data(), path.size());
        path.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
        line = "folder:" + path;
    } else {
        line = "error:" + folder.error();
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    return folder ? 0 : 1;
}
