#include <gtest/gtest.h>

#include "checker/checks/name_check.h"

// Windows compares names without regard to letter case, full-width Latin
// letters and accented ones included; kana and kanji have no case.
TEST(Names, FoldedAsWindowsComparesThem) {
    struct Case {
        const char *name, *folded;
    } cases[] = {
        {"Start.BMP", "start.bmp"},
        {"\xEF\xBC\xA1\xEF\xBD\x82", "\xEF\xBD\x81\xEF\xBD\x82"}, // Ａｂ → ａｂ
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},               // Été → été
        {"\xC3\x97", "\xC3\x97"},                                 // × has no case
        {"\xE8\xAA\xAC\xE6\x98\x8E\xE6\x9B\xB8.TXT", "\xE8\xAA\xAC\xE6\x98\x8E\xE6\x9B\xB8.txt"},
        {"\xFF"
         "A",
         "\xFF"
         "a"}, // a byte that is no UTF-8 stays
    };
    for (const Case &c : cases)
        EXPECT_EQ(names_fold_case(c.name), c.folded) << c.name;
}
