#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace saihan {

// Texts of our own for refusals the system has no words for.
inline constexpr std::string_view kNotARegularFile = "score.dat が通常のファイルではありません。";
inline constexpr std::string_view kFolderInUse = "このフォルダーの彩判はすでに起動しています。";

// Why a storage call did not do its work: the system's own text.
struct StorageError {
    std::string text;
};

struct Done {};

// What every storage call gives back: its value, or why there is none.
template <typename T = Done> class StorageResult {
public:
    StorageResult(T value) : state_(std::move(value)) {}
    StorageResult(StorageError error) : state_(std::move(error)) {}

    explicit operator bool() const { return state_.index() == 0; }
    T& operator*() { return std::get<0>(state_); }
    const T& operator*() const { return std::get<0>(state_); }
    T* operator->() { return &std::get<0>(state_); }
    const T* operator->() const { return &std::get<0>(state_); }
    const std::string& error() const { return std::get<1>(state_).text; }
    // Why there is none, to give back as another call's result in one step:
    // `return opened.failure();`
    const StorageError& failure() const { return std::get<1>(state_); }

private:
    std::variant<T, StorageError> state_;
};

// A replacement of the score file under way. Nothing reaches the old file
// until commit; dropping an uncommitted writer leaves the old file as it was.
class ScoreFileWriter {
public:
    virtual ~ScoreFileWriter() = default;
    virtual void write(std::string_view bytes) = 0;
    // Puts everything written in place of the old file whole. On a failure
    // the old file is kept byte for byte, its length included.
    virtual StorageResult<> commit() = 0;
};

enum class TableClaim {
    Claimed,
    HeldByAnother,
    // The file system keeps no locks; the program runs as it would alone.
    Unavailable,
};

// What the score file needs of the platform: files by their name in the
// program's folder. The folder is found and opened once, by the first call,
// and every later call works in that folder, wherever it has gone since.
class ScoreStorage {
public:
    virtual ~ScoreStorage() = default;

    // Keeps other copies of the program away from the table `name`, the
    // regular file it is or leads to, for as long as this one runs: one
    // started from the same folder, and one whose table is the same file by
    // any name. Clears what killed saves left beside it. Asked again once
    // it holds the table, it answers as it did.
    virtual StorageResult<TableClaim> claimTable(std::string_view name) = 0;

    // At most `limit` bytes of the regular file `name`; never waits for a writer.
    virtual StorageResult<std::string> read(std::string_view name, std::size_t limit) = 0;

    // Starts replacing the file `name`, which may be missing but, if it is
    // there, must be one the user lets us write.
    virtual StorageResult<std::unique_ptr<ScoreFileWriter>> replace(std::string_view name) = 0;
};

} // namespace saihan
