#pragma once

#include "scores/score_storage.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace saihan {

// A file open for a save, through the platform's own handle.
class SiteFile {
public:
    virtual ~SiteFile() = default;
    // All of `bytes` at `offset`; on a failure, what went before it stays written.
    virtual StorageResult<> writeAt(std::uint64_t offset, std::string_view bytes) = 0;
    // Up to `count` bytes from the start.
    virtual StorageResult<std::string> readHead(std::size_t count) = 0;
    virtual StorageResult<std::uint64_t> size() = 0;
    // Everything written is on the disk.
    virtual StorageResult<> flush() = 0;
    virtual StorageResult<> cut(std::uint64_t length) = 0;
};

// How a step went that the file's place may refuse, while writing over the
// old file could still serve: a folder that takes no new files, a rename that
// a sticky folder, a mount or another file system refuses.
struct Step {
    enum class Outcome { Done, RefusedByPlace, Failed };
    Outcome outcome = Outcome::Done;
    StorageError error;
};

inline Step refusedOrFailed(StorageError error, bool refusedByPlace)
{
    return {refusedByPlace ? Step::Outcome::RefusedByPlace : Step::Outcome::Failed, std::move(error)};
}

// The file that a save replaces, as its site found it.
struct OldFile {
    SiteFile* file;
    unsigned links;
    // Why its own bytes may not be written over: they could not be read
    // back, to be put back after a failure.
    std::optional<StorageError> notInPlace;
};

// Where one save happens: the file that a name in the program's folder
// stands for, through any link, and the folder that holds it, both as they
// were found when the site was made. The site holds the old file and the
// temporary one for as long as it lives.
class SaveSite {
public:
    virtual ~SaveSite() = default;

    // The file there now, open as far as its user may write it; none when
    // there is none yet. Anything but a regular file, or one that its user
    // may not write, is refused.
    virtual StorageResult<std::optional<OldFile>> openOld() = 0;

    // A fresh file of ours beside it, named as only the program names its
    // files, with what a new file there gets, or the old file's attributes
    // where the system sets them at creation.
    virtual Step createTemporary() = 0;
    virtual SiteFile& temporary() = 0;

    // Gives the temporary file what the old one had beside its bytes; false
    // when any of it cannot be carried over.
    virtual bool carryAttributes() = 0;

    // The temporary file takes the old one's place and name, and that is on
    // the disk.
    virtual Step renameOver() = 0;

    // Removes the temporary file, if there is one that has not taken the
    // old one's place.
    virtual void dropTemporary() = 0;
};

} // namespace saihan
