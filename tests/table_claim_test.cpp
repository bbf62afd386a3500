// The one claim on the table over the platform's own locks: which copies
// meet each other, whatever names lead them to their tables, before and
// after the first one's save. The same table of cases runs on both platforms.
#include "support/case_name.h"
#include "support/folder_storage.h"
#include "support/temp_folder.h"
#include "support/two_tables.h"

#include "scores/score_file.h"

#ifdef _WIN32
#include "storage/win32/win32_claim.h"
#include "storage/win32/win32_paths.h"
#endif

#include <gtest/gtest.h>

namespace saihan::test {

namespace fs = std::filesystem;

namespace {

// Two installs, "a" and "b", each a folder with a score.dat, under `base`.
void twoFolders(const fs::path& base)
{
    for (const char* install : {"a", "b"}) {
        fs::create_directory(base / install);
        writeFile(base / install / "score.dat", kOldTable);
    }
}

void hardLinksInTwoFolders(const fs::path& base)
{
    twoFolders(base);
    fs::remove(base / "b" / "score.dat");
    fs::create_hard_link(base / "a" / "score.dat", base / "b" / "score.dat");
}

#ifndef _WIN32
// Every table in one folder of their own, "tables", behind a link from each install.
void linkedTo(const fs::path& base, const char* a, const char* b)
{
    fs::create_directory(base / "tables");
    for (const auto& [install, table] : {std::pair{"a", a}, std::pair{"b", b}}) {
        fs::create_directory(base / install);
        if (!fs::exists(base / "tables" / table))
            writeFile(base / "tables" / table, kOldTable);
        fs::create_symlink(fs::path("..") / "tables" / table, base / install / "score.dat");
    }
}

void linksToOneTable(const fs::path& base)
{
    linkedTo(base, "shared.dat", "shared.dat");
}

void linksToTwoNamesOfOneFile(const fs::path& base)
{
    fs::create_directory(base / "tables");
    writeFile(base / "tables" / "one.dat", kOldTable);
    fs::create_hard_link(base / "tables" / "one.dat", base / "tables" / "two.dat");
    linkedTo(base, "one.dat", "two.dat");
}

void linksToTwoTablesInOneFolder(const fs::path& base)
{
    linkedTo(base, "mine.dat", "yours.dat");
}
#endif

// Another program saves a.dat as many editors and sync clients do: a new file
// renamed over it.
void replacedByAnotherProgram(const fs::path& base)
{
    writeFile(base / "a" / "edited", kNewTable);
    fs::rename(base / "a" / "edited", base / "a" / "score.dat");
}

} // namespace

struct ClaimCase {
    const char* name;
    void (*arrange)(const fs::path& base);
    const char* secondFolder;                          // "a": a copy in the first one's own folder
    bool firstSavesFirst;                              // the first copy saves before the second starts
    const char* second;                                // the second copy's claim
    void (*meanwhile)(const fs::path& base) = nullptr; // before the second starts
};

namespace {

const char* const kHeld = "held by another";
const char* const kClaimed = "claimed";

const ClaimCase kCases[] = {
    {"SameFolder", twoFolders, "a", false, kHeld},
    {"SameFolderAfterARenamedSave", twoFolders, "a", true, kHeld},
    {"SameFolderAfterAnotherProgramReplacedTheTable", twoFolders, "a", false, kHeld, replacedByAnotherProgram},
    {"OtherFolders", twoFolders, "b", false, kClaimed},
    {"HardLinksInTwoFolders", hardLinksInTwoFolders, "b", false, kHeld},
    {"HardLinksInTwoFoldersAfterASaveInPlace", hardLinksInTwoFolders, "b", true, kHeld},
#ifndef _WIN32
    {"LinksToOneTable", linksToOneTable, "b", false, kHeld},
    {"LinksToOneTableAfterARenamedSave", linksToOneTable, "b", true, kHeld},
    {"LinksToTwoNamesOfOneFile", linksToTwoNamesOfOneFile, "b", false, kHeld},
    {"LinksToTwoTablesInOneFolder", linksToTwoTablesInOneFolder, "b", false, kClaimed},
    {"LinksToTwoTablesInOneFolderAfterASave", linksToTwoTablesInOneFolder, "b", true, kClaimed},
#endif
};

class TableClaimTest : public ::testing::TestWithParam<ClaimCase> {};

} // namespace

TEST_P(TableClaimTest, KeepsASecondCopyOffTheSameTableByAnyNameAndNoOther)
{
    const ClaimCase& c = GetParam();
    TempFolder base;
    c.arrange(base.path());
    FolderStorage first((base.path() / "a").string());
    ASSERT_EQ(claimOf(first.claimTable(kScoreFileName)), kClaimed);
    if (c.firstSavesFirst) {
        const auto saved = Save(newTable(), first, [] {});
        ASSERT_TRUE(saved) << saved.error();
    }
    if (c.meanwhile)
        c.meanwhile(base.path());
    {
        FolderStorage second((base.path() / c.secondFolder).string());
        EXPECT_EQ(claimOf(second.claimTable(kScoreFileName)), c.second);
    }
    if (std::string_view(c.second) == kHeld) {
        EXPECT_EQ(readFile(base.path() / "a" / "score.dat"), c.firstSavesFirst || c.meanwhile ? kNewTable : kOldTable)
            << "the first copy's table";
    }
    FolderStorage first2((base.path() / "a").string());
    EXPECT_EQ(claimOf(first2.claimTable(kScoreFileName)), kHeld) << "the first copy still holds its own table";
}

// Once the first copy has ended, the second starts.
TEST_P(TableClaimTest, ASecondCopyStartsOnceTheFirstHasEnded)
{
    const ClaimCase& c = GetParam();
    TempFolder base;
    c.arrange(base.path());
    {
        FolderStorage first((base.path() / "a").string());
        ASSERT_EQ(claimOf(first.claimTable(kScoreFileName)), kClaimed);
        if (c.firstSavesFirst) {
            const auto saved = Save(newTable(), first, [] {});
            ASSERT_TRUE(saved) << saved.error();
        }
    }
    FolderStorage second((base.path() / c.secondFolder).string());
    EXPECT_EQ(claimOf(second.claimTable(kScoreFileName)), kClaimed);
}

INSTANTIATE_TEST_SUITE_P(Tables, TableClaimTest, ::testing::ValuesIn(kCases), caseName);

#ifdef _WIN32
struct StaleLockCase {
    const char* name;
    bool ofTheFolder; // else of the table
    bool hardLinked;
    const char* claim;
};

class StaleLockTest : public ::testing::TestWithParam<StaleLockCase> {};

// Wine numbers files by their inodes, and a number comes again once its file
// has gone: a lock by number that a running copy kept for a file deleted
// meanwhile may name this copy's folder or table. It holds off only what the
// number alone can tell, a table of several names.
TEST_P(StaleLockTest, ALockByTheNumberOfAFileGoneHoldsOffOnlyATableOfSeveralNames)
{
    const StaleLockCase& c = GetParam();
    TempFolder folder;
    folder.write(kOldTable);
    if (c.hardLinked)
        fs::create_hard_link(folder.scoreFile(), folder.path() / "other-name.dat");
    const auto identity = identityOf(c.ofTheFolder ? folder.path().wstring() : folder.scoreFile().wstring());
    ASSERT_TRUE(identity) << identity.error();
    UniqueHandle stale;
    const auto taken = lockByIdentity(*identity, stale);
    ASSERT_TRUE(taken && *taken == Lock::Taken) << "the stale lock";
    FolderStorage storage(folder.path().string());
    EXPECT_EQ(claimOf(storage.claimTable(kScoreFileName)), c.claim);
}

INSTANTIATE_TEST_SUITE_P(Locks, StaleLockTest,
                         ::testing::Values(StaleLockCase{"OfTheFolder", true, false, kClaimed},
                                           StaleLockCase{"OfATableOfOneName", false, false, kClaimed},
                                           StaleLockCase{"OfATableOfTwoNames", false, true, kHeld}),
                         caseName);
#endif

} // namespace saihan::test
