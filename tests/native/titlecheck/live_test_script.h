// The one-block script the live tests hold against a simulated game, written
// to the test's temporary folder: block MENU, record "Start = Go".
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

inline std::string live_test_script(const std::string &name) {
    const std::string path = testing::TempDir() + name;
    FILE *file = fopen(path.c_str(), "wb");
    const char text[] = "!SJIS = MENU\r\nStart = Go\r\n!END\r\n";
    EXPECT_NE(file, nullptr);
    if (file) {
        fwrite(text, 1, sizeof text - 1, file);
        fclose(file);
    }
    return path;
}
