// The one replacement policy over the platform's own file operations, with
// one of them failing or refused as a real file system may fail it: a write
// that stops part way, a flush, a cut or a rename that fails, a folder or a
// place that refuses. The same table of faults runs on both platforms.
#include "support/case_name.h"
#include "support/temp_folder.h"

#include "storage/save_site.h"
#include "storage/score_replacement.h"
#include "storage/temporary_name.h"

#ifdef _WIN32
#include "storage/win32/win32_paths.h"
#include "storage/win32/win32_save_site.h"
#else
#include "storage/posix/posix_save_site.h"
#include "storage/posix/program_folder.h"

#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

namespace saihan::test {

namespace fs = std::filesystem;

namespace {

// The platform's own site of a save of score.dat in `folder`.
std::unique_ptr<SaveSite> siteIn(const fs::path& folder)
{
#ifdef _WIN32
    return std::make_unique<Win32SaveSite>((folder / "score.dat").wstring());
#else
    auto opened = openFolderAt(folder.string());
    EXPECT_TRUE(opened) << opened.error();
    return std::make_unique<PosixSaveSite>(FilePlace{std::move(*opened), "score.dat"});
#endif
}

// What a file is, whatever its name: a rename puts another file in place.
std::string identityOf(const fs::path& file)
{
#ifdef _WIN32
    const auto identity = saihan::identityOf(file.wstring());
    return identity ? std::to_string(identity->volume) + ":" + std::to_string(identity->indexHigh) + ":" +
                          std::to_string(identity->indexLow)
                    : "";
#else
    struct stat status {};
    return ::stat(file.c_str(), &status) == 0 ? std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino)
                                              : "";
#endif
}

const std::string kInjected = "the disk failed";

enum class Op { None, Write, Flush, Cut, CreateTemporary, Rename };
enum class OnFile { Old, Temporary };

// The one operation that fails: on which file, at its how-manieth call, and
// for a write whether half of it reached the file first; whether the place
// refuses the rename before that; and whether the disk then refuses every
// write, cut and flush of the file after it, as one turned read-only does.
struct Fault {
    Op op = Op::None;
    OnFile file = OnFile::Old;
    int call = 1;
    bool partWay = false;
    Step::Outcome outcome = Step::Outcome::Failed; // of a failed creation or rename
    bool renameRefused = false;
    bool readOnlyAfter = false;
};

class FaultyFile final : public SiteFile {
public:
    FaultyFile(const Fault& fault, OnFile which) : fault_(fault), which_(which) {}
    void wrap(SiteFile& real) { real_ = &real; }

    StorageResult<> writeAt(std::uint64_t offset, std::string_view bytes) override
    {
        if (!failsNow(Op::Write))
            return real_->writeAt(offset, bytes);
        if (fault_.partWay)
            static_cast<void>(real_->writeAt(offset, bytes.substr(0, bytes.size() / 2)));
        return StorageError{kInjected};
    }
    StorageResult<std::string> readHead(std::size_t count) override { return real_->readHead(count); }
    StorageResult<std::uint64_t> size() override { return real_->size(); }
    StorageResult<> flush() override { return failsNow(Op::Flush) ? StorageError{kInjected} : real_->flush(); }
    StorageResult<> cut(std::uint64_t length) override
    {
        return failsNow(Op::Cut) ? StorageError{kInjected} : real_->cut(length);
    }

private:
    bool failsNow(Op op)
    {
        if (readOnly_)
            return true;
        if (fault_.op != op || fault_.file != which_ || ++calls_[op] != fault_.call)
            return false;
        readOnly_ = fault_.readOnlyAfter;
        return true;
    }

    const Fault& fault_;
    OnFile which_;
    SiteFile* real_ = nullptr;
    std::map<Op, int> calls_;
    bool readOnly_ = false;
};

// The platform's site, with the fault put in front of it.
class FaultySite final : public SaveSite {
public:
    FaultySite(std::unique_ptr<SaveSite> real, const Fault& fault)
        : real_(std::move(real)), fault_(fault), old_(fault, OnFile::Old), temporary_(fault, OnFile::Temporary)
    {
    }

    StorageResult<std::optional<OldFile>> openOld() override
    {
        auto old = real_->openOld();
        if (old && *old) {
            old_.wrap(*(*old)->file);
            (*old)->file = &old_;
        }
        return old;
    }
    Step createTemporary() override
    {
        if (fault_.op == Op::CreateTemporary)
            return {fault_.outcome, {kInjected}};
        const Step made = real_->createTemporary();
        temporary_.wrap(real_->temporary());
        return made;
    }
    SiteFile& temporary() override { return temporary_; }
    bool carryAttributes() override { return real_->carryAttributes(); }
    Step renameOver() override
    {
        if (fault_.renameRefused)
            return {Step::Outcome::RefusedByPlace, {"a sticky folder"}};
        if (fault_.op == Op::Rename)
            return {fault_.outcome, {kInjected}};
        return real_->renameOver();
    }
    void dropTemporary() override { real_->dropTemporary(); }

private:
    std::unique_ptr<SaveSite> real_;
    const Fault& fault_;
    FaultyFile old_;
    FaultyFile temporary_;
};

} // namespace

const std::string kNew = " 12 abcdbm\r\n 9 hnyeee\r\n 0 \r\n 0 \r\n 0 \r\n";
// Longer than the new table, as a table padded to 14 is; and shorter.
const std::string kLongOld = " 120          abcdef\r\n 100          ghijkl\r\n  80          mnopqr\r\n"
                             "  60          stuvwx\r\n  40          yzabcd\r\n";
const std::string kShortOld = " 7 kept\r\n";
// Far beyond what a table needs, and beyond what a write in place keeps.
const std::string kHugeOld = kLongOld + std::string(100 * 1024, 'x');

struct PolicyCase {
    const char* name;
    const std::string* old; // none: there is no score.dat yet
    bool hardLinked;        // so the table goes over the old file's own bytes
    Fault fault;
    bool saved;
    bool renamed = false; // a new file took the old one's name
    // A disk that refused the way back leaves the new table over the old
    // file's head, and its tail after it.
    bool newOverTheOld = false;
};

constexpr Step::Outcome kRefused = Step::Outcome::RefusedByPlace;

const PolicyCase kCases[] = {
    {"Renamed", &kLongOld, false, {}, true, true},
    {"Made", nullptr, false, {}, true},
    {"TemporaryWriteStopsPartWay", &kLongOld, false, {Op::Write, OnFile::Temporary, 1, true}, false},
    {"TemporaryFlushFails", &kLongOld, false, {Op::Flush, OnFile::Temporary}, false},
    {"RenameFails", &kShortOld, false, {Op::Rename}, false},
    {"RenameRefusedByThePlaceGoesInPlace", &kLongOld, false, {Op::None, OnFile::Old, 1, false, {}, true}, true},
    {"RenameRefusedThenTheWriteInPlaceFails", &kLongOld, false, {Op::Write, OnFile::Old, 1, true, {}, true}, false},
    {"FolderTakesNoNewFileGoesInPlace",
     &kShortOld,
     false,
     {Op::CreateTemporary, OnFile::Old, 1, false, kRefused},
     true},
    {"FolderTakesNoNewFileAndThereIsNone",
     nullptr,
     false,
     {Op::CreateTemporary, OnFile::Old, 1, false, kRefused},
     false},
    {"CreationFails", &kShortOld, false, {Op::CreateTemporary}, false},
    {"InPlaceOverALongerTable", &kLongOld, true, {}, true},
    {"InPlaceOverAShorterTable", &kShortOld, true, {}, true},
    {"InPlaceWriteStopsPartWayOverALongerTable", &kLongOld, true, {Op::Write, OnFile::Old, 1, true}, false},
    {"InPlaceWriteStopsPartWayOverAShorterTable", &kShortOld, true, {Op::Write, OnFile::Old, 1, true}, false},
    {"InPlaceFirstFlushFails", &kLongOld, true, {Op::Flush, OnFile::Old, 1}, false},
    {"InPlaceCutFails", &kLongOld, true, {Op::Cut, OnFile::Old, 1}, false},
    {"InPlaceLastFlushFailsAfterTheCut", &kLongOld, true, {Op::Flush, OnFile::Old, 2}, false},
    {"InPlaceLastFlushFailsOverAShorterTable", &kShortOld, true, {Op::Flush, OnFile::Old, 2}, false},
    {"InPlaceOverAHugeFileFailsAtTheFirstFlush", &kHugeOld, true, {Op::Flush, OnFile::Old, 1}, false},
    // The new head had reached the disk: the table is there for a load.
    {"InPlaceDiskTurnsReadOnlyAtTheCut",
     &kLongOld,
     true,
     {Op::Cut, OnFile::Old, 1, false, {}, false, true},
     true,
     false,
     true},
    {"InPlaceDiskTurnsReadOnlyAtTheLastFlush",
     &kLongOld,
     true,
     {Op::Flush, OnFile::Old, 2, false, {}, false, true},
     true},
    // Whether the new head reached the disk cannot be told.
    {"InPlaceDiskTurnsReadOnlyAtTheFirstFlush",
     &kLongOld,
     true,
     {Op::Flush, OnFile::Old, 1, false, {}, false, true},
     false,
     false,
     true},
};

class SavePolicyTest : public ::testing::TestWithParam<PolicyCase> {};

long entriesIn(const fs::path& folder)
{
    return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
}

TEST_P(SavePolicyTest, SavesTheNewTableOrLeavesTheOldOneByteForByte)
{
    const PolicyCase& c = GetParam();
    TempFolder folder;
    if (c.old)
        folder.write(*c.old);
    if (c.hardLinked)
        fs::create_hard_link(folder.scoreFile(), folder.path() / "other-name.dat");
    const long entries = entriesIn(folder.path());
    const std::string before = c.old ? identityOf(folder.scoreFile()) : "";

    StorageResult<> result = Done{};
    {
        auto writer = replaceScoreFile(std::make_unique<FaultySite>(siteIn(folder.path()), c.fault));
        if (!writer) {
            result = writer.failure();
        } else {
            (*writer)->write(kNew);
            result = (*writer)->commit();
        }
    }

    if (c.saved) {
        EXPECT_TRUE(result) << result.error();
    } else {
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), kInjected);
    }
    if (c.newOverTheOld) {
        EXPECT_EQ(folder.read(), kNew + c.old->substr(kNew.size())) << "the new table over the old one's head";
    } else if (c.saved) {
        EXPECT_EQ(folder.read(), kNew);
    } else {
        if (c.old) {
            EXPECT_EQ(folder.read().size(), c.old->size()) << "the old length";
            EXPECT_EQ(folder.read(), *c.old) << "the old bytes";
        } else {
            EXPECT_FALSE(fs::exists(folder.scoreFile()));
        }
    }
    if (c.old) {
        EXPECT_EQ(identityOf(folder.scoreFile()) != before, c.renamed)
            << (c.renamed ? "written over in place" : "another file in place of the old one");
    }
    if (c.hardLinked) {
        EXPECT_TRUE(fs::equivalent(folder.scoreFile(), folder.path() / "other-name.dat")) << "one file, two names";
    }
    EXPECT_EQ(entriesIn(folder.path()), entries + (!c.old && c.saved ? 1 : 0)) << "nothing left beside score.dat";
}

INSTANTIATE_TEST_SUITE_P(Faults, SavePolicyTest, ::testing::ValuesIn(kCases), caseName);

// Two saves at once, of two copies or of one killed and one running, must
// never draw the same name; and each name is one that only the program makes.
TEST(TemporaryNames, AreNewAtEveryDrawAndOfTheProgramsOwnShape)
{
    std::mt19937 letters(20261220);
    std::set<std::string> drawn;
    for (int draw = 0; draw < 100; ++draw) {
        const std::string name = temporaryNameFor("score.dat", letters);
        EXPECT_TRUE(isTemporaryOf(name, "score.dat")) << name;
        EXPECT_TRUE(name.starts_with(".score.dat.saihan-") && name.ends_with(".tmp")) << name;
        drawn.insert(name);
    }
    EXPECT_EQ(drawn.size(), 100u) << "a name drawn twice";
}

} // namespace saihan::test
