// The live check's own arithmetic and texts, and what the native build says
// of --live (the check itself runs under Wine: tests/e2e/live).
#include "checker/command_line.h"
#include "checker/live/live.h"
#include "checker/live/live_room.h"
#include "checker/live/live_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CommandLine parse(std::vector<const char *> args) {
    args.insert(args.begin(), "titlecheck");
    return command_line_parse(static_cast<int>(args.size()), args.data());
}

} // namespace

// "ABCD" with two zeros after it and "XY" after those, at the region's end:
// the replacement fits exactly, is one byte too long, and runs past the end.
TEST(LiveRoom, TextZerosAndWhatFollows) {
    const std::string region("ABCD\0\0XY", 8);
    const uint8_t *data = reinterpret_cast<const uint8_t *>(region.data());
    struct Case {
        uint32_t size, at, text;
        size_t replacement;
        uint32_t zeros, needed, available;
        std::string overwritten;
        uint32_t past_end;
    };
    const Case cases[] = {
        {8, 0, 4, 5, 2, 6, 6, "", 0},    // fits with not a byte to spare
        {8, 0, 4, 6, 2, 7, 6, "X", 0},   // one too long: the first byte after the zeros
        {8, 0, 4, 9, 2, 10, 6, "XY", 2}, // over what follows and past the region
        {6, 0, 4, 6, 2, 7, 6, "", 1},    // zeros up to the region's end, then beyond it
        {8, 6, 2, 1, 0, 2, 2, "", 0},    // a text at the region's end, replaced by one byte
        {8, 6, 2, 2, 0, 3, 2, "", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + "/" + std::to_string(c.replacement));
        const LiveRoom room = live_room(data, c.size, c.at, c.text, c.replacement);
        EXPECT_EQ(room.zeros, c.zeros);
        EXPECT_EQ(room.needed, c.needed);
        EXPECT_EQ(room.available, c.available);
        EXPECT_EQ(room.overwritten, c.overwritten);
        EXPECT_EQ(room.past_end, c.past_end);
    }
}

TEST(LiveRoom, BytesInHexAndAsShiftJisWhereTheyRead) {
    struct Case {
        std::string bytes;
        std::string shown;
    };
    const Case cases[] = {
        {"\x82\xa8\x82\xed", "82 A8 82 ED (\"\xe3\x81\x8a\xe3\x82\x8f\")"},
        {std::string("A\0B", 3), "41 00 42 (\"A\\0B\")"},
        {"\x82", "82"},        // a lead byte without its second byte
        {"A\x01", "41 01"},    // a control byte is no text
        {"\xff\xff", "FF FF"}, // no Shift-JIS at all
    };
    for (const Case &c : cases)
        EXPECT_EQ(live_bytes_shown(c.bytes), c.shown);
    EXPECT_EQ(live_address(0x1234), "0x00001234");
    EXPECT_EQ(live_address(0x7ffe12345678ull), "0x7FFE12345678");
}

TEST(LiveCommandLine, LiveAndPid) {
    const CommandLine live = parse({"--live", "--pid=42"});
    EXPECT_EQ(live.error, "");
    EXPECT_TRUE(live.live);
    EXPECT_EQ(live.pid, 42u);
    EXPECT_EQ(live.check.folder, ""); // the game's own folder then
    EXPECT_EQ(parse({"--live", "dir"}).check.folder, "dir");
    EXPECT_EQ(parse({"--pid", "42", "dir"}).error, "--pid goes with --live");
    EXPECT_EQ(parse({"--live", "--pid", "0"}).error, "--pid takes a process id, not: 0");
    EXPECT_EQ(parse({"--live", "--pid", "4294967296"}).error,
              "--pid takes a process id, not: 4294967296");
    EXPECT_EQ(parse({"--live", "--pid", "12x"}).error, "--pid takes a process id, not: 12x");
}

TEST(LiveCheck, NativeBuildNeedsWindows) {
    Findings findings;
    std::string error;
    bool checked = true;
    EXPECT_FALSE(live_check(LiveOptions{0, ".", ""}, &findings, &error, &checked));
    EXPECT_EQ(error, LIVE_NEEDS_WINDOWS_TEXT);
    EXPECT_FALSE(checked);
    EXPECT_TRUE(findings.empty());
}
