// --snapshot over files and links that already exist: it goes only where a
// plain write would go, with the kernel's protections of shared sticky
// folders applied whatever the system's settings, and the file it replaces
// keeps its owner, permissions, access control list and extended attributes.
// These cases need other users and folders of theirs, so they run as root.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "picture_runs.h"

namespace {

using namespace picture_runs;

// Users without a name: ids are all the kernel looks at.
constexpr User stranger{.uid = 4242, .gid = 4242};
constexpr gid_t other_group = 4343;

const std::string old_bytes = "an old picture someone keeps\n";

struct Made {
    fs::path path;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
};

void make_folder(const Made& made)
{
    fs::create_directories(made.path);
    ASSERT_EQ(::chown(made.path.c_str(), made.owner, made.group), 0);
    ASSERT_EQ(::chmod(made.path.c_str(), made.mode), 0);
}

void make_file(const Made& made)
{
    std::ofstream(made.path, std::ios::binary) << old_bytes;
    ASSERT_EQ(::chown(made.path.c_str(), made.owner, made.group), 0);
    ASSERT_EQ(::chmod(made.path.c_str(), made.mode), 0);
}

void make_link(const fs::path& link, const fs::path& points_to, uid_t owner)
{
    fs::create_symlink(points_to, link);
    ASSERT_EQ(::lchown(link.c_str(), owner, owner), 0);
}

struct stat status_of(const fs::path& path)
{
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status;
}

// What a command prints, for the ACL and attribute tools.
std::string output_of(const std::string& command)
{
    std::string text;
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    char buffer[512];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) text += buffer;
    return text;
}

class ReplacedFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "these cases make files of other users and run the program as one: run as root";
        }
        folder = fs::temp_directory_path() / ("wexel-replaced-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms::all);  // the stranger's runs reach their folders through it
        logs = folder.string() + ".logs";
        fs::create_directories(logs);
    }
    void TearDown() override
    {
        if (folder.empty()) return;
        fs::remove_all(folder);
        fs::remove_all(logs);
    }

    int run(const fs::path& picture, std::optional<User> user = std::nullopt) const
    {
        const Child child = start({"--snapshot", picture.string(), "--size", "8x8", "--seconds", "0"}, logs / "err",
                                  {.user = user});
        const int status = wait_for(child);
        err = slurp(child.err);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    fs::path folder;
    fs::path logs;
    mutable std::string err;
};

}  // namespace

TEST_F(ReplacedFile, GoesOnlyWhereAPlainWriteWould)
{
    // Shared: sticky and writable by all, as /tmp; the caller's (root's) own,
    // and another of the stranger's. Then folders that are only one of the two.
    make_folder({folder / "shared", 0, 0, 01777});
    make_folder({folder / "theirs", stranger.uid, stranger.gid, 01777});
    make_folder({folder / "open", 0, 0, 0777});
    make_folder({folder / "sticky", stranger.uid, stranger.gid, 01755});
    make_folder({folder / "private", stranger.uid, stranger.gid, 0755});
    make_folder({folder / "elsewhere", 0, 0, 0755});

    enum class Entry { File, Link, LinkToStrangersLink, ThroughLinkToFolder };
    struct Case {
        const char* name;
        const char* in;  // folder of the entry written to
        Entry entry;
        uid_t entry_owner;
        mode_t file_mode;  // of the file the write lands on
        std::optional<User> runs_as;
        bool refused;
    };
    const Case cases[] = {
        {"a stranger's link in a shared folder", "shared", Entry::Link, stranger.uid, 0644, {}, true},
        {"the caller's link to a stranger's link", "shared", Entry::LinkToStrangersLink, 0, 0644, {}, true},
        {"a stranger's link to a folder on the way", "shared", Entry::ThroughLinkToFolder, stranger.uid, 0644, {},
         true},
        {"the caller's link to a folder on the way", "shared", Entry::ThroughLinkToFolder, 0, 0644, {}, false},
        {"the caller's own link in a shared folder", "shared", Entry::Link, 0, 0644, {}, false},
        {"the folder owner's link in a shared folder", "theirs", Entry::Link, stranger.uid, 0644, {}, false},
        {"a stranger's link where all may write, not sticky", "open", Entry::Link, stranger.uid, 0644, {}, false},
        {"a stranger's link in a sticky folder only they write", "sticky", Entry::Link, stranger.uid, 0644, {}, false},
        {"a stranger's file in a shared folder", "shared", Entry::File, stranger.uid, 0666, {}, true},
        {"the folder owner's file in a shared folder", "theirs", Entry::File, stranger.uid, 0666, {}, false},
        {"a file its owner may not write", "private", Entry::File, stranger.uid, 0444, stranger, true},
        {"a read-only file, written by root", "elsewhere", Entry::File, 0, 0444, {}, false},
        {"root's file all may write, by a stranger", "open", Entry::File, 0, 0666, stranger, false},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::to_string(number++) + ".png";
        const fs::path via = folder / c.in / ("via-" + name);
        const fs::path entry = c.entry == Entry::ThroughLinkToFolder ? via / name : folder / c.in / name;
        const fs::path lands = c.entry == Entry::File ? entry : folder / "elsewhere" / name;
        make_file({lands, c.entry_owner, c.entry_owner, c.file_mode});
        if (c.entry == Entry::Link) make_link(entry, lands, c.entry_owner);
        if (c.entry == Entry::ThroughLinkToFolder) make_link(via, folder / "elsewhere", c.entry_owner);
        if (c.entry == Entry::LinkToStrangersLink) {
            const fs::path hop = folder / c.in / ("hop-" + name);
            make_link(hop, lands, stranger.uid);
            make_link(entry, hop, c.entry_owner);
        }
        const struct stat before = status_of(lands);
        const std::set<std::string> names_before = names_in(folder / c.in);

        const int status = run(entry, c.runs_as);

        EXPECT_EQ(names_in(folder / c.in), names_before);
        EXPECT_EQ(fs::is_symlink(entry), c.entry == Entry::Link || c.entry == Entry::LinkToStrangersLink);
        const struct stat after = status_of(lands);
        if (c.refused) {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(err, "wexel-saver: Permission denied (os error 13)\n");
            EXPECT_EQ(slurp(lands), old_bytes);
            EXPECT_EQ(after.st_ino, before.st_ino);
        } else {
            EXPECT_EQ(status, 0) << err;
            EXPECT_TRUE(is_whole_png(lands, 8, 8));
            EXPECT_EQ(after.st_mode, before.st_mode);
            // An ordinary user cannot give the file back to root: it is theirs now.
            EXPECT_EQ(after.st_uid, c.runs_as ? c.runs_as->uid : before.st_uid);
        }
    }
}

TEST_F(ReplacedFile, KeepsOwnerGroupModeAclAndAttributes)
{
    struct Case {
        const char* name;
        std::optional<User> runs_as;
        uid_t owner;
        gid_t group;
        mode_t mode;
        uid_t owner_after;
        gid_t group_after;
    };
    const Case cases[] = {
        {"root over someone else's file", {}, stranger.uid, other_group, 0640, stranger.uid, other_group},
        // Not in the file's group, the stranger cannot keep it, and keeps the rest.
        {"a stranger over a file of another group", stranger, 0, other_group, 0666, stranger.uid, stranger.gid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path picture = folder / "out.png";
        make_file({picture, c.owner, c.group, c.mode});
        ASSERT_EQ(std::system(("setfacl -m u:4444:r " + picture.string()).c_str()), 0);
        ASSERT_EQ(std::system(("setfattr -n user.origin -v camera " + picture.string()).c_str()), 0);
        const std::string acl_before = output_of("getfacl -cn " + picture.string());
        const std::string attributes_before = output_of("getfattr -d " + picture.string());
        const struct stat before = status_of(picture);
        ASSERT_NE(acl_before.find("user:4444:r--"), std::string::npos) << acl_before;

        ASSERT_EQ(run(picture, c.runs_as), 0) << err;

        const struct stat after = status_of(picture);
        EXPECT_NE(after.st_ino, before.st_ino);  // replaced, not written over
        EXPECT_TRUE(is_whole_png(picture, 8, 8));
        EXPECT_EQ(after.st_uid, c.owner_after);
        EXPECT_EQ(after.st_gid, c.group_after);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(output_of("getfacl -cn " + picture.string()), acl_before);
        EXPECT_EQ(output_of("getfattr -d " + picture.string()), attributes_before);
        fs::remove(picture);
    }
}

TEST_F(ReplacedFile, TakesNoAclTheReplacedFileLacked)
{
    // A new file in a folder with a default list gets that list; the file it
    // replaces had none, so the replacement must not have one either.
    const fs::path picture = folder / "out.png";
    make_file({picture, 0, 0, 0644});
    ASSERT_EQ(std::system(("setfacl -d -m u:4444:rw " + folder.string()).c_str()), 0);
    ASSERT_EQ(::getxattr(picture.c_str(), "system.posix_acl_access", nullptr, 0), -1);

    ASSERT_EQ(run(picture), 0) << err;

    EXPECT_TRUE(is_whole_png(picture, 8, 8));
    EXPECT_EQ(::getxattr(picture.c_str(), "system.posix_acl_access", nullptr, 0), -1);
    EXPECT_EQ(status_of(picture).st_mode & 07777, 0644u);
}
