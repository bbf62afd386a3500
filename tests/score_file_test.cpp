/*
 * Tests the saving and loading of a five-record score table on real files in a temporary folder. A
 * fixture joins that folder, a storage pointed at it and a counter of event runs; most cases
 * arrange files, go through its save and load, then compare bytes, file identity or the error
 * text. Parameterised suites build on the same fixture and draw their inputs from tables of cases.
 * Much of the checking concerns how a save reaches the disk: by putting a new file in place of the
 * old one, or by writing over the old one where a new file would lose something. Windows and POSIX
 * differ in error texts, links and attributes, so parts of the cases exist on one side alone.
 */
#include "support/folder_storage.h"
#include "support/temp_folder.h"

#include "scores/score_file.h"
#include "scores/score_storage.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>

#ifdef _WIN32
#include <windows.h>

#include <aclapi.h>
#include <psapi.h>
#include <sddl.h>

#include <algorithm>
#else
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace saihan::test {

namespace fs = std::filesystem;

// The system's words for the failures that the cases expect, and the bytes
// of a path as the storage takes them.
#ifdef _WIN32
std::string noSuchFile()
{
    return systemText(ERROR_FILE_NOT_FOUND);
}
std::string noSuchFolder()
{
    return systemText(ERROR_PATH_NOT_FOUND);
}
// Windows answers an attempt to open a folder as a file with "access denied", so that is the text
// to expect here, not one that mentions folders.
std::string isAFolder()
{
    return systemText(ERROR_ACCESS_DENIED);
}
// The same code as for a missing folder: Windows does not tell a path through a plain file from a
// path through nothing. POSIX does, with ENOTDIR.
std::string notAFolder()
{
    return systemText(ERROR_PATH_NOT_FOUND);
}
#else
std::string noSuchFile()
{
    return std::strerror(ENOENT);
}
// POSIX has the one code, ENOENT, for a missing file and a missing folder on the way to it. The
// two functions stay apart because the Windows branch gives them different codes.
std::string noSuchFolder()
{
    return std::strerror(ENOENT);
}
std::string isAFolder()
{
    return std::strerror(EISDIR);
}
std::string notAFolder()
{
    return std::strerror(ENOTDIR);
}
#endif
// Not a system message. The cases that clear storage.folder expect this text word for word.
std::string noFolder()
{
    return "no folder";
}
std::string notARegularFile()
{
    return std::string(kNotARegularFile);
}

std::string bytesOf(const fs::path& path)
{
    // u8string() gives char8_t characters, which do not convert to std::string, so the return
    // copies them over one by one through the iterators.
    const std::u8string utf8 = path.u8string();
    return {utf8.begin(), utf8.end()};
}

// Fills the ranked slots 0 to 4 in the order given, without sorting. Slot 5, the spare, stays as a
// new ScoreTable has it.
ScoreTable tableOf(std::array<std::int32_t, 5> scores, std::array<const char*, 5> codes)
{
    ScoreTable table;
    for (std::size_t n = 0; n < 5; ++n) {
        table.HighScores(n) = scores[n];
        table.HighPass(n) = codes[n];
    }
    return table;
}

// Files a player may keep beside the table, which are never the program's.
const char* const kPlayersFiles[] = {
    "score.dat.backup",
    "score.dat.bak001",
    "score.dat.BACKUP",
    "score.dat.201226",
    "score.dat.Ab3xYz",
    "score.dat.old",
    "score.dat.orig",
    "score.dat.txt",
    ".score.dat.saihan-Ab3xYz",
    ".score.dat.saihan-Ab3xYz.bak",
    ".score.dat.saihan-Ab3xYz.tmp.old",
    ".score.dat.saihan-Ab3xY.tmp",
    ".score.dat.saihan-Ab3xYzW.tmp",
    ".score.dat.saihan-Ab3x-z.tmp",
    "score.dat.saihan-Ab3xYz.tmp",
    ".other.dat.saihan-Ab3xYz.tmp",
};

// GoogleTest builds a new fixture for each test, so every case starts with its own folder and an
// event count of zero.
class ScoreFileTest : public ::testing::Test {
protected:
    ScoreFileTest() { storage.folder = bytesOf(folder.path()); }

    // The save and the load as the game makes them, counting the runs of
    // events they let in.
    StorageResult<> save(const ScoreTable& table)
    {
        // Save and load add to the same counter and nothing sets it back, so a case that checks
        // the count makes a single call before it looks.
        return Save(table, storage, [this] { ++eventRuns; });
    }
    StorageResult<ScoreTable> load()
    {
        return Load(storage, [this] { ++eventRuns; });
    }
    // A save that must succeed; a failure shows the error box's text.
    ::testing::AssertionResult saved(const ScoreTable& table)
    {
        // Returning an AssertionResult instead of the plain result lets ASSERT_TRUE(saved(...))
        // print the error text when the save fails.
        const auto result = save(table);
        if (result)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << result.error();
    }

    TempFolder folder;
    // Declared after the folder, so it is destroyed before it: members go in reverse order of
    // declaration.
    FolderStorage storage;
    int eventRuns = 0;
};

TEST_F(ScoreFileTest, SaveWritesFiveCrLfLinesExactly)
{
    // The two ends of the 32-bit range show the number's form: a score of zero or more gets a
    // leading space where a negative one has its minus, and a space follows every number. An empty
    // code therefore leaves " 0 " with its trailing space.
    const ScoreTable table =
        tableOf({std::numeric_limits<std::int32_t>::max(), 120, 0, -15, std::numeric_limits<std::int32_t>::min()},
                {"abcdef", "qwerty", "", "zyxwvu", "-rxchw83648"});
    ASSERT_TRUE(saved(table));
    EXPECT_EQ(folder.read(), " 2147483647 abcdef\r\n"
                             " 120 qwerty\r\n"
                             " 0 \r\n"
                             "-15 zyxwvu\r\n"
                             "-2147483648 -rxchw83648\r\n");
    EXPECT_EQ(eventRuns, 5) << "events after every record";
}

TEST_F(ScoreFileTest, SaveNeverWritesTheSpareSlot)
{
    // The table has six slots, of which the file takes the first five. The 99 in slot 5 would be
    // the best score here, yet it must neither appear as a sixth line nor push its way into the
    // others.
    ScoreTable table;
    table.HighScores(5) = 99;
    table.HighPass(5) = "spare";
    ASSERT_TRUE(saved(table));
    EXPECT_EQ(folder.read(), " 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n");
}

TEST_F(ScoreFileTest, SaveReplacesALongerOldFileWholeAndLeavesNothingBeside)
{
    // The new table is 31 bytes: 11 for " 1 kaaaaa" with its line end and 5 for each of the four
    // empty records. Writing over the old file without cutting it would leave 4065 bytes of x
    // behind.
    folder.write(std::string(4096, 'x'));
    ASSERT_TRUE(saved(tableOf({1, 0, 0, 0, 0}, {"kaaaaa", "", "", "", ""})));
    EXPECT_EQ(folder.read(), " 1 kaaaaa\r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n");
    // One entry in the folder is score.dat itself, so a temporary file left by the save would make
    // the count 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST_F(ScoreFileTest, LoadReadsBackWhatSaveWrote)
{
    // The scores are already in descending order. A load sorts the ranked records, so a table in
    // any other order would not come back equal to what was saved.
    const ScoreTable table = tableOf({900, 120, 0, -15, std::numeric_limits<std::int32_t>::min()},
                                     {"abcdef", "qwerty", "", "zyxwvu", "-rxchw83648"});
    ASSERT_TRUE(saved(table));
    const auto loaded = load();
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(*loaded, table);
}

// Not UTF-8 where names are bytes; Japanese where they are UTF-16.
#ifdef _WIN32
const fs::path kOddFolderName = fs::path(u8"彩判のフォルダー");
#else
const fs::path kOddFolderName = "caf\xe9";
#endif

TEST_F(ScoreFileTest, AnOddFolderNameKeepsItsBytes)
{
    const fs::path odd = folder.path() / kOddFolderName;
    fs::create_directory(odd);
    // From here the storage works in the inner folder, so the file is read by its full path;
    // folder.read() would look in the outer one.
    storage.folder = bytesOf(odd);
    const ScoreTable table = tableOf({7, 0, 0, 0, 0}, {"abcdef", "", "", "", ""});
    ASSERT_TRUE(saved(table));
    EXPECT_EQ(readFile(odd / "score.dat"), " 7 abcdef\r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n");
    const auto loaded = load();
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(*loaded, table);
}

TEST_F(ScoreFileTest, AHardLinkedFileStaysOneFileUnderEveryName)
{
    folder.write(" 3 aaaaaa\r\n");
    const fs::path otherName = folder.path() / "other-name.dat";
    // Both names now lead to one file. Renaming a new file onto score.dat would part them and
    // leave the old scores under the other name, so the save has to write into the existing file.
    fs::create_hard_link(folder.scoreFile(), otherName);
    ASSERT_TRUE(saved(tableOf({9, 3, 0, 0, 0}, {"bbbbbb", "aaaaaa", "", "", ""})));
    EXPECT_EQ(readFile(otherName), " 9 bbbbbb\r\n 3 aaaaaa\r\n 0 \r\n 0 \r\n 0 \r\n");
    EXPECT_TRUE(fs::equivalent(otherName, folder.scoreFile()));
}

TEST_F(ScoreFileTest, ASaveInProgressKeepsItsFileFromAnotherCopysCleanUp)
{
    folder.write(" 3 aaaaaa\r\n");
    // Takes the writer straight from the storage, without Save, so that the case can stop between
    // opening and commit. That is also why the file ends up with one line instead of five.
    auto writer = storage.replace(kScoreFileName);
    ASSERT_TRUE(writer) << writer.error();
    // A claim clears away files left by killed saves. The file of the open writer looks like one
    // of them by its name, and if the claim removed it the commit below would have nothing to put
    // in place.
    FolderStorage another(storage.folder);
    EXPECT_EQ(claimOf(another.claimTable(kScoreFileName)), "claimed");
    (*writer)->write(scoreLine(9, "bbbbbb"));
    const auto committed = (*writer)->commit();
    EXPECT_TRUE(committed) << committed.error();
    EXPECT_EQ(folder.read(), " 9 bbbbbb\r\n");
}

#ifdef _WIN32
TEST_F(ScoreFileTest, AReadOnlyFileIsNotReplaced)
{
    folder.write(" 3 aaaaaa\r\n");
    ASSERT_TRUE(::SetFileAttributesW(folder.scoreFile().c_str(), FILE_ATTRIBUTE_READONLY));
    // The result is kept and checked after the attribute is set back. A failing ASSERT returns at
    // once, and checking first could leave a read-only file behind for the folder's removal.
    const auto result = save(tableOf({9, 3, 0, 0, 0}, {"bbbbbb", "aaaaaa", "", "", ""}));
    ::SetFileAttributesW(folder.scoreFile().c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), systemText(ERROR_ACCESS_DENIED));
    EXPECT_EQ(folder.read(), " 3 aaaaaa\r\n");
    // The refused save must also take its own temporary file away.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST_F(ScoreFileTest, AReplacementKeepsTheOldFilesHiddenAttribute)
{
    folder.write(" 3 aaaaaa\r\n");
    // A newly created file is not hidden, so a save that replaces the old file has to carry this
    // attribute over itself.
    ASSERT_TRUE(::SetFileAttributesW(folder.scoreFile().c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    ASSERT_TRUE(saved(ScoreTable{}));
    EXPECT_TRUE(::GetFileAttributesW(folder.scoreFile().c_str()) & FILE_ATTRIBUTE_HIDDEN);
}

// Archive aside, which every written file gets; an attribute that the file
// system does not keep, as wine keeps no "not indexed", is passed over.
TEST_F(ScoreFileTest, AReplacementKeepsEachAttributeOfTheOldFileThatItCarries)
{
    const std::pair<DWORD, const char*> attributes[] = {
        {FILE_ATTRIBUTE_HIDDEN, "hidden"},
        {FILE_ATTRIBUTE_SYSTEM, "system"},
        {FILE_ATTRIBUTE_NOT_CONTENT_INDEXED, "not indexed"},
    };
    for (const auto& [attribute, name] : attributes) {
        // Each round writes a new old file. The attribute of the round before has been set back to
        // normal by then, since Windows refuses to create over a hidden or system file without
        // being told those attributes.
        folder.write(" 3 aaaaaa\r\n");
        ASSERT_TRUE(::SetFileAttributesW(folder.scoreFile().c_str(), attribute)) << name;
        // Reads the attribute back, because the call that sets it can succeed on a file system
        // that then drops it. Without the attribute there is nothing to carry over and nothing to
        // set back.
        if (!(::GetFileAttributesW(folder.scoreFile().c_str()) & attribute))
            continue;
        ASSERT_TRUE(saved(ScoreTable{})) << name;
        EXPECT_TRUE(::GetFileAttributesW(folder.scoreFile().c_str()) & attribute) << name;
        ::SetFileAttributesW(folder.scoreFile().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

TEST_F(ScoreFileTest, AFileAnotherProgramHoldsOpenTakesTheTableInPlace)
{
    folder.write(" 3 aaaaaa\r\n");
    // The sharing flags leave out FILE_SHARE_DELETE. While this handle is open, Windows lets
    // others write to the file but refuses to rename another over it, which leaves writing in
    // place as the way to succeed.
    const HANDLE held = ::CreateFileW(folder.scoreFile().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // EXPECT, not ASSERT, so that a failed save still reaches the closing of the handle, without
    // which the folder could not be removed.
    EXPECT_TRUE(saved(tableOf({9, 3, 0, 0, 0}, {"bbbbbb", "aaaaaa", "", "", ""})));
    ::CloseHandle(held);
    EXPECT_EQ(folder.read(), " 9 bbbbbb\r\n 3 aaaaaa\r\n 0 \r\n 0 \r\n 0 \r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

// A file's owner, group and access list, in the system's words (SDDL).
std::wstring securityOf(const fs::path& file)
{
    // The same three parts are asked for and then turned into text, so the string covers the
    // owner, the group and the access list, and no audit entries.
    constexpr SECURITY_INFORMATION kParts =
        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(file.c_str(), SE_FILE_OBJECT, kParts, nullptr, nullptr, nullptr, nullptr,
                                &descriptor) != ERROR_SUCCESS)
        return L"unreadable";
    // Starts as null so that the LocalFree below is harmless when the conversion fails. The text
    // and the descriptor are both allocated by the system for the caller, who must free each.
    wchar_t* text = nullptr;
    std::wstring security = L"unreadable";
    if (::ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, kParts, &text, nullptr))
        security = text;
    ::LocalFree(text);
    ::LocalFree(descriptor);
    return security;
}

// What a file is, whatever its name: a rename puts another in its place.
std::string identityOf(const fs::path& file)
{
    // The qualified name is needed: an unqualified call would find this function, which hides the
    // one in the outer namespace.
    const auto identity = saihan::identityOf(file.wstring());
    return identity ? std::to_string(identity->indexHigh) + ":" + std::to_string(identity->indexLow) : "none";
}

// One old file for a save to meet, and the way the save must take with it.
struct SecurityCase {
    const char* name;
    const wchar_t* accessList; // SDDL given to the file; none: what its folder gives it
    // True when the save must leave a different file under the name, false when it must write into
    // the old one.
    bool renamed;
};

class SecurityTest : public ScoreFileTest, public ::testing::WithParamInterface<SecurityCase> {};

// A replacement is made only where the folder gives a new file what the old
// one has; a file with an access list of its own takes the table in place.
TEST_P(SecurityTest, ASaveKeepsTheOwnerGroupAndAccessList)
{
    folder.write(" 3 aaaaaa\r\n");
    if (GetParam().accessList) {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(GetParam().accessList, SDDL_REVISION_1,
                                                                           &descriptor, nullptr));
        // The outcome is stored so that the descriptor is freed before the ASSERT, which returns
        // from the test when it fails.
        const BOOL set = ::SetFileSecurityW(folder.scoreFile().c_str(), DACL_SECURITY_INFORMATION, descriptor);
        ::LocalFree(descriptor);
        ASSERT_TRUE(set) << systemText(::GetLastError());
    }
    // Taken after any access list has been set, so that the comparison is with the file as the
    // save finds it.
    const std::wstring before = securityOf(folder.scoreFile());
    const std::string identity = identityOf(folder.scoreFile());
    ASSERT_TRUE(saved(tableOf({9, 3, 0, 0, 0}, {"bbbbbb", "aaaaaa", "", "", ""})));
    EXPECT_EQ(folder.read(), " 9 bbbbbb\r\n 3 aaaaaa\r\n 0 \r\n 0 \r\n 0 \r\n");
    EXPECT_EQ(narrow(securityOf(folder.scoreFile())), narrow(before));
    // Compares two truths: whether the identity changed, and whether the case expects it to. The
    // contents are the same either way, so this is what tells a replacement from writing in place.
    EXPECT_EQ(identityOf(folder.scoreFile()) != identity, GetParam().renamed)
        << (GetParam().renamed ? "written over in place" : "another file in place of the old one") << ": file "
        << identity << " before, " << identityOf(folder.scoreFile()) << " after";
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

// In the second list, D:P cuts the file off from what its folder hands down, then gives everyone
// full access and the built-in users read access. A new file in the folder would not get that
// list, so the old file must stay.
INSTANTIATE_TEST_SUITE_P(Files, SecurityTest,
                         ::testing::Values(SecurityCase{"AsTheFolderGivesIt", nullptr, true},
                                           SecurityCase{"AccessListOfItsOwn", L"D:P(A;;FA;;;WD)(A;;FR;;;BU)", false}),
                         caseName);

// Wine maps the whole Unix file system to Z:, so the same folder has a second
// name there; on Windows the same holds for subst drives, short names,
// junctions and shares.
TEST_F(ScoreFileTest, TheFolderReachedByAnotherNameIsHeldToo)
{
    using UnixName = char*(__cdecl*)(const wchar_t*);
    // This export exists in wine's kernel32 alone. On Windows the lookup gives null and the test
    // is skipped.
    const auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
    if (!unixName)
        GTEST_SKIP() << "not under wine, whose Z: drive gives a second name";
    char* unix = unixName(folder.path().c_str());
    ASSERT_NE(unix, nullptr);
    // Builds the second name by putting Z: before the Unix path and turning its slashes round:
    // /tmp/a becomes Z:\tmp\a. The string from wine lies on the process heap and is freed once
    // copied.
    std::string alias = std::string("Z:") + unix;
    ::HeapFree(::GetProcessHeap(), 0, unix);
    std::replace(alias.begin(), alias.end(), '/', '\\');
    ASSERT_TRUE(fs::is_directory(fs::u8path(alias))) << alias;

    folder.write("");
    EXPECT_EQ(claimOf(storage.claimTable(kScoreFileName)), "claimed");
    FolderStorage second(alias);
    // The two storages were given different spellings of one folder, so a claim that went by the
    // path's text would wrongly let the second one in.
    EXPECT_EQ(claimOf(second.claimTable(kScoreFileName)), "held by another") << alias;
}
#endif

#ifndef _WIN32
TEST_F(ScoreFileTest, ALinkToARegularFileStaysALinkAndItsFileIsReplaced)
{
    // The real file lies in a folder of its own, so the save has to follow the link there.
    // Renaming a new file onto score.dat would turn the link into a plain file and leave mine.dat
    // with the old scores.
    const fs::path elsewhere = folder.path() / "kept" / "mine.dat";
    fs::create_directory(elsewhere.parent_path());
    writeFile(elsewhere, " 3 aaaaaa\r\n");
    fs::create_symlink(elsewhere, folder.scoreFile());
    ASSERT_TRUE(saved(tableOf({9, 3, 0, 0, 0}, {"bbbbbb", "aaaaaa", "", "", ""})));
    EXPECT_TRUE(fs::is_symlink(folder.scoreFile()));
    EXPECT_EQ(readFile(elsewhere), " 9 bbbbbb\r\n 3 aaaaaa\r\n 0 \r\n 0 \r\n 0 \r\n");
}

TEST_F(ScoreFileTest, SaveKeepsTheModeOfTheOldFile)
{
    folder.write("");
    // Mode 0640. A new file under the common umask 022 would get 0644 and let everyone read it, so
    // the save must carry the old mode over.
    fs::permissions(folder.scoreFile(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(saved(ScoreTable{}));
    EXPECT_EQ(fs::status(folder.scoreFile()).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}
#endif

struct LoadCase {
    const char* name;
    std::string bytes;
    // What the slots hold after the load has sorted them, not the order of the lines. The last of
    // the six is the spare.
    std::array<std::int32_t, 6> scores;
    std::array<const char*, 6> codes;
};

class LoadTest : public ScoreFileTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadTest, ReadsRecordsIntoSlots)
{
    folder.write(GetParam().bytes);
    const auto table = load();
    ASSERT_TRUE(table) << table.error();
    for (std::size_t n = 0; n < 6; ++n) {
        EXPECT_EQ(table->HighScores(n), GetParam().scores[n]) << "slot " << n;
        EXPECT_EQ(table->HighPass(n), GetParam().codes[n]) << "slot " << n;
    }
}

// Expected slots show reading and then sorting. In UnreadableRecordsUseUpTheirSlots the empty
// line, "x7" and the number too large for 32 bits each take a slot as zero with no code, giving 9,
// 0, 0, 0, 3, which sorts to 9, 3, 0, 0, 0. HandEditedOrderIsSortedStably has two scores of 3, and
// b stays ahead of d as in the file. In SpareStaysOutOfTheSort the 50 is sixth and stays in slot
// 5, though it beats all the others.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadTest,
    ::testing::Values(
        LoadCase{"Empty", "", {0, 0, 0, 0, 0, 0}, {"", "", "", "", "", ""}},
        LoadCase{"AsSaved",
                 " 50 aaaaaa\r\n 40 bbbbbb\r\n 30 \r\n-2 cccccc\r\n-9 dddddd\r\n",
                 {50, 40, 30, -2, -9, 0},
                 {"aaaaaa", "bbbbbb", "", "cccccc", "dddddd", ""}},
        LoadCase{"FewerThanFive", " 7 abcdef\r\n", {7, 0, 0, 0, 0, 0}, {"abcdef", "", "", "", "", ""}},
        LoadCase{"PaddedToFourteen",
                 " 120          abcdef\r\n   3          ghijkl\r\n",
                 {120, 3, 0, 0, 0, 0},
                 {"abcdef", "ghijkl", "", "", "", ""}},
        LoadCase{"BareLineFeeds", " 5 abcdef\n 4 ghijkl\n", {5, 4, 0, 0, 0, 0}, {"abcdef", "ghijkl", "", "", "", ""}},
        LoadCase{"LoneCarriageReturns",
                 " 5 abcdef\r 4 ghijkl\r 3 mnopqr\r",
                 {5, 4, 3, 0, 0, 0},
                 {"abcdef", "ghijkl", "mnopqr", "", "", ""}},
        LoadCase{"ByteOrderMarkFirst",
                 "\xEF\xBB\xBF 120 abcdef\r\n 4 ghijkl\r\n",
                 {120, 4, 0, 0, 0, 0},
                 {"abcdef", "ghijkl", "", "", "", ""}},
        LoadCase{"LastLineWithoutLineEnd",
                 " 5 abcdef\r\n 4 ghijkl",
                 {5, 4, 0, 0, 0, 0},
                 {"abcdef", "ghijkl", "", "", "", ""}},
        LoadCase{"SixthRecordFillsTheSpare",
                 " 6 a\r\n 5 b\r\n 4 c\r\n 3 d\r\n 2 e\r\n 1 f\r\n",
                 {6, 5, 4, 3, 2, 1},
                 {"a", "b", "c", "d", "e", "f"}},
        LoadCase{"AfterTheSixthIsIgnored",
                 " 6 a\r\n 5 b\r\n 4 c\r\n 3 d\r\n 2 e\r\n 1 f\r\n 9 g\r\n 8 h\r\n",
                 {6, 5, 4, 3, 2, 1},
                 {"a", "b", "c", "d", "e", "f"}},
        LoadCase{"UnreadableRecordsUseUpTheirSlots",
                 " 9 a\r\n\r\nx7 b\r\n 99999999999 c\r\n 3 d\r\n",
                 {9, 3, 0, 0, 0, 0},
                 {"a", "d", "", "", "", ""}},
        LoadCase{"PlusSignAndCommaAreNotNumbers",
                 "+5 a\r\n5,5 b\r\n 4 c\r\n",
                 {4, 0, 0, 0, 0, 0},
                 {"c", "", "", "", "", ""}},
        LoadCase{"HandEditedOrderIsSortedStably",
                 " 1 a\r\n 3 b\r\n 2 c\r\n 3 d\r\n 0 e\r\n",
                 {3, 3, 2, 1, 0, 0},
                 {"b", "d", "c", "a", "e", ""}},
        LoadCase{"SpareStaysOutOfTheSort",
                 " 1 a\r\n 1 b\r\n 1 c\r\n 1 d\r\n 1 e\r\n 50 f\r\n",
                 {1, 1, 1, 1, 1, 50},
                 {"a", "b", "c", "d", "e", "f"}},
        LoadCase{"ScoreOnlyLineHasAnEmptyCode", " 0 \r\n 0\r\n", {0, 0, 0, 0, 0, 0}, {"", "", "", "", "", ""}}),
    caseName);

TEST_F(ScoreFileTest, LoadRunsEventsAfterEveryRecord)
{
    // Three records give three runs: the events follow the records found, not the five slots.
    folder.write(" 3 a\r\n 2 b\r\n 1 c\r\n");
    ASSERT_TRUE(load());
    EXPECT_EQ(eventRuns, 3);
}

// Sparse where the file system allows it.
#ifdef _WIN32
constexpr std::uintmax_t kHugeFile = std::uintmax_t{512} << 20;
#else
// The type is widened before the shift, as 2 shifted by 30 does not fit a 32-bit int.
constexpr std::uintmax_t kHugeFile = std::uintmax_t{2} << 30;
#endif

// The most memory the process has held at once, in bytes.
std::uint64_t peakMemory()
{
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
    return counters.PeakWorkingSetSize;
#else
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux counts ru_maxrss in kilobytes, and the Windows branch gives bytes, hence the factor.
    return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
#endif
}

// A hard-linked file is written over in place. However large it is, only
// the head that the table may overwrite is kept, to be put back on a failure.
TEST_F(ScoreFileTest, AHugeLinkedFileIsWrittenOverKeepingOnlyItsHead)
{
    {
        // The inner block closes the stream, so the record is on file before resize_file extends
        // it with zeros.
        std::ofstream out(folder.scoreFile(), std::ios::binary);
        out << " 8 aaaaaa\r\n";
    }
    fs::resize_file(folder.scoreFile(), kHugeFile);
    const fs::path otherName = folder.path() / "other-name.dat";
    fs::create_hard_link(folder.scoreFile(), otherName);
    // The peak does not fall again, so the difference below is how far the save raised it. Reading
    // the old file whole would add 512 MiB or 2 GiB, well past the 64 MiB allowed.
    const std::uint64_t before = peakMemory();
    ASSERT_TRUE(saved(tableOf({9, 8, 0, 0, 0}, {"bbbbbb", "aaaaaa", "", "", ""})));
    EXPECT_LT(peakMemory() - before, std::uint64_t{64} << 20) << "the old file was read whole";
    // The file must also be cut to the new table's length; otherwise the zeros would follow the
    // fifth line.
    EXPECT_EQ(readFile(otherName), " 9 bbbbbb\r\n 8 aaaaaa\r\n 0 \r\n 0 \r\n 0 \r\n");
    EXPECT_TRUE(fs::equivalent(otherName, folder.scoreFile()));
}

TEST_F(ScoreFileTest, AHugeFileIsReadOnlyAsFarAsTheCap)
{
    const std::string records = " 8 aaaaaa\r\n";
    {
        std::ofstream out(folder.scoreFile(), std::ios::binary);
        out << records;
    }
    fs::resize_file(folder.scoreFile(), kHugeFile); // zeros after the record
    const auto read = storage.read(kScoreFileName, kScoreFileReadLimit);
    ASSERT_TRUE(read) << read.error();
    // Exactly the limit: a file larger than the cap gives its first bytes and no error.
    EXPECT_EQ(read->size(), kScoreFileReadLimit);
    const auto table = load();
    ASSERT_TRUE(table) << table.error();
    // The zeros after the record make no readable score, so 8 stays first.
    EXPECT_EQ(table->HighScores(0), 8);
}

// Hand-made tables at the read limit, with codes far longer than the game's.
struct LimitCase {
    const char* name;
    std::string bytes;
};

// `lines` lines of code letters that fill the read limit exactly.
std::string longLines(std::size_t lines, std::string_view lineEnd)
{
    std::string bytes;
    for (std::size_t n = 0; n < lines; ++n) {
        // Shares out what is left among the lines still to come, so that rounding is made up later
        // and the last line takes the exact rest. With a limit of 103 and five lines the lengths
        // would be 20, 20, 21, 21 and 21. A length must cover the "0 " and the line end, or the
        // unsigned subtraction below wraps.
        const std::size_t length = (kScoreFileReadLimit - bytes.size()) / (lines - n);
        bytes += "0 " + std::string(length - 2 - lineEnd.size(), 'c') + std::string(lineEnd);
    }
    return bytes;
}

// In the first case the 7 bytes taken off are " 100 " and the line end. Saving adds bytes to both:
// four empty records of 5 bytes to the first, and 2 bytes to each of five lines, 10 in all, to the
// second. Written back unshortened, either would pass the limit.
const LimitCase kAtTheLimit[] = {
    {"OneLongCodeFillsTheLimit", " 100 " + std::string(kScoreFileReadLimit - 7, 'a') + "\r\n"},
    // Each line grows by a space and a CR when the game writes it.
    {"FiveLongLinesWithBareLineFeeds", longLines(5, "\n")},
};

class ReadLimitTest : public ScoreFileTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(ReadLimitTest, WhatALoadGivesIsSavedBackWholeAndSoIsTheNextGame)
{
    folder.write(GetParam().bytes);
    // Checks the arithmetic of the case itself, since a file short of the limit would prove
    // nothing.
    ASSERT_EQ(fs::file_size(folder.scoreFile()), kScoreFileReadLimit);
    auto table = load();
    ASSERT_TRUE(table) << table.error();
    for (const char* step : {"as loaded", "with a game ranked last"}) {
        // The string_view compares the text; comparing two const char* would compare addresses.
        if (std::string_view(step) != "as loaded") {
            // One below slot 3 keeps the table in descending order, so the sort on reloading
            // leaves this record in slot 4.
            table->HighScores(4) = table->HighScores(3) - 1;
            table->HighPass(4) = "zzzzzz";
        }
        ASSERT_TRUE(saved(*table)) << step;
        // A file over the limit would be cut off at the next load, and its last codes with it.
        EXPECT_LE(fs::file_size(folder.scoreFile()), kScoreFileReadLimit) << step;
        const auto reloaded = load();
        ASSERT_TRUE(reloaded) << reloaded.error();
        // The comparison is with the table as loaded, not with the hand-made file, whose codes may
        // come in shorter. The spare is left out because a save does not write it.
        for (std::size_t n = 0; n < ScoreTable::kRanked; ++n) {
            EXPECT_EQ(reloaded->HighScores(n), table->HighScores(n)) << step << ", slot " << n;
            // Compares inside EXPECT_TRUE so that a failure reports the two lengths; EXPECT_EQ
            // would print codes of many thousands of letters if the limit is that large.
            EXPECT_TRUE(reloaded->HighPass(n) == table->HighPass(n))
                << step << ", slot " << n << ": a code of " << table->HighPass(n).size() << " bytes read back as "
                << reloaded->HighPass(n).size();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ReadLimitTest, ::testing::ValuesIn(kAtTheLimit), caseName);

TEST_F(ScoreFileTest, AClaimedFolderIsRefusedToASecondClaimAndClearedOfStaleSaves)
{
    folder.write("");
    // A name as a killed save leaves it: six letters or digits between "saihan-" and ".tmp", with
    // a dot in front. The player's files miss that form narrowly, by five or seven characters, a
    // hyphen, no leading dot or a further ending, and must all survive the claim.
    const fs::path stale = folder.path() / ".score.dat.saihan-Ab3xYz.tmp";
    writeFile(stale, " 12 ab");
    for (const char* name : kPlayersFiles)
        writeFile(folder.path() / name, "mine");
    EXPECT_EQ(claimOf(storage.claimTable(kScoreFileName)), "claimed");
    EXPECT_FALSE(fs::exists(stale)) << "left by a killed save";
    for (const char* name : kPlayersFiles)
        EXPECT_EQ(readFile(folder.path() / name), "mine") << name;
    EXPECT_EQ(claimOf(storage.claimTable(kScoreFileName)), "claimed") << "the holder may ask again";

    FolderStorage second(storage.folder);
    // The claim belongs to the storage object, not to the process: a second object is refused here
    // although both live in the same program.
    EXPECT_EQ(claimOf(second.claimTable(kScoreFileName)), "held by another");
    TempFolder elsewhere;
    writeFile(elsewhere.scoreFile(), "");
    FolderStorage third(bytesOf(elsewhere.path()));
    EXPECT_EQ(claimOf(third.claimTable(kScoreFileName)), "claimed") << "other folders are free";
}

// One way for score.dat or its folder to be unusable, shared by the load and the save suites.
struct OpenFailure {
    const char* name;
    // A plain function pointer, so the lambdas in the tables must capture nothing. It gets the
    // storage too, because some cases change the folder that it points at.
    void (*arrange)(const TempFolder&, FolderStorage&);
    std::string (*text)(); // the error box's text
    // For a save: what score.dat became during a game that read a plain one.
    bool duringTheGame = false;
};

void folderMissing(const TempFolder& f, FolderStorage& s)
{
    s.folder = bytesOf(f.path() / "gone");
}

#ifndef _WIN32
// Opening a FIFO for reading normally waits for a writer, so a load or save that opened it without
// care would hang instead of failing. The function returns void because ASSERT needs that.
void fifo(const TempFolder& f, FolderStorage&)
{
    ASSERT_EQ(::mkfifo(f.scoreFile().c_str(), 0600), 0);
}

// The device itself where this may make one, a FIFO otherwise.
void deviceLink(const TempFolder& f, FolderStorage&)
{
    // Making a device usually takes root, hence the fallback. The node lies in the temporary
    // folder, and SaveFailureTest looks for it there under this name.
    const fs::path device = f.path() / "null";
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        ASSERT_EQ(::mkfifo(device.c_str(), 0666), 0);
    }
    fs::create_symlink(device, f.scoreFile());
}
#endif

// The links to /dev/zero and /dev/urandom lead to files without an end, so they must be refused
// for their kind and not read until they finish. A dangling link counts as a missing file.
const OpenFailure kUnreadable[] = {
    {"Missing", [](const TempFolder&, FolderStorage&) {}, noSuchFile},
    {"FolderMissing", folderMissing, noSuchFolder},
    {"FolderUnknown", [](const TempFolder&, FolderStorage& s) { s.folder.clear(); }, noFolder},
    {"IsAFolder", [](const TempFolder& f, FolderStorage&) { fs::create_directory(f.scoreFile()); }, isAFolder},
#ifndef _WIN32
    {"DanglingLink",
     [](const TempFolder& f, FolderStorage&) { fs::create_symlink(f.path() / "nowhere", f.scoreFile()); }, noSuchFile},
    {"Fifo", fifo, notARegularFile},
    {"LinkToADevice", deviceLink, notARegularFile},
    {"LinkToDevZero", [](const TempFolder& f, FolderStorage&) { fs::create_symlink("/dev/zero", f.scoreFile()); },
     notARegularFile},
    {"LinkToDevUrandom", [](const TempFolder& f, FolderStorage&) { fs::create_symlink("/dev/urandom", f.scoreFile()); },
     notARegularFile},
#endif
};

class LoadFailureTest : public ScoreFileTest, public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(LoadFailureTest, SaysWhyInTheSystemsWords)
{
    // The folder starts empty and the arrangement runs before the load, so the Missing case needs
    // to do nothing.
    GetParam().arrange(folder, storage);
    const auto table = load();
    ASSERT_FALSE(table);
    EXPECT_EQ(table.error(), GetParam().text());
}

INSTANTIATE_TEST_SUITE_P(Files, LoadFailureTest, ::testing::ValuesIn(kUnreadable), caseName);

// A missing score.dat is no failure for a save, so that case is absent here. The cases marked true
// first load a plain file, which is then swapped for something else.
const OpenFailure kUnwritable[] = {
    {"FolderMissing", folderMissing, noSuchFolder},
    {"FolderUnknown", [](const TempFolder&, FolderStorage& s) { s.folder.clear(); }, noFolder},
    {"ParentIsAFile",
     [](const TempFolder& f, FolderStorage& s) {
         writeFile(f.path() / "plain", "x");
         s.folder = bytesOf(f.path() / "plain");
     },
     notAFolder},
    {"ScoreFileIsAFolder",
     [](const TempFolder& f, FolderStorage&) {
         fs::create_directory(f.scoreFile());
         // A file inside lets the test see that the folder and its contents outlived the save.
         writeFile(f.scoreFile() / "keep", "kept");
     },
     isAFolder, true},
#ifndef _WIN32
    {"Fifo", fifo, notARegularFile, true},
    {"LinkToADevice", deviceLink, notARegularFile, true},
#endif
};

class SaveFailureTest : public ScoreFileTest, public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(SaveFailureTest, SaysWhyAndKeepsWhatWasThere)
{
    if (GetParam().duringTheGame) {
        folder.write(" 3 aaaaaa\r\n");
        ASSERT_TRUE(load());
        // Frees the name, since making a folder, a FIFO or a link fails where a file already
        // stands.
        fs::remove(folder.scoreFile());
    }
    GetParam().arrange(folder, storage);
    // symlink_status looks at the link itself. With status, a link replaced by a file of the same
    // kind as its target would pass unnoticed.
    const auto before = fs::symlink_status(folder.scoreFile()).type();
    // Counted after the arrangement because the cases differ: none for a missing folder, two for
    // the device link and its node. It counts the temporary folder itself, as storage.folder may
    // not exist.
    const auto entries = std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator());
    const auto result = save(tableOf({5, 0, 0, 0, 0}, {"aaaaau", "", "", "", ""}));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), GetParam().text());
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), entries)
        << "nothing left beside score.dat";
    EXPECT_EQ(fs::symlink_status(folder.scoreFile()).type(), before) << "score.dat is what it was";
    // A save that followed the link could replace the node behind it while the link stayed as it
    // was, so the target is checked too.
    if (fs::is_symlink(folder.scoreFile()) && fs::exists(folder.path() / "null")) {
        EXPECT_NE(fs::symlink_status(folder.path() / "null").type(), fs::file_type::regular);
    }
    if (fs::is_directory(folder.scoreFile())) {
        EXPECT_EQ(readFile(folder.scoreFile() / "keep"), "kept");
    }
}

INSTANTIATE_TEST_SUITE_P(Files, SaveFailureTest, ::testing::ValuesIn(kUnwritable), caseName);

#ifdef _WIN32
// Wine answers "E:" and "E:\" alike from outside, so the rule is held here.
TEST(FolderOf, IsTheFilesFolderAndADrivesRootKeepsItsBackslash)
{
    const std::pair<std::wstring_view, std::wstring_view> cases[] = {
        {L"E:\\saihan.exe", L"E:\\"},
        {L"C:\\Games\\saihan\\saihan.exe", L"C:\\Games\\saihan"},
        {L"\\\\server\\share\\saihan.exe", L"\\\\server\\share"},
        {L"E:\\Games\\saihan.exe", L"E:\\Games"},
        {L"\\\\?\\E:\\score.dat", L"\\\\?\\E:\\"},
    };
    for (const auto& [file, folder] : cases)
        EXPECT_EQ(folderOf(std::wstring(file)), folder) << narrow(file);
}
#endif

} // namespace saihan::test
