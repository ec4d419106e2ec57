// Which region copy holds the element: the first occurrence decides, and a
// double quote right before it gives the region up.
#include "patcher/game.h"
#include "patcher/pattern.h"

#include <gtest/gtest.h>
#include <string>

TEST(GameRegionAccepts, QuoteRuleOnFirstOccurrence) {
    pattern_set("MENU", 4);
    struct Case {
        std::string region;
        bool accepted;
    } cases[] = {
        {"MENU", true},         // at the first byte: nothing before it
        {"xMENU", true},        //
        {"\"MENU", false},      //
        {"x\"MENU", false},     //
        {"\"MENU MENU", false}, // a later bare occurrence does not save the region
        {"MENU\"MENU", true},   // only the first occurrence counts
        {"'MENU", true},        // only the double quote rejects
        {"MEN", false},         //
        {"", false},            //
        {std::string("\0MENU", 5), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(game_region_accepts(reinterpret_cast<const uint8_t *>(c.region.data()),
                                      static_cast<uint32_t>(c.region.size())),
                  c.accepted)
            << c.region;
    pattern_release();
}
