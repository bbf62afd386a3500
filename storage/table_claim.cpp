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
    const auto own = site.lockProgramFolder();
    if (own && *own != Lock::HeldByAnother) {
        const auto table = lockTheTableStillNamed(site);
        if (table && *table != Lock::HeldByAnother) {
            // No other copy can be saving this table now.
            site.removeStaleTemporaries();
            return *table == Lock::Taken ? TableClaim::Claimed : TableClaim::Unavailable;
        }
        site.release();
        if (!table)
            return table.failure();
        return TableClaim::HeldByAnother;
    }
    site.release();
    if (!own)
        return own.failure();
    return TableClaim::HeldByAnother;
}

} // namespace saihan
