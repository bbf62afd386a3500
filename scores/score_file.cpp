#include "scores/score_file.h"

#include "ui/toolkit.h"

#include <QFile>
#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <numeric>

#include <fcntl.h>
#include <unistd.h>

namespace saihan {

namespace {

struct Record {
    std::int32_t score = 0;
    std::string code;
};

std::string_view skipSpaces(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

Record parseRecord(std::string_view line)
{
    line = skipSpaces(line);
    const std::string_view field = line.substr(0, line.find(' '));
    std::int32_t score = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), score);
    if (field.empty() || error != std::errc{} || end != field.data() + field.size())
        return {};
    return {score, std::string(skipSpaces(line.substr(field.size())))};
}

void sortBestFirst(ScoreTable& table)
{
    std::array<std::size_t, ScoreTable::kRanked> order{};
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return table.HighScores(a) > table.HighScores(b); });
    const ScoreTable unsorted = table;
    for (std::size_t n = 0; n < ScoreTable::kRanked; ++n) {
        table.HighScores(n) = unsorted.HighScores(order[n]);
        table.HighPass(n) = unsorted.HighPass(order[n]);
    }
}

QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Makes the rename that replaced the file survive a power cut.
void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

void reportError(Toolkit& toolkit, const QString& description)
{
    toolkit.messageBox(description.toStdString(), kErrorTitle);
}

} // namespace

std::string scoreFilePath(std::string_view folder)
{
    std::string path(folder);
    if (path.empty() || path.back() != '/')
        path += '/';
    path += kScoreFileName;
    return path;
}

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
    ScoreTable table;
    for (std::size_t n = 0; n < ScoreTable::kSlots && !bytes.empty(); ++n) {
        const std::size_t lineEnd = bytes.find('\n');
        std::string_view line = bytes.substr(0, lineEnd);
        bytes.remove_prefix(lineEnd == std::string_view::npos ? bytes.size() : lineEnd + 1);
        if (lineEnd != std::string_view::npos && line.ends_with('\r'))
            line.remove_suffix(1);
        Record record = parseRecord(line);
        table.HighScores(n) = record.score;
        table.HighPass(n) = std::move(record.code);
        if (afterRecord)
            afterRecord();
    }
    sortBestFirst(table);
    return table;
}

void Load(ScoreTable& table, Toolkit& toolkit)
{
    QFile file(toQString(scoreFilePath(toolkit.programFolder())));
    if (!file.open(QIODevice::ReadOnly)) {
        reportError(toolkit, file.errorString());
        toolkit.endProgram();
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        reportError(toolkit, file.errorString());
        toolkit.endProgram();
    }
    table = parseScoreFile(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                           [&] { toolkit.runPendingEvents(); });
}

void Save(const ScoreTable& table, Toolkit& toolkit)
{
    const std::string folder = toolkit.programFolder();
    // Written beside the old file and renamed over it, so a crash or an exit
    // during the save leaves either the old table or the new one.
    QSaveFile file(toQString(scoreFilePath(folder)));
    if (!file.open(QIODevice::WriteOnly)) {
        reportError(toolkit, file.errorString());
        return;
    }
    for (std::size_t n = 0; n < ScoreTable::kRanked; ++n) {
        const std::string line = scoreLine(table.HighScores(n), table.HighPass(n));
        file.write(line.data(), static_cast<qint64>(line.size()));
        toolkit.runPendingEvents();
    }
    if (!file.commit()) {
        reportError(toolkit, file.errorString());
        return;
    }
    syncFolder(folder);
}

} // namespace saihan
