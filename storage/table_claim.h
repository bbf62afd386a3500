#pragma once

#include "scores/score_storage.h"

namespace saihan {

// How one lock of the claim went.
enum class Lock {
    Taken,
    HeldByAnother,
    // None of its own here: the folder lets its player take none, or the
    // file system keeps no locks.
    NotKept,
};

// The locks of one platform that a second copy of the program meets, held
// for as long as this copy runs, and the clean-up that they make safe.
class ClaimSite {
public:
    virtual ~ClaimSite() = default;

    // A lock on the program's folder: every copy started from it meets it.
    virtual StorageResult<Lock> lockProgramFolder() = 0;

    // Opens the table, the file that the name leads to through every link,
    // and locks it by what it is, so that every copy whose table it is meets
    // the lock, whatever names lead there. Anything but a regular file is
    // refused before any lock is taken for it. Replaces a table lock taken
    // before.
    virtual StorageResult<Lock> lockTable() = 0;

    // Whether the name still leads to the file that was locked: another
    // copy's save may have put a new file in its place in between.
    virtual bool tableStillNamed() = 0;

    // Lets go of every lock taken.
    virtual void release() = 0;

    // Clears what killed saves left beside the table and beside the name.
    virtual void removeStaleTemporaries() = 0;
};

// Keeps other copies of the program away from this one's table, by one
// policy on every platform: a copy in the same folder, and one whose table is
// the same file, through a hard link or a symlink, are held off; two tables in
// one folder are not. On the file systems that keep no locks the program runs
// as it would alone.
StorageResult<TableClaim> claimTable(ClaimSite& site);

} // namespace saihan
