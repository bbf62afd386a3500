#include "support/fake_toolkit.h"
#include "support/temp_folder.h"

#include "scores/score_file.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <limits>

namespace saihan::test {

ScoreTable tableOf(std::array<std::int32_t, 5> scores, std::array<const char*, 5> codes)
{
    ScoreTable table;
    for (std::size_t n = 0; n < 5; ++n) {
        table.HighScores(n) = scores[n];
        table.HighPass(n) = codes[n];
    }
    return table;
}

class ScoreFileTest : public ::testing::Test {
protected:
    ScoreFileTest() { toolkit.folder = folder.path().string(); }

    TempFolder folder;
    FakeToolkit toolkit;
};

TEST(ScoreFilePath, AddsASeparatorOnlyWhenMissing)
{
    EXPECT_EQ(scoreFilePath("/opt/saihan"), "/opt/saihan/score.dat");
    EXPECT_EQ(scoreFilePath("/"), "/score.dat");
    EXPECT_EQ(scoreFilePath("/opt/saihan/"), "/opt/saihan/score.dat");
}

TEST_F(ScoreFileTest, SaveWritesFiveCrLfLinesExactly)
{
    const ScoreTable table =
        tableOf({std::numeric_limits<std::int32_t>::max(), 120, 0, -15, std::numeric_limits<std::int32_t>::min()},
                {"abcdef", "qwerty", "", "zyxwvu", "-rxchw83648"});
    Save(table, toolkit);
    EXPECT_EQ(folder.read(), " 2147483647 abcdef\r\n"
                             " 120 qwerty\r\n"
                             " 0 \r\n"
                             "-15 zyxwvu\r\n"
                             "-2147483648 -rxchw83648\r\n");
    EXPECT_TRUE(toolkit.messages.empty());
    EXPECT_EQ(toolkit.eventRuns, 5) << "events after every record";
}

TEST_F(ScoreFileTest, SaveNeverWritesTheSpareSlot)
{
    ScoreTable table;
    table.HighScores(5) = 99;
    table.HighPass(5) = "spare";
    Save(table, toolkit);
    EXPECT_EQ(folder.read(), " 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n");
}

TEST_F(ScoreFileTest, SaveReplacesALongerOldFileWhole)
{
    folder.write(std::string(4096, 'x'));
    Save(tableOf({1, 0, 0, 0, 0}, {"kaaaaa", "", "", "", ""}), toolkit);
    EXPECT_EQ(folder.read(), " 1 kaaaaa\r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n");
}

TEST_F(ScoreFileTest, LoadReadsBackWhatSaveWrote)
{
    const ScoreTable saved = tableOf({900, 120, 0, -15, std::numeric_limits<std::int32_t>::min()},
                                     {"abcdef", "qwerty", "", "zyxwvu", "-rxchw83648"});
    Save(saved, toolkit);
    ScoreTable loaded;
    Load(loaded, toolkit);
    EXPECT_EQ(loaded, saved);
}

struct LoadCase {
    const char* name;
    std::string bytes;
    std::array<std::int32_t, 6> scores;
    std::array<const char*, 6> codes;
};

class LoadTest : public ScoreFileTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadTest, ReadsRecordsIntoSlots)
{
    folder.write(GetParam().bytes);
    ScoreTable table;
    Load(table, toolkit);
    for (std::size_t n = 0; n < 6; ++n) {
        EXPECT_EQ(table.HighScores(n), GetParam().scores[n]) << "slot " << n;
        EXPECT_EQ(table.HighPass(n), GetParam().codes[n]) << "slot " << n;
    }
    EXPECT_TRUE(toolkit.messages.empty());
}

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
    folder.write(" 3 a\r\n 2 b\r\n 1 c\r\n");
    ScoreTable table;
    Load(table, toolkit);
    EXPECT_EQ(toolkit.eventRuns, 3);
}

struct OpenFailure {
    const char* name;
    void (*arrange)(const TempFolder&, FakeToolkit&);
};

void folderMissing(const TempFolder& f, FakeToolkit& t)
{
    t.folder = (f.path() / "gone").string();
}

const OpenFailure kUnreadable[] = {
    {"Missing", [](const TempFolder&, FakeToolkit&) {}},
    {"FolderMissing", folderMissing},
    {"IsAFolder", [](const TempFolder& f, FakeToolkit&) { std::filesystem::create_directory(f.scoreFile()); }},
};

class LoadFailureTest : public ScoreFileTest, public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(LoadFailureTest, ShowsTheErrorBoxThenEndsTheProgram)
{
    GetParam().arrange(folder, toolkit);
    ScoreTable table;
    EXPECT_THROW(Load(table, toolkit), ProgramEnded);
    ASSERT_EQ(toolkit.messages.size(), 1u);
    EXPECT_EQ(toolkit.messages[0].first, "エラー");
    EXPECT_FALSE(toolkit.messages[0].second.empty());
    EXPECT_EQ(table, ScoreTable{});
}

INSTANTIATE_TEST_SUITE_P(Files, LoadFailureTest, ::testing::ValuesIn(kUnreadable), caseName);

TEST_F(ScoreFileTest, MissingFileIsReportedAsSuch)
{
    ScoreTable table;
    EXPECT_THROW(Load(table, toolkit), ProgramEnded);
    ASSERT_EQ(toolkit.messages.size(), 1u);
    EXPECT_NE(toolkit.messages[0].second.find("No such file"), std::string::npos) << toolkit.messages[0].second;
}

const OpenFailure kUnwritable[] = {
    {"FolderMissing", folderMissing},
    {"ParentIsAFile",
     [](const TempFolder& f, FakeToolkit& t) {
         writeFile(f.path() / "plain", "x");
         t.folder = (f.path() / "plain").string();
     }},
    {"ScoreFileIsAFolder",
     [](const TempFolder& f, FakeToolkit&) {
         std::filesystem::create_directory(f.scoreFile());
         writeFile(f.scoreFile() / "keep", "kept");
     }},
};

class SaveFailureTest : public ScoreFileTest, public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(SaveFailureTest, ShowsTheErrorBoxKeepsWhatWasThereAndReturns)
{
    GetParam().arrange(folder, toolkit);
    Save(tableOf({5, 0, 0, 0, 0}, {"aaaaau", "", "", "", ""}), toolkit);
    ASSERT_EQ(toolkit.messages.size(), 1u);
    EXPECT_EQ(toolkit.messages[0].first, "エラー");
    EXPECT_FALSE(toolkit.messages[0].second.empty());
    EXPECT_EQ(toolkit.log.back().rfind("message=", 0), 0u) << "nothing after the error box";
    if (std::filesystem::is_directory(folder.scoreFile())) {
        EXPECT_EQ(readFile(folder.scoreFile() / "keep"), "kept");
    }
}

INSTANTIATE_TEST_SUITE_P(Files, SaveFailureTest, ::testing::ValuesIn(kUnwritable), caseName);

TEST_F(ScoreFileTest, ExitDuringSaveLeavesTheOldTable)
{
    const std::string old = " 9 aaaaaa\r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n";
    folder.write(old);
    toolkit.postOnRun(3, [&] { toolkit.endProgram(); });
    EXPECT_THROW(Save(tableOf({50, 9, 0, 0, 0}, {"bbbbbb", "aaaaaa", "", "", ""}), toolkit), ProgramEnded);
    EXPECT_EQ(folder.read(), old);
}

} // namespace saihan::test
