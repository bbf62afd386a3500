/*
 * Turns the bytes of the score file into a sorted table, and a table back into bytes, one line for
 * each record. Load claims the table before it reads; the parser then cuts off a line at a time,
 * decodes it into the next slot and sorts once at the end. Save passes the ranked slots to a
 * writer and commits last. Storage failures go back to the caller, while a bad record costs only
 * its own slot.
 */
#include "scores/score_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <numeric>

namespace saihan {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct Record {
    std::int32_t score = 0;
    std::string code;
};

std::string_view skipSpaces(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

// Takes the next line off `bytes`, with its CR LF, LF or lone CR.
std::string_view takeLine(std::string_view& bytes)
{
    const std::size_t end = bytes.find_first_of("\r\n");
    const std::string_view line = bytes.substr(0, end);
    if (end == std::string_view::npos) {
        bytes = {};
        return line;
    }
    // CR LF counts as one end: in "7 a\r\n8 b", end is 3 and next goes from 4 to 5, so no empty
    // record follows.
    std::size_t next = end + 1;
    if (bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n')
        ++next;
    bytes.remove_prefix(next);
    return line;
}

Record parseRecord(std::string_view line)
{
    line = skipSpaces(line);
    const std::string_view field = line.substr(0, line.find(' '));
    std::int32_t score = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), score);
    // The whole field must be a number in range: "12x" stops early and "3000000000" overflows, and
    // both give score 0 with an empty code.
    if (field.empty() || error != std::errc{} || end != field.data() + field.size())
        return {};
    return {score, std::string(skipSpaces(line.substr(field.size())).substr(0, kLongestCode))};
}

void sortBestFirst(ScoreTable& table)
{
    // Slot numbers are sorted, so that a score and its code move together: scores 10, 30, 30, 0,
    // 20 give the order 1, 2, 4, 0, 3.
    std::array<std::size_t, ScoreTable::kRanked> order{};
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return table.HighScores(a) > table.HighScores(b); });
    // Read from a copy, since writing slot 0 in place could lose a record that a later slot still
    // needs.
    const ScoreTable unsorted = table;
    for (std::size_t n = 0; n < ScoreTable::kRanked; ++n) {
        table.HighScores(n) = unsorted.HighScores(order[n]);
        table.HighPass(n) = unsorted.HighPass(order[n]);
    }
}

} // namespace

std::string scoreLine(std::int32_t score, std::string_view code)
{
    std::string line = score < 0 ? "" : " ";
    line += std::to_string(score);
    line += ' ';
    line += code;
    line += "\r\n";
    return line;
}

ScoreTable parseScoreFile(std::string_view bytes, const std::function<void()>& afterRecord)
{
    if (bytes.starts_with(kByteOrderMark))
        bytes.remove_prefix(kByteOrderMark.size());
    ScoreTable table;
    // A blank line still takes a slot; an empty file leaves every score 0.
    for (std::size_t n = 0; n < ScoreTable::kSlots && !bytes.empty(); ++n) {
        Record record = parseRecord(takeLine(bytes));
        table.HighScores(n) = record.score;
        table.HighPass(n) = std::move(record.code);
        if (afterRecord)
            afterRecord();
    }
    sortBestFirst(table);
    return table;
}

StorageResult<ScoreTable> Load(ScoreStorage& storage, const std::function<void()>& letEventsRun)
{
    // A second copy would read the table now and later write over whatever
    // the first one saved in between.
    const auto claim = storage.claimTable(kScoreFileName);
    if (!claim)
        return claim.failure();
    if (*claim == TableClaim::HeldByAnother)
        return StorageError{std::string(kFolderInUse)};
    const auto bytes = storage.read(kScoreFileName, kScoreFileReadLimit);
    if (!bytes)
        return bytes.failure();
    return parseScoreFile(*bytes, letEventsRun);
}

StorageResult<> Save(const ScoreTable& table, ScoreStorage& storage, const std::function<void()>& letEventsRun)
{
    // The new table replaces the old file whole, so a crash or an exit during
    // the save leaves either the old table or the new one.
    auto writer = storage.replace(kScoreFileName);
    if (!writer)
        return writer.failure();
    for (std::size_t n = 0; n < ScoreTable::kRanked; ++n) {
        (*writer)->write(scoreLine(table.HighScores(n), table.HighPass(n)));
        letEventsRun();
    }
    // write returns nothing, so this result alone tells whether the save worked.
    return (*writer)->commit();
}

} // namespace saihan
