#include "checker/live/live_draft.h"

#include "checker/live/live_words.h"
#include "patcher/pattern.h"
#include "patcher/script.h"

#include <cstdio>

namespace {

const char kNewline[] = "\r\n";

} // namespace

std::string live_draft_head(const std::string &game) {
    return std::string("# lexmend.dat drafted by titlecheck --draft from the running game.") +
           kNewline +
           "# Each record names a text as it stands in the game; replace the right-hand side," +
           kNewline + "# within the room its comment gives." + kNewline + "!GAME = " + game +
           kNewline;
}

std::string live_draft_unkeyable(const std::string &text) {
    if (text.empty())
        return "empty";
    // "key = value" and the line feed in one piece of the reader's line.
    if (2 * text.size() + 4 > SCRIPT_LINE_SIZE - 1)
        return "too long for a line of the script";
    if (text[0] == '#')
        return "starts with #, which makes a comment";
    if (text[0] == '!')
        return "starts with !, which makes a block line";
    for (char c : text)
        if (c == ' ' || c == '\t')
            return "holds a blank, which ends a key";
    return std::string();
}

LiveDraftBlock live_draft_block(const std::string &element, const uint8_t *data, uint32_t size,
                                const std::vector<LiveText> &texts) {
    LiveDraftBlock block{kNewline + ("!SJIS = " + element) + kNewline, 0, 0};
    // "!SJIS = ", the element and the line feed in one piece of the reader's line.
    // The reader passes over blanks before a value: an element that starts
    // with one would be read as another element, or as none.
    const bool blank_first =
        !element.empty() && std::string(" \t\v\f").find(element[0]) != std::string::npos;
    if (element.size() + 9 > SCRIPT_LINE_SIZE - 1 || blank_first ||
        element.find_first_of(std::string("\0\n\r\x1A", 4)) != std::string::npos) {
        // The reader would cut the line, end it early or read another element:
        // no block can name this element.
        block.text = std::string(kNewline) + "# an element text of " +
                     std::to_string(element.size()) +
                     " bytes that cannot stand on one line of the script: no block" + kNewline;
        block.left = static_cast<uint32_t>(texts.size());
        return block;
    }
    uint32_t position = 0; // where lexmend's search goes on from, as after each record
    for (const LiveText &t : texts) {
        const std::string text(reinterpret_cast<const char *>(data) + t.offset, t.length);
        std::string why = live_draft_unkeyable(text);
        if (why.empty()) {
            pattern_set(text.data(), t.length);
            const int32_t at = pattern_find(data, size, position);
            if (at >= 0 && static_cast<uint32_t>(at) != t.offset)
                why =
                    "the search meets it first at " + live_offset_words(static_cast<uint32_t>(at));
        }
        if (!why.empty()) {
            ++block.left;
            std::string line = "# " + live_offset_words(t.offset) + " left out: " + why;
            if (line.size() + 2 + text.size() + 2 <= SCRIPT_LINE_SIZE - 1)
                line += ": " + text;
            block.text += line + kNewline;
            continue;
        }
        ++block.records;
        position = t.offset;
        block.text += "# " + live_offset_words(t.offset) + " " + live_room_words(t.room) + kNewline;
        block.text += text + " = " + text + kNewline;
    }
    pattern_release();
    block.text += std::string("!END") + kNewline;
    return block;
}
