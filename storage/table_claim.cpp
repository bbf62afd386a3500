#include "storage/table_claim.h"

namespace saihan {

namespace {

// A copy whose save keeps replacing the table can move it this many times
// while we lock it; it is held by another then.
constexpr int kAttempts = 8;

StorageResult<Lock> lockTheTableStillNamed(ClaimSite& site)
{
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const auto table = site.lockTable();
        if (!table || *table != Lock::Taken || site.tableStillNamed())
            return table;
    }
    return Lock::HeldByAnother;
}

} // namespace

StorageResult<TableClaim> claimTable(ClaimSite& site)
{
    auto lock = site.lockProgramFolder();
    if (lock && *lock != Lock::HeldByAnother)
        lock = lockTheTableStillNamed(site);
    if (!lock || *lock == Lock::HeldByAnother) {
        site.release();
        if (!lock)
            return lock.failure();
        return TableClaim::HeldByAnother;
    }
    // No other copy can be saving this table now.
    site.removeStaleTemporaries();
    return *lock == Lock::Taken ? TableClaim::Claimed : TableClaim::Unavailable;
}

} // namespace saihan
