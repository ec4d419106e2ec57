/*
 * Checks panel_compose_ini_path, which joins a directory, an optional data folder and the ini
 * name, returning 1 when the path and terminator fit in 260 bytes and 0 with an empty string
 * otherwise. E.g. 249 bytes plus 10 for the file part make 259 and fit; 250 is refused, as is an
 * empty directory.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "launcher/panel.h"

namespace {

struct IniCase {
    std::string dir;
    int in_data_folder;
    int fits;
    std::string expected;
};

TEST(PanelComposeIniPath, PathInTheProgramOrDataFolder) {
    const std::string d249(249, 'd'), d250(250, 'd'), d237(237, 'd'), d238(238, 'd');
    const IniCase cases[] = {
        {"C:\\Game", 0, 1, "C:\\Game\\Start.ini"},
        {"C:\\Game", 1, 1, "C:\\Game\\VELTANEDATA\\Start.ini"},
        {"C:\\ソフト", 0, 1, "C:\\ソフト\\Start.ini"},
        // 259 bytes and a terminator fit; one byte more does not.
        {d249, 0, 1, d249 + "\\Start.ini"},
        {d250, 0, 0, ""},
        {d237, 1, 1, d237 + "\\VELTANEDATA\\Start.ini"},
        {d238, 1, 0, ""},
        {"", 0, 0, ""},
        {"", 1, 0, ""},
    };
    for (const IniCase &c : cases) {
        SCOPED_TRACE(c.dir.size());
        // The 16 guard bytes behind the 260 must stay untouched.
        char dest[260 + 16];
        std::memset(dest, 'Z', sizeof dest);
        EXPECT_EQ(panel_compose_ini_path(dest, c.dir.c_str(), c.in_data_folder), c.fits);
        EXPECT_EQ(std::string(dest), c.expected);
        for (size_t i = 260; i < sizeof dest; ++i)
            EXPECT_EQ(dest[i], 'Z') << "written at " << i;
    }
}

} // namespace
