// Saves into files and folders whose rights, links and attributes the player
// set. The table goes in only where the old file's own open for writing would
// let it, and the file keeps every name, owner, group, mode, ACL and extended
// attribute it had.
#include "support/child_process.h"
#include "support/folder_storage.h"
#include "support/temp_folder.h"
#include "support/two_tables.h"

#include "scores/score_file.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace saihan::test {

namespace fs = std::filesystem;

// The two users have different ids and main groups and share only this extra group, so what one
// may do with the other's file hangs on the group rights.
constexpr unsigned kGroup = 4242;
const User kPlayer{4243, 4243, {kGroup}};
const User kOtherMember{4244, 4244, {kGroup}};
const User kRoot{0, 0, {}};

bool isRoot()
{
    return ::geteuid() == 0;
}

// The program's folder for one case, inside a base that every user may enter.
// Whatever a case mounts is unmounted with it.
struct Place {
    // The base gets mode 0711: other users can pass through to the game folder but not list the
    // base. Handing over comes last and needs root; otherwise everything stays with the user
    // running the test.
    Place() : folder(base.path() / "game")
    {
        fs::create_directory(folder);
        fs::permissions(base.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        writeFile(scoreFile(), kOldTable);
        if (isRoot())
            handTo(kPlayer, {folder, scoreFile()});
    }
    // Runs before the members are destroyed. A mount point cannot be removed while something is
    // mounted on it, so the mounts go first, and the folder then becomes writable to its owner
    // again whatever mode the case gave it.
    ~Place()
    {
        for (const fs::path& mount : mounts)
            ::umount2(mount.c_str(), MNT_DETACH);
        ::chmod(folder.c_str(), 0700);
    }

    fs::path scoreFile() const { return folder / "score.dat"; }

    static void handTo(const User& user, std::initializer_list<fs::path> paths)
    {
        // lchown changes the path itself, so a link would change hands rather than the file it
        // points to.
        for (const fs::path& path : paths)
            EXPECT_EQ(::lchown(path.c_str(), user.uid, user.gid), 0) << path;
    }

    // Must be declared before folder, whose path is built from it in the constructor.
    TempFolder base;
    fs::path folder;
    std::vector<fs::path> mounts;
};

// Everything a careful editor keeps of a file, the ACL among its attributes.
struct Kept {
    // The mode includes the set-id and sticky bits. The link count shows whether a hard-linked
    // file was swapped for a new one, which would drop it from 2 to 1.
    unsigned mode, uid, gid, links;
    std::map<std::string, std::string> attributes;
    bool operator==(const Kept&) const = default;
};

// Lets a failed comparison print both sides. Values are shown by size only, since an ACL is stored
// as binary data.
std::ostream& operator<<(std::ostream& os, const Kept& kept)
{
    os << std::oct << "mode " << kept.mode << std::dec << ", " << kept.uid << ":" << kept.gid << ", " << kept.links
       << " links, attributes";
    for (const auto& [name, value] : kept.attributes)
        os << " " << name << "(" << value.size() << " bytes)";
    return os;
}

// Follows links, so for a linked score.dat it describes the real file. If the attributes cannot be
// listed, the map stays empty.
Kept keptOf(const fs::path& file)
{
    struct stat status {};
    EXPECT_EQ(::stat(file.c_str(), &status), 0) << file;
    Kept kept{status.st_mode & 07777, status.st_uid, status.st_gid, static_cast<unsigned>(status.st_nlink), {}};
    std::string names(4096, '\0');
    const ssize_t size = ::listxattr(file.c_str(), names.data(), names.size());
    names.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    // The names come back to back, each ended by a zero byte. For "user.note" alone the size is
    // 10: the zero is found at 9, start becomes 10 and the loop ends.
    for (std::size_t start = 0; start < names.size(); start = names.find('\0', start) + 1) {
        const std::string name = names.c_str() + start;
        std::string value(4096, '\0');
        const ssize_t length = ::getxattr(file.c_str(), name.c_str(), value.data(), value.size());
        value.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
        kept.attributes[name] = value;
    }
    return kept;
}

// The names in a folder and what each is.
std::map<std::string, fs::file_type> listing(const fs::path& folder)
{
    std::map<std::string, fs::file_type> names;
    // Takes the type without following links, so a link replaced by a plain file of the same name
    // shows up as a difference.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names[entry.path().filename().string()] = entry.symlink_status().type();
    return names;
}

void run(const std::string& command)
{
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Returns false both when setfacl is not installed and when it refuses, which lets the caller skip
// the case. The path stands in single quotes and so must not contain one.
bool setAcl(const std::string& entries, const fs::path& path)
{
    return std::system(("setfacl -m '" + entries + "' '" + path.string() + "' 2>/dev/null").c_str()) == 0;
}

// Saves the new table in the place's folder as `user`; returns the error
// box's text, or "" when there was none.
std::string saveAs(const User& user, const Place& place)
{
    // The save runs in a child under the user's ids, so the test process keeps its own rights for
    // the set-up and the checks.
    const ChildResult child = asUser(user, [&](std::string& out) {
        FolderStorage storage(place.folder.string());
        const auto saved = Save(newTable(), storage, [] {});
        out = saved ? "" : saved.error();
    });
    EXPECT_EQ(child.status, 0);
    return child.output;
}

struct RightsCase {
    const char* name;
    bool needsRoot;
    const User* saver;
    // Returns why the case cannot be set up here, or "".
    std::string (*arrange)(Place&);
    bool saved; // otherwise refused with "Permission denied" and the old table kept
    // When false, the owner may change to the saver, but group, mode, links and attributes must
    // still match.
    bool ownerKept;
    void (*also)(const Place&); // what else must hold afterwards
};

// The folder still lets the player replace files, so a plain rename would succeed; the refusal has
// to come from the file's own mode.
std::string readOnlyFile(Place& place)
{
    fs::permissions(place.scoreFile(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    return "";
}

std::string rootsFileInPlayersFolder(Place& place)
{
    // With mode 0644 the player may only read root's file, although owning the folder would let
    // him put another in its place.
    Place::handTo(kRoot, {place.scoreFile()});
    ::chmod(place.scoreFile().c_str(), 0644);
    return "";
}

std::string aclAndAttributes(Place& place)
{
    ::chmod(place.scoreFile().c_str(), 0600);
    // Setting the entries also sets the ACL mask, which stat shows as the group bits: 0600 becomes
    // 0660. The state to compare with is read after this, so 0660 is what must be kept.
    if (!setAcl("u:daemon:rw-,g:adm:r--", place.scoreFile()))
        return "no ACLs here (setfacl from the acl package, on a file system that keeps them)";
    if (::setxattr(place.scoreFile().c_str(), "user.note", "mine", 4, 0) != 0)
        return std::string("no user attributes here: ") + std::strerror(errno);
    return "";
}

std::string folderWithADefaultAcl(Place& place)
{
    ::chmod(place.scoreFile().c_str(), 0640);
    // Files made in the folder from now on inherit these entries. score.dat existed before and has
    // none, so a replacement that kept the inherited ones would differ from it.
    if (!setAcl("d:u:daemon:rwx,d:g:adm:rwx", place.folder))
        return "no ACLs here (setfacl from the acl package, on a file system that keeps them)";
    return "";
}

std::string sharedGroupFolder(Place& place)
{
    // The player reaches both through group 4242. He cannot give a new file to root, so its owner
    // becomes 4243, but he can give it to a group he belongs to, and the group must stay 4242.
    Place::handTo({0, kGroup, {}}, {place.folder, place.scoreFile()});
    ::chmod(place.folder.c_str(), 0775);
    ::chmod(place.scoreFile().c_str(), 0660);
    return "";
}

void otherMembersStillSave(const Place& place)
{
    // Puts the old table back first, so that the new one read below can only come from the second
    // save. User 4244 gets in through the group bits of mode 0660.
    writeFile(place.scoreFile(), kOldTable);
    EXPECT_EQ(saveAs(kOtherMember, place), "") << "another member of the group, after the first one's save";
    EXPECT_EQ(readFile(place.scoreFile()), kNewTable);
}

// Neither owner nor group can be kept by a replacement, so the table is
// written into the file itself.
std::string othersFileInAnOpenFolder(Place& place)
{
    // Unlike in sharedGroupFolder, the player is not in the file's group, so he could not give a
    // new file that group either.
    Place::handTo(kRoot, {place.folder, place.scoreFile()});
    ::chmod(place.folder.c_str(), 0777);
    ::chmod(place.scoreFile().c_str(), 0666);
    return "";
}

std::string linkInAStickyFolder(Place& place)
{
    // In a sticky folder only root and the owner of the file or of the folder may rename over a
    // file. The player is none of these, but mode 0666 lets him write into real.dat.
    Place::handTo(kRoot, {place.folder});
    ::chmod(place.folder.c_str(), 01777);
    fs::rename(place.scoreFile(), place.folder / "real.dat");
    Place::handTo(kRoot, {place.folder / "real.dat"});
    ::chmod((place.folder / "real.dat").c_str(), 0666);
    // The relative target is looked up in the link's own folder, so it leads to real.dat beside
    // it.
    fs::create_symlink("real.dat", place.scoreFile());
    return "";
}

void theLinkStaysALink(const Place& place)
{
    EXPECT_TRUE(fs::is_symlink(place.scoreFile()));
    EXPECT_EQ(readFile(place.folder / "real.dat"), kNewTable);
}

// Mounted in a mount namespace of this test process's own, which goes with
// it however the test ends; the saver's child shares it.
std::string bindMountedFile(Place& place)
{
    const fs::path source = place.base.path() / "elsewhere.dat";
    writeFile(source, kOldTable);
    // The new namespace may still pass mounts on to the one it was copied from, so all of them are
    // made private before the bind mount.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("no mount namespace of its own: ") + std::strerror(errno);
    if (::mount(source.c_str(), place.scoreFile().c_str(), nullptr, MS_BIND, nullptr) != 0)
        return std::string("cannot bind-mount here: ") + std::strerror(errno);
    // Noted only once the mount has succeeded, as the destructor unmounts whatever is listed here.
    place.mounts.push_back(place.scoreFile());
    return "";
}

void theMountedFileHasTheTable(const Place& place)
{
    // Reads the source by its own path, which shows that the table went through the mount into
    // that file.
    EXPECT_EQ(readFile(place.base.path() / "elsewhere.dat"), kNewTable);
}

std::string hardLinked(Place& place)
{
    // A second name makes the link count 2. A rename would give score.dat a new file and leave the
    // old table under the other name.
    fs::create_hard_link(place.scoreFile(), place.folder / "other-name.dat");
    return "";
}

void bothNamesAreOneFile(const Place& place)
{
    EXPECT_TRUE(fs::equivalent(place.scoreFile(), place.folder / "other-name.dat"));
    EXPECT_EQ(readFile(place.folder / "other-name.dat"), kNewTable);
}

// SharedGroupFolder alone expects a new owner. The two refused cases must leave the table and all
// the rest as they were.
const RightsCase kRightsCases[] = {
    {"ReadOnlyFile", false, &kPlayer, readOnlyFile, false, true, nullptr},
    {"RootsFileInAPlayersFolder", true, &kPlayer, rootsFileInPlayersFolder, false, true, nullptr},
    {"AclAndAttributes", false, &kPlayer, aclAndAttributes, true, true, nullptr},
    {"AclAndAttributesSavedByRoot", true, &kRoot, aclAndAttributes, true, true, nullptr},
    {"FolderWithADefaultAcl", false, &kPlayer, folderWithADefaultAcl, true, true, nullptr},
    {"SharedGroupFolder", true, &kPlayer, sharedGroupFolder, true, false, otherMembersStillSave},
    {"OthersFileInAnOpenFolder", true, &kPlayer, othersFileInAnOpenFolder, true, true, nullptr},
    {"LinkInAStickyFolderToRootsFile", true, &kPlayer, linkInAStickyFolder, true, true, theLinkStaysALink},
    {"BindMountedFile", true, &kRoot, bindMountedFile, true, true, theMountedFileHasTheTable},
    {"HardLinked", false, &kPlayer, hardLinked, true, true, bothNamesAreOneFile},
};

class RightsTest : public ::testing::TestWithParam<RightsCase> {};

TEST_P(RightsTest, SaveGoesWhereTheFilesOwnRightsLetItAndKeepsAllTheFileHad)
{
    const RightsCase& c = GetParam();
    if (c.needsRoot && !isRoot())
        GTEST_SKIP() << "needs root, to give the files their owners";
    Place place;
    const std::string unavailable = c.arrange(place);
    if (!unavailable.empty())
        GTEST_SKIP() << unavailable;
    // Read after arrange, so the rights and names that the case set up are the ones the save must
    // keep.
    const Kept before = keptOf(place.scoreFile());
    const auto names = listing(place.folder);

    const std::string box = saveAs(*c.saver, place);

    EXPECT_EQ(box, c.saved ? "" : std::strerror(EACCES));
    EXPECT_EQ(readFile(place.scoreFile()), c.saved ? kNewTable : kOldTable);
    Kept after = keptOf(place.scoreFile());
    if (!c.ownerKept) {
        EXPECT_EQ(after.uid, c.saver->uid) << "the saver's, when the owner cannot be kept";
        // Levels out the one permitted difference, so that the comparison below still covers
        // everything else.
        after.uid = before.uid;
    }
    EXPECT_EQ(after, before);
    EXPECT_EQ(listing(place.folder), names) << "nothing made, removed or left beside score.dat";
    // Runs last, because such a check may write or save again and would disturb the comparisons
    // above.
    if (c.also)
        c.also(place);
}

INSTANTIATE_TEST_SUITE_P(Files, RightsTest, ::testing::ValuesIn(kRightsCases), caseName);

} // namespace saihan::test
