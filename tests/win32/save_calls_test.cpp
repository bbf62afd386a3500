// Windows' own calls that a save makes, put in front of in this program's
// import table, which the storage's calls go through: each is written down,
// and one of them can be made to fail once, as a failing disk would.
#include "support/case_name.h"
#include "support/folder_storage.h"
#include "support/temp_folder.h"

#include "scores/score_file.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace saihan::test {

namespace fs = std::filesystem;

namespace {

std::vector<std::string>* record = nullptr;
std::string failing; // the call that fails next, once, with `failure`
const DWORD kFailure = ERROR_IO_DEVICE;
DWORD failure = kFailure;

// How much of what it is given each write takes, as a disk may take less.
enum class Writes { Whole, Half, Nothing };
Writes writes = Writes::Whole;

bool failsNow(const char* call)
{
    if (record)
        record->push_back(call);
    if (failing != call)
        return false;
    failing.clear();
    ::SetLastError(failure);
    return true;
}

// Puts `hook` in the import table's place of `dll`'s `name`; gives back the
// system's own.
void* putInFront(const char* dll, const char* name, void* hook)
{
    auto* base = reinterpret_cast<BYTE*>(::GetModuleHandleW(nullptr));
    const auto* headers =
        reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* module = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); module->Name;
         ++module) {
        if (::_stricmp(reinterpret_cast<const char*>(base + module->Name), dll) != 0)
            continue;
        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + module->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal) ||
                std::strcmp(reinterpret_cast<const char*>(
                                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData)->Name),
                            name) != 0)
                continue;
            DWORD was = 0;
            ::VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &was);
            void* real = reinterpret_cast<void*>(slots->u1.Function);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(hook);
            ::VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, was, &was);
            return real;
        }
    }
    return nullptr;
}

decltype(&::WriteFile) realWrite;
decltype(&::FlushFileBuffers) realFlush;
decltype(&::SetEndOfFile) realCut;
decltype(&::MoveFileExW) realMove;

BOOL WINAPI write(HANDLE file, LPCVOID bytes, DWORD count, LPDWORD written, LPOVERLAPPED overlapped)
{
    if (failsNow("WriteFile"))
        return FALSE;
    if (writes == Writes::Nothing) {
        *written = 0;
        return TRUE;
    }
    return realWrite(file, bytes, writes == Writes::Half ? (count + 1) / 2 : count, written, overlapped);
}

BOOL WINAPI flush(HANDLE file)
{
    return !failsNow("FlushFileBuffers") && realFlush(file);
}

BOOL WINAPI cut(HANDLE file)
{
    return !failsNow("SetEndOfFile") && realCut(file);
}

BOOL WINAPI move(LPCWSTR from, LPCWSTR to, DWORD flags)
{
    std::string call = "MoveFileExW";
    if (flags & MOVEFILE_REPLACE_EXISTING)
        call += " replacing";
    if (flags & MOVEFILE_WRITE_THROUGH)
        call += " through";
    return !failsNow(call.c_str()) && realMove(from, to, flags);
}

// Gives the name of a call that is not in the import table, which the
// storage then never makes.
template <typename Call> std::string hook(Call& real, const char* name, Call hook)
{
    real = reinterpret_cast<Call>(putInFront("kernel32.dll", name, reinterpret_cast<void*>(hook)));
    return real ? "" : std::string(" ") + name;
}

std::string hookAll()
{
    return hook(realWrite, "WriteFile", &write) + hook(realFlush, "FlushFileBuffers", &flush) +
           hook(realCut, "SetEndOfFile", &cut) + hook(realMove, "MoveFileExW", &move);
}

class SaveCalls : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const std::string missing = hookAll();
        ASSERT_EQ(missing, "") << "never called by the storage: not in the import table";
    }

    SaveCalls()
    {
        folder.write(kOld);
        storage.folder = folder.path().string();
    }

    void writtenInPlace() const
    {
        ASSERT_TRUE(::CreateHardLinkW((folder.path() / "other-name.dat").c_str(), folder.scoreFile().c_str(), nullptr));
    }

    // The save's calls, or the error box's text.
    std::string save()
    {
        std::vector<std::string> calls;
        record = &calls;
        const auto saved = Save(table(), storage, [] {});
        record = nullptr;
        std::string told;
        for (const std::string& call : calls)
            told += (told.empty() ? "" : ", ") + call;
        return saved ? told : saved.error();
    }

    static ScoreTable table()
    {
        ScoreTable table;
        table.HighScores(0) = 120;
        table.HighPass(0) = "abcdbm";
        return table;
    }

    const std::string kOld = " 9 hnyeee-and-more\r\n 4 dddddd-and-more\r\n";
    const std::string kNew = " 120 abcdbm\r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n";
    TempFolder folder;
    FolderStorage storage;
};

long entriesIn(const fs::path& folder)
{
    return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
}

} // namespace

// Each file is flushed before it stands for the table, and the rename
// itself reaches the disk before the save is done.
TEST_F(SaveCalls, ARenamedTableIsFlushedAndMovedThroughToTheDisk)
{
    EXPECT_EQ(save(), "WriteFile, FlushFileBuffers, MoveFileExW replacing through");
    EXPECT_EQ(folder.read(), kNew);
}

// The new head is on the disk before the old tail is cut, and so is the cut.
TEST_F(SaveCalls, InPlaceTheNewHeadIsFlushedBeforeTheOldTailIsCut)
{
    writtenInPlace();
    EXPECT_EQ(save(), "WriteFile, FlushFileBuffers, SetEndOfFile, FlushFileBuffers");
    EXPECT_EQ(folder.read(), kNew);
}

struct FailingCall {
    const char* name;
    const char* call;
    bool inPlace;
};

class FailingSaveCall : public SaveCalls, public ::testing::WithParamInterface<FailingCall> {};

TEST_P(FailingSaveCall, ShowsWindowsTextAndLeavesTheOldFileByteForByte)
{
    if (GetParam().inPlace)
        writtenInPlace();
    const long entries = entriesIn(folder.path());
    failing = GetParam().call;
    EXPECT_EQ(save(), systemText(kFailure));
    EXPECT_TRUE(failing.empty()) << "the call was never made";
    failing.clear();
    EXPECT_EQ(folder.read(), kOld);
    EXPECT_EQ(entriesIn(folder.path()), entries) << "nothing left beside score.dat";
}

INSTANTIATE_TEST_SUITE_P(Calls, FailingSaveCall,
                         ::testing::Values(FailingCall{"WriteOfTheNewFile", "WriteFile", false},
                                           FailingCall{"FlushOfTheNewFile", "FlushFileBuffers", false},
                                           FailingCall{"Move", "MoveFileExW replacing through", false},
                                           FailingCall{"InPlaceWrite", "WriteFile", true},
                                           FailingCall{"InPlaceFlushOfTheNewHead", "FlushFileBuffers", true},
                                           FailingCall{"InPlaceCut", "SetEndOfFile", true}),
                         caseName);

struct ShortWrite {
    const char* name;
    Writes writes;
    bool inPlace;
};

class ShortWriteTest : public SaveCalls, public ::testing::WithParamInterface<ShortWrite> {};

// A write that takes part of the bytes is made again with the rest; one that
// takes none is a full disk, and the old table stays.
TEST_P(ShortWriteTest, IsCarriedOnOrFailsAsAFullDisk)
{
    if (GetParam().inPlace)
        writtenInPlace();
    const long entries = entriesIn(folder.path());
    writes = GetParam().writes;
    const std::string calls = save();
    writes = Writes::Whole;
    if (GetParam().writes == Writes::Half) {
        EXPECT_NE(calls.find("WriteFile, WriteFile"), std::string::npos) << calls;
        EXPECT_EQ(folder.read(), kNew);
    } else {
        EXPECT_EQ(calls, systemText(ERROR_DISK_FULL));
        EXPECT_EQ(folder.read(), kOld);
    }
    EXPECT_EQ(entriesIn(folder.path()), entries) << "nothing left beside score.dat";
}

INSTANTIATE_TEST_SUITE_P(Writes, ShortWriteTest,
                         ::testing::Values(ShortWrite{"HalfRenamed", Writes::Half, false},
                                           ShortWrite{"HalfInPlace", Writes::Half, true},
                                           ShortWrite{"NothingRenamed", Writes::Nothing, false},
                                           ShortWrite{"NothingInPlace", Writes::Nothing, true}),
                         caseName);

struct RefusedMove {
    const char* name;
    DWORD error;
};

class RefusedMoveTest : public SaveCalls, public ::testing::WithParamInterface<RefusedMove> {};

// The old file's own rights forbid its deletion, another program holds it,
// or it stands on another volume: its own bytes still take the table.
TEST_P(RefusedMoveTest, TheTableGoesOverTheOldFilesBytes)
{
    failing = "MoveFileExW replacing through";
    failure = GetParam().error;
    const std::string calls = save();
    failure = kFailure;
    EXPECT_EQ(calls, "WriteFile, FlushFileBuffers, MoveFileExW replacing through, WriteFile, FlushFileBuffers, "
                     "SetEndOfFile, FlushFileBuffers");
    EXPECT_EQ(folder.read(), kNew);
    EXPECT_EQ(entriesIn(folder.path()), 1) << "nothing left beside score.dat";
}

INSTANTIATE_TEST_SUITE_P(Errors, RefusedMoveTest,
                         ::testing::Values(RefusedMove{"AccessDenied", ERROR_ACCESS_DENIED},
                                           RefusedMove{"SharingViolation", ERROR_SHARING_VIOLATION},
                                           RefusedMove{"NotSameDevice", ERROR_NOT_SAME_DEVICE}),
                         caseName);

} // namespace saihan::test
