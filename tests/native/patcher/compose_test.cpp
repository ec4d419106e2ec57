// The bounded composer and the room lexmend gives its two texts.
#include "patcher/compose.h"
#include "patcher/messages.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Composes into exactly capacity bytes, with guard bytes behind them.
std::string compose(size_t capacity, const char *format, const char *arg, int *result) {
    // Eight guard bytes behind the capacity must still hold '#' afterwards.
    std::vector<char> buffer(capacity + 8, '#');
    *result = patcher_compose(buffer.data(), capacity, format, arg);
    for (size_t i = capacity; i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], '#') << "written past capacity at " << i;
    // With no capacity nothing may be written, not even a terminator, so the buffer is not read as
    // a string.
    return capacity ? std::string(buffer.data()) : std::string();
}

} // namespace

// 1 means the text and its terminator fit, otherwise 0 with an empty string: "Error: x." is 9
// characters, so 10 bytes fit and 9 do not. "%%" gives one percent sign and each %s takes the same
// argument.
TEST(PatcherCompose, FitsOrRefuses) {
    struct Case {
        const char *format;
        const char *arg;
        size_t capacity;
        int result;
        std::string text;
    } cases[] = {
        {"Error: %s.", "x", 10, 1, "Error: x."}, // exactly fits with its terminator
        {"Error: %s.", "x", 9, 0, ""},           // one byte short: nothing kept
        {"Error: %s.", "", 9, 1, "Error: ."},
        {"%s", "abc", 4, 1, "abc"},
        {"%s", "abc", 3, 0, ""},
        {"a%%b", "", 4, 1, "a%b"},
        {"%s and %s", "x", 8, 1, "x and x"},
        {"plain", "x", 0, 0, ""},
    };
    for (const Case &c : cases) {
        int result = -1;
        const std::string text = compose(c.capacity, c.format, c.arg, &result);
        EXPECT_EQ(result, c.result) << c.format << " / " << c.capacity;
        EXPECT_EQ(text, c.text) << c.format << " / " << c.capacity;
    }
}

TEST(PatcherCompose, ErrorBoxRoomIsExact) {
    for (const char *message : {MSG_OPEN_SCRIPT, MSG_NO_ELEMENT, "", "\x83\x5C"}) {
        int result = 0;
        // The room is exact: ERROR_EXTRA covers the format's own characters and the terminator, so
        // one byte less is refused; the last message's second byte is a backslash.
        const size_t room = strlen(message) + ERROR_EXTRA;
        EXPECT_EQ(compose(room, ERROR_FORMAT, message, &result),
                  std::string("Error: ") + message + ".");
        EXPECT_EQ(result, 1);
        compose(room - 1, ERROR_FORMAT, message, &result);
        EXPECT_EQ(result, 0) << message;
    }
}

TEST(PatcherCompose, NoticeNamesTheGame) {
    for (std::string name : {std::string("the game"), std::string("Title With  Blanks "),
                             std::string(239, 'n'), std::string()}) {
        int result = 0;
        const std::string text =
            compose(name.size() + NOTICE_EXTRA, NOTICE_FORMAT, name.c_str(), &result);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(text, "This is not a stand-alone application.\nTo play " + name +
                            ", please launch the game normally.");
        // The fixed text is 81 characters, so for each name the result plus terminator is its
        // length plus 82; blanks in the name are kept as given.
        EXPECT_EQ(text.size() + 1, name.size() + 82);
    }
}
