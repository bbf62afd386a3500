#include "storage/score_replacement.h"

#include "scores/score_file.h"

#include <algorithm>
#include <utility>

namespace saihan {

namespace {

bool beginsWith(SiteFile& file, std::string_view bytes)
{
    const auto head = file.readHead(bytes.size());
    return head && *head == bytes;
}

// Writes `bytes` over the file's own, so that every name and attribute it has
// stays. If that does not reach the disk, the old bytes go back, and the old
// length: all of them for any file up to the largest that is ever read, the
// head for a larger one, whose tail is lost only if the last flush fails.
StorageResult<> writeInPlace(SiteFile& file, std::string_view bytes)
{
    const auto oldSize = file.size();
    if (!oldSize)
        return oldSize.failure();
    const std::size_t keep = std::max(bytes.size(), kScoreFileReadLimit);
    const auto kept = file.readHead(static_cast<std::size_t>(std::min<std::uint64_t>(*oldSize, keep)));
    if (!kept)
        return kept.failure();
    // The new head is on the disk before the old tail is cut, so that the
    // table reads whole at every moment.
    StorageResult<> written = file.writeAt(0, bytes);
    if (written)
        written = file.flush();
    const bool headOnTheDisk = static_cast<bool>(written);
    if (written)
        written = file.cut(bytes.size());
    if (written)
        written = file.flush();
    if (written)
        return written;
    // Each step of the way back is tried whatever the one before did: a
    // write limit may refuse bytes that the failed write never reached.
    static_cast<void>(file.writeAt(0, *kept));
    static_cast<void>(file.cut(*oldSize));
    static_cast<void>(file.flush());
    // A disk that turned read-only after the new head reached it refuses the
    // way back too. The table is then on the disk, ahead of the old tail at
    // most, and a load reads it whole: the save is done.
    if (headOnTheDisk && beginsWith(file, bytes))
        return Done{};
    return written;
}

enum class Way { Rename, InPlace };

// The table is kept until commit, which writes it to the temporary file and
// renames that over the old one, or writes it over the old file's own bytes.
class Replacement final : public ScoreFileWriter {
public:
    Replacement(std::unique_ptr<SaveSite> site, std::optional<OldFile> old, Way way)
        : site_(std::move(site)), old_(old), way_(way)
    {
    }

    ~Replacement() override { site_->dropTemporary(); }

    void write(std::string_view bytes) override { bytes_ += bytes; }

    StorageResult<> commit() override
    {
        if (way_ == Way::InPlace)
            return writeInPlace(*old_->file, bytes_);
        SiteFile& temporary = site_->temporary();
        StorageResult<> written = temporary.writeAt(0, bytes_);
        if (written)
            written = temporary.flush();
        if (!written)
            return written;
        const Step renamed = site_->renameOver();
        if (renamed.outcome == Step::Outcome::Done)
            return Done{};
        if (renamed.outcome == Step::Outcome::Failed || !old_ || old_->notInPlace)
            return renamed.error;
        site_->dropTemporary();
        return writeInPlace(*old_->file, bytes_);
    }

private:
    std::unique_ptr<SaveSite> site_;
    std::optional<OldFile> old_;
    Way way_;
    std::string bytes_;
};

std::unique_ptr<ScoreFileWriter> replacement(std::unique_ptr<SaveSite> site, const std::optional<OldFile>& old, Way way)
{
    return std::make_unique<Replacement>(std::move(site), old, way);
}

} // namespace

StorageResult<std::unique_ptr<ScoreFileWriter>> replaceScoreFile(std::unique_ptr<SaveSite> site)
{
    auto opened = site->openOld();
    if (!opened)
        return opened.failure();
    const std::optional<OldFile> old = *opened;
    const auto overTheOld = [&](const StorageError& refusal) -> StorageResult<std::unique_ptr<ScoreFileWriter>> {
        if (!old)
            return refusal;
        if (old->notInPlace)
            return *old->notInPlace;
        return replacement(std::move(site), old, Way::InPlace);
    };
    // Every name of a hard-linked file must go on naming one file.
    if (old && old->links > 1)
        return overTheOld({});
    const Step created = site->createTemporary();
    if (created.outcome == Step::Outcome::Failed)
        return created.error;
    if (created.outcome == Step::Outcome::RefusedByPlace)
        return overTheOld(created.error);
    // A replacement that is not the user's file as they left it might open
    // it to others.
    if (old && !site->carryAttributes()) {
        site->dropTemporary();
        return overTheOld({});
    }
    return replacement(std::move(site), old, Way::Rename);
}

} // namespace saihan
