/*
 * Tests shortcut_write_link by writing link files into a TempFolder and reading each back with
 * read_link. Every written property is compared with what the file holds: paths ignoring case,
 * arguments and description byte for byte. A second test writes twice over a plain file and checks
 * that only the newer icon survives. A third checks that a link that cannot be saved gives 0 and
 * leaves no file.
 */
#include <gtest/gtest.h>
#include <string>
#include "launcher/shortcut.h"
#include "tests/win32/shortcut/shortcut_fixture.h"

namespace {

TEST(ShortcutWriteLink, WritesEveryPropertyAndReadsBack) {
    TempFolder folder("shortcut-link");
    struct Case {
        const char *what;
        std::string link;
        std::string description, target, arguments, working_dir, icon;
        int icon_index;
    };
    const std::string exe = module_path();
    // The folder of the test program is everything before the last backslash, so "C:\t\tests.exe"
    // gives "C:\t". The cases use it as their working directory.
    const std::string dir = exe.substr(0, exe.rfind('\\'));
    const Case cases[] = {
        {"launcher link", folder.file("Veltane.lnk"), "", exe, "", dir, folder.file("Veltane.ico"),
         0},
        {"name with a space, two-byte icon path", folder.file("Vel tane 2.lnk"), "", exe, "", dir,
         folder.file("\x95\x5C\x8E\xA6.ico"), 0},
        {"two-byte names, trail byte 0x5C", folder.file("\x95\x5C\x8E\xA6 \x83\x65\x83\x58.lnk"),
         "", exe, "", dir, folder.file("\x95\x5C\x8E\xA6\\\x83\x41.ico"), 0},
        {"every property set", folder.file("full.lnk"), "about", exe, "/x", dir,
         folder.file("i.ico"), 3},
        {"no working directory", folder.file("nodir.lnk"), "", exe, "", "", folder.file("i.ico"),
         0},
    };
    // Each case must return 1 before it is read back. The ASSERT ends the whole test at the first
    // case that fails, and the streamed case name says which one it was.
    for (const Case &c : cases) {
        ASSERT_EQ(1, shortcut_write_link(c.link.c_str(), c.description.c_str(), c.target.c_str(),
                                         c.arguments.c_str(), c.working_dir.c_str(), c.icon.c_str(),
                                         c.icon_index))
            << c.what;
        const LinkInfo info = read_link(c.link);
        ASSERT_TRUE(info.ok) << c.what;
        // Target, working directory and icon path are compared without regard to case. Arguments
        // and description must come back exactly as they were written.
        EXPECT_STRCASEEQ(c.target.c_str(), info.target.c_str()) << c.what;
        EXPECT_EQ(c.arguments, info.arguments) << c.what;
        EXPECT_STRCASEEQ(c.working_dir.c_str(), info.working_dir.c_str()) << c.what;
        EXPECT_EQ(c.description, info.description) << c.what;
        EXPECT_STRCASEEQ(c.icon.c_str(), info.icon_path.c_str()) << c.what;
        EXPECT_EQ(c.icon_index, info.icon_index) << c.what;
    }
}

TEST(ShortcutWriteLink, OverwritesAnExistingFile) {
    TempFolder folder("shortcut-over");
    const std::string link = folder.file("Veltane.lnk");
    // A plain file already sits at the link path, so the first write must replace a file that is
    // not a link.
    ASSERT_TRUE(make_file(link));
    const std::string exe = module_path();
    ASSERT_EQ(1, shortcut_write_link(link.c_str(), "", exe.c_str(), "", "", "a.ico", 0));
    EXPECT_STRCASEEQ("a.ico", read_link(link).icon_path.c_str());
    // The second write changes both the icon path and the index from 0 to 1. Reading 1 back shows
    // the earlier contents were replaced, not kept.
    ASSERT_EQ(1, shortcut_write_link(link.c_str(), "", exe.c_str(), "", "", "b.ico", 1));
    const LinkInfo info = read_link(link);
    EXPECT_STRCASEEQ("b.ico", info.icon_path.c_str());
    EXPECT_EQ(1, info.icon_index);
}

TEST(ShortcutWriteLink, FailsWhereTheFileCannotBeSaved) {
    TempFolder folder("shortcut-fail");
    const std::string exe = module_path();
    // One link lies in a folder that does not exist. The other has a '?', which Windows does not
    // allow in file names.
    const std::string cases[] = {
        folder.file("missing-folder\\Veltane.lnk"),
        folder.file("bad?name.lnk"),
    };
    for (const std::string &link : cases) {
        EXPECT_EQ(0, shortcut_write_link(link.c_str(), "", exe.c_str(), "", "", "a.ico", 0))
            << link;
        // A write that fails must not leave a partial link file behind.
        EXPECT_FALSE(file_exists(link)) << link;
    }
}

} // namespace
