/*
 * Claims, reads and replaces the score table from one folder, which is opened on first use and
 * kept. Names are followed through links from that folder, and the work is done where they lead.
 * The locks that a claim takes stay in this object, and a save gets access to the table's lock so
 * that its rename can pass it on.
 */
#include "storage/posix/posix_score_storage.h"

#include "storage/posix/file_place.h"
#include "storage/posix/posix_io.h"
#include "storage/posix/posix_save_site.h"
#include "storage/posix/program_folder.h"
#include "storage/posix/regular_file.h"
#include "storage/score_replacement.h"

#include <cerrno>
#include <csignal>
#include <string>

#include <fcntl.h>

namespace saihan {

PosixScoreStorage::PosixScoreStorage()
{
    // A write past a file-size limit would otherwise end the program in the
    // middle of a save; ignored, it fails as any write may, and the old table
    // is put back.
    std::signal(SIGXFSZ, SIG_IGN);
}

StorageResult<FileDescriptor> PosixScoreStorage::openFolder()
{
    return openProgramFolder();
}

StorageResult<int> PosixScoreStorage::folder()
{
    // A failed open stores nothing, so the next call tries again. The number returned is only
    // lent: folder_ still owns the descriptor.
    if (!folder_) {
        auto opened = openFolder();
        if (!opened)
            return opened.failure();
        folder_ = std::move(*opened);
    }
    return folder_.get();
}

StorageResult<TableClaim> PosixScoreStorage::claimTable(std::string_view name)
{
    if (claim_)
        return *claim_;
    const auto place = folder();
    if (!place)
        return place.failure();
    PosixClaimSite site(*place, std::string(name), locks_);
    const auto claimed = saihan::claimTable(site);
    // HeldByAnother and failures are not remembered, so a later call tries for the locks again;
    // any other result answers all later calls.
    if (claimed && *claimed != TableClaim::HeldByAnother)
        claim_ = *claimed;
    return claimed;
}

StorageResult<std::string> PosixScoreStorage::read(std::string_view name, std::size_t limit)
{
    const auto place = folder();
    if (!place)
        return place.failure();
    const auto target = followLinks(*place, name);
    if (!target)
        return target.failure();
    RegularFile file;
    if (const int error = openRegularAt(target->folder.get(), target->name, O_RDONLY, file); error != 0)
        return openFailure(error);
    std::string bytes;
    if (!readUpTo(file.fd.get(), limit, bytes))
        return systemError(errno);
    return bytes;
}

StorageResult<std::unique_ptr<ScoreFileWriter>> PosixScoreStorage::replace(std::string_view name)
{
    const auto place = folder();
    if (!place)
        return place.failure();
    auto target = followLinks(*place, name);
    if (!target)
        return target.failure();
    // The site keeps a pointer to the table's lock, so this object must outlive it.
    return replaceScoreFile(std::make_unique<PosixSaveSite>(std::move(*target), &locks_.table));
}

} // namespace saihan
