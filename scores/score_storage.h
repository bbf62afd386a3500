#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace saihan {

// Texts of our own for refusals the system has no words for.
inline constexpr std::string_view kNotARegularFile = "score.dat が通常のファイルではありません。";
inline constexpr std::string_view kFolderInUse = "このフォルダーの彩判はすでに起動しています。";

// A replacement of the score file under way. Nothing reaches the old file
// until commit; dropping an uncommitted writer leaves the old file as it was.
class ScoreFileWriter {
public:
    virtual ~ScoreFileWriter() = default;
    // A failure is kept and reported by commit.
    virtual void write(std::string_view bytes) = 0;
    // Puts everything written in place of the old file whole. Returns the
    // system's text for a failure, or "" once the new file is in place; on a
    // failure the old file is kept byte for byte.
    virtual std::string commit() = 0;
};

struct FileRead {
    std::string bytes;
    std::string error; // the system's text; empty when the read succeeded
};

enum class FolderClaim {
    Claimed,
    HeldByAnother,
    // The system keeps no locks there; the program runs as it would alone.
    Unavailable,
};

// What the score file needs of the platform. Paths are the system's own
// bytes, passed on unchanged.
class ScoreStorage {
public:
    virtual ~ScoreStorage() = default;

    // The folder that holds the program, or "" with the system's text.
    virtual std::string programFolder(std::string& error) = 0;
    virtual char pathSeparator() const = 0;

    // Keeps other copies of the program out of `folder` for as long as this
    // one runs, and clears what their killed saves left behind.
    virtual FolderClaim claimFolder(const std::string& folder) = 0;

    // At most `limit` bytes of a regular file; never waits for a writer.
    virtual FileRead read(const std::string& path, std::size_t limit) = 0;

    // Starts replacing `path`; nullptr with the system's text if it cannot.
    virtual std::unique_ptr<ScoreFileWriter> replace(const std::string& path, std::string& error) = 0;
};

} // namespace saihan
