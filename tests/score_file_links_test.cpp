// score.dat behind links, followed as the system itself follows them: chains
// up to the system's own limit, a relative target taken from its own link's
// folder, a target longer than a first guess at its length, and a file
// directly in the root folder. Each case runs in a child whose root folder is
// the case's own, so that "/" holds nothing but the case.
#include "support/child_process.h"
#include "support/folder_storage.h"
#include "support/own_namespace.h"
#include "support/temp_folder.h"
#include "support/two_tables.h"

#include "scores/score_file.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>

#include <unistd.h>

namespace saihan::test {

namespace fs = std::filesystem;

// The game's folder, which holds score.dat.
const fs::path kGame = "/game";

// The old table at `path`, where the links lead.
fs::path tableAt(const fs::path& path)
{
    writeFile(path, kOldTable);
    return path;
}

// A chain of `links` links, score.dat the first of them, each naming the
// next by a relative target, the last one naming the table.
fs::path chainOf(int links)
{
    std::string next = "real.dat";
    for (int link = 2; link <= links; ++link) {
        const std::string name = "link" + std::to_string(link);
        fs::create_symlink(next, fs::path("/") / name);
        next = name;
    }
    fs::create_symlink("../" + next, kGame / "score.dat");
    return tableAt("/real.dat");
}

struct LinkCase {
    const char* name;
    fs::path (*arrange)(); // makes the links; returns where the table is
    std::string error;     // why the system itself follows them no further, or ""
};

const LinkCase kLinkCases[] = {
    {"ChainOfFiveLinks", [] { return chainOf(5); }, ""},
    {"ChainOfFortyLinks", [] { return chainOf(40); }, ""},
    {"ChainOfFortyOneLinks", [] { return chainOf(41); }, std::strerror(ELOOP)},
    // The second link's "real.dat" is the one beside it, not the decoy of
    // that name beside score.dat.
    {"SecondLinkRelativeInAnotherFolder",
     [] {
         fs::create_directory("/other");
         fs::create_symlink("real.dat", "/other/next");
         writeFile(kGame / "real.dat", "decoy");
         fs::create_symlink("../other/next", kGame / "score.dat");
         return tableAt("/other/real.dat");
     },
     ""},
    {"TargetOfMoreThanAThousandBytes",
     [] {
         std::string target;
         for (int step = 0; step < 500; ++step)
             target += "./";
         fs::create_symlink(target + "../real.dat", kGame / "score.dat");
         return tableAt("/real.dat");
     },
     ""},
    {"TargetDirectlyInTheRootFolder",
     [] {
         fs::create_symlink("/real.dat", kGame / "score.dat");
         return tableAt("/real.dat");
     },
     ""},
};

// Every entry below "/" and what it is: a link's target, a file's bytes.
std::map<std::string, std::string> everything()
{
    std::map<std::string, std::string> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator("/")) {
        if (entry.is_symlink())
            found[entry.path().string()] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            found[entry.path().string()] = readFile(entry.path());
    }
    return found;
}

class LinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkTest, TheTableIsReadAndSavedWhereTheSystemFollowsTheLinks)
{
    const TempFolder root;
    const ChildResult child = inChild([&](std::string& out) {
        if (const std::string why = ownMountNamespace(); !why.empty()) {
            out = "skip:" + why;
            return;
        }
        if (::chroot(root.path().c_str()) != 0 || ::chdir("/") != 0) {
            out = std::string("skip:no root folder of the case's own: ") + std::strerror(errno);
            return;
        }
        fs::create_directory(kGame);
        const fs::path table = GetParam().arrange();
        std::map<std::string, std::string> expected = everything();
        FolderStorage storage(kGame.string());
        const auto loaded = Load(storage, [] {});
        out = loaded ? "loaded " + std::to_string(loaded->HighScores(0)) : "load: " + loaded.error();
        const auto saved = Save(newTable(), storage, [] {});
        out += saved ? ", saved" : ", save: " + saved.error();
        if (saved)
            expected[table.string()] = kNewTable;
        for (const auto& [path, now] : everything()) {
            if (expected[path] != now)
                out += ", " + path + " is now " + (now.size() < 80 ? now : now.substr(0, 80) + "…");
        }
    });
    if (child.output.starts_with("skip:"))
        GTEST_SKIP() << child.output.substr(5);
    EXPECT_EQ(child.status, 0);
    const std::string& error = GetParam().error;
    EXPECT_EQ(child.output, error.empty() ? "loaded 9, saved" : "load: " + error + ", save: " + error)
        << "the table alone takes the save, and every link stays as it was";
}

INSTANTIATE_TEST_SUITE_P(Links, LinkTest, ::testing::ValuesIn(kLinkCases), caseName);

} // namespace saihan::test
