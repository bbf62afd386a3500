// Windows' own error texts as the error box shows them, and the one
// conversion between the core's UTF-8 and the system's UTF-16, under wine.
#include "system/win32/system_text.h"

#include "scores/score_file.h"
#include "support/folder_storage.h"
#include "support/temp_folder.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace saihan::test {

// What the system itself says for `code`, as it gives it: most texts end in
// a line end, for a console.
std::wstring formattedBySystem(DWORD code)
{
    // 1024 characters is the room for one text; a longer one makes the call fail, and its length
    // then comes back as 0.
    wchar_t text[1024]{};
    // IGNORE_INSERTS leaves marks such as %1 in the text as they are; without it the call would
    // look for arguments, and none are given here.
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                          text, static_cast<DWORD>(std::size(text)), nullptr);
    // A code without a text gives length 0 and so an empty string, which the tests below take as
    // "the system has no text".
    return std::wstring(text, length);
}

bool endsInALineEndOrSpace(const std::string& text)
{
    // The empty check comes first because back() on an empty string is undefined.
    return !text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ');
}

struct ErrorCase {
    const char* name;
    DWORD code;
};

class SystemTextTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(SystemTextTest, IsTheSystemsOwnWordsWithoutTheLineEnd)
{
    const std::wstring raw = formattedBySystem(GetParam().code);
    ASSERT_FALSE(raw.empty()) << "the system has no text for " << GetParam().code;
    const std::string text = systemText(GetParam().code);
    EXPECT_FALSE(endsInALineEndOrSpace(text)) << '"' << text << '"';
    ASSERT_FALSE(text.empty());
    // Both sides are compared in UTF-8, so that text.size() below is a byte position in this
    // string as well.
    const std::string whole = narrow(raw);
    EXPECT_TRUE(whole.starts_with(text)) << '"' << text << "\" is not the start of \"" << whole << '"';
    // The search starts where systemText stopped: for "Denied.\r\n" against "Denied." it starts at
    // byte 7, meets only the line end and gives npos.
    EXPECT_EQ(whole.find_first_not_of("\r\n ", text.size()), std::string::npos)
        << "only the line end is left off \"" << whole << '"';
}

// The errors that the score file's boxes show.
INSTANTIATE_TEST_SUITE_P(
    Codes, SystemTextTest,
    ::testing::Values(ErrorCase{"FileNotFound", ERROR_FILE_NOT_FOUND}, ErrorCase{"PathNotFound", ERROR_PATH_NOT_FOUND},
                      ErrorCase{"AccessDenied", ERROR_ACCESS_DENIED},
                      ErrorCase{"SharingViolation", ERROR_SHARING_VIOLATION},
                      ErrorCase{"LockViolation", ERROR_LOCK_VIOLATION}, ErrorCase{"DiskFull", ERROR_DISK_FULL},
                      ErrorCase{"WriteProtect", ERROR_WRITE_PROTECT}, ErrorCase{"AlreadyExists", ERROR_ALREADY_EXISTS}),
    caseName);

TEST(SystemText, ACodeWithoutATextIsNamedByItsNumber)
{
    // 0x20000000 is 536870912 and 0xABCD is 43981, which add up to the decimal number expected
    // below.
    constexpr DWORD kUnknown = 0x2000ABCD; // the customer bit: no system text
    ASSERT_TRUE(formattedBySystem(kUnknown).empty());
    EXPECT_EQ(systemText(kUnknown), "Error 536914893");
}

TEST(SystemText, TheBoxForAMissingScoreFileEndsWithItsLastWord)
{
    // Nothing is written into the folder, so Load has to fail and hand over the text of its box.
    TempFolder folder;
    FolderStorage storage(narrow(folder.path().wstring()));
    const auto loaded = Load(storage, [] {});
    ASSERT_FALSE(loaded) << "an empty folder has no score.dat";
    EXPECT_FALSE(loaded.error().empty());
    EXPECT_FALSE(endsInALineEndOrSpace(loaded.error())) << '"' << loaded.error() << '"';
}

struct TextCase {
    const char* name;
    std::string utf8;
    std::wstring utf16;
};

class ConversionTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ConversionTest, WidensAndNarrowsEveryCharacterWhole)
{
    // Compared inside EXPECT_TRUE, so that a failure reports a count of code units instead of
    // printing wide strings.
    EXPECT_TRUE(widen(GetParam().utf8) == GetParam().utf16)
        << "widened to " << widen(GetParam().utf8).size() << " code units";
    EXPECT_EQ(narrow(GetParam().utf16), GetParam().utf8);
}

// The last case holds a character outside the 16-bit range: 𠮷 takes two UTF-16 code units and four
// UTF-8 bytes, so "𠮷野" is three units and seven bytes. Converting unit by unit would break it.
INSTANTIATE_TEST_SUITE_P(Texts, ConversionTest,
                         ::testing::Values(TextCase{"Empty", "", L""}, TextCase{"OneLetter", "a", L"a"},
                                           TextCase{"Ascii", "score.dat", L"score.dat"},
                                           TextCase{"Japanese", "このフォルダーの彩判はすでに起動しています。",
                                                    L"このフォルダーの彩判はすでに起動しています。"},
                                           TextCase{"HalfWidthKana", "ﾌｧｲﾙ(&F)", L"ﾌｧｲﾙ(&F)"},
                                           TextCase{"BeyondTheFirstPlane", "𠮷野", L"𠮷野"}),
                         caseName);

} // namespace saihan::test
