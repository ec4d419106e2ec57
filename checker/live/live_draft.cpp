#include "checker/live/live_draft.h"

#include "checker/live/live_bounds_words.h"
#include "checker/live/live_words.h"
#include "patcher/game.h"
#include "patcher/pattern.h"
#include "patcher/script.h"

#include <cstdio>

namespace {

const char kNewline[] = "\r\n";

// The longest line the reader takes in one piece, its line feed included.
constexpr size_t kLine = SCRIPT_LINE_SIZE - 1;

// Why "word = value" cannot be read back with value as written: the reader
// passes over blanks before a value, cuts a line at its piece's end and
// ends it at a line feed, a zero or Ctrl-Z.
std::string unreadable_value(const char *word, const std::string &value) {
    if (value.empty())
        return "is empty";
    if (std::string(word).size() + 3 + value.size() + 1 > kLine)
        return "is too long for a line of the script";
    if (std::string(" \t\v\f\r\n").find(value[0]) != std::string::npos)
        return "starts with a blank, which the reader passes over";
    if (value.find_first_of(std::string("\0\r\n\x1A", 4)) != std::string::npos)
        return "holds a byte that ends a line of the script";
    return std::string();
}

// A comment line; what follows the head is left out when the line would be
// longer than the reader's piece, whose rest would be read as a record.
void comment(std::string *out, const std::string &head, const std::string &tail = "") {
    std::string line = "# " + head;
    const bool one_line = tail.find_first_of(std::string("\0\r\n\x1A", 4)) == std::string::npos;
    if (!tail.empty() && one_line && line.size() + 2 + tail.size() + 1 <= kLine)
        line += ": " + tail;
    if (line.size() + 1 > kLine)
        line.resize(kLine - 1); // ASCII alone: the offsets and words
    *out += line + kNewline;
}

std::string evidence_words(const LiveBoundedText &t, uint32_t word) {
    return live_offset_words(t.offset) + " " + live_room_words(t.room) + "; " +
           live_bounds_start_words(t, word) + "; " + live_bounds_end_words(t);
}

std::string text_of(const LiveDraftRegion &r, const LiveBoundedText &t) {
    return std::string(reinterpret_cast<const char *>(r.data) + t.offset, t.length);
}

} // namespace

std::string live_draft_unnameable(const std::string &name) {
    return unreadable_value("!GAME", name);
}

std::string live_draft_unelementable(const std::string &element) {
    return unreadable_value("!SJIS", element);
}

std::string live_draft_head(const std::string &game) {
    std::string head = std::string("# lexmend.dat drafted by titlecheck --draft from the running "
                                   "game.") +
                       kNewline +
                       "# Each record names a text as it stands in the game; replace the "
                       "right-hand side," +
                       kNewline + "# within the room its comment gives." + kNewline;
    const std::string why = live_draft_unnameable(game);
    if (why.empty())
        return head + "!GAME = " + game + kNewline;
    comment(&head, "no !GAME line: the game's name " + why +
                       ", so it would not read back as "
                       "written");
    return head;
}

std::string live_draft_unkeyable(const std::string &text) {
    if (text.empty())
        return "empty";
    // "key = value" and the line feed in one piece of the reader's line.
    if (2 * text.size() + 4 > kLine)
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

std::string live_draft_nowhere(const std::string &element) {
    std::string lines = kNewline;
    comment(&lines, "no block: this element text is not in the game's memory now", element);
    return lines;
}

std::string live_draft_same_region(const std::string &element, const std::string &head) {
    std::string lines = kNewline;
    comment(&lines,
            "no block of its own: this element text lies in a region drafted once, under another",
            element);
    comment(&lines, "  the element text of that region's block", head);
    return lines;
}

size_t live_draft_lead(const LiveDraftRegion &r, const std::vector<LiveBoundedText> &texts) {
    size_t found = texts.size();
    for (size_t k = 0; k < texts.size() && texts[k].offset < r.element_at; ++k) {
        const std::string text = text_of(r, texts[k]);
        if (!live_draft_unkeyable(text).empty() || !live_draft_unelementable(text).empty())
            continue;
        pattern_set(text.data(), texts[k].length);
        const bool first = pattern_find(r.data, r.size, 0) == static_cast<int32_t>(texts[k].offset);
        const bool accepted = first && game_region_accepts(r.data, r.size);
        if (accepted) {
            found = k;
            break;
        }
    }
    pattern_release();
    return found;
}

LiveDraftBlock live_draft_block(const std::string &element, const LiveDraftRegion &r,
                                const std::vector<LiveBoundedText> &texts) {
    LiveDraftBlock block{kNewline + ("!SJIS = " + element) + kNewline, 0, 0};
    if (!live_draft_unelementable(element).empty()) {
        // The reader would cut the line, end it early or read another element:
        // no block can name this element.
        block.text = std::string(kNewline) + "# an element text of " +
                     std::to_string(element.size()) +
                     " bytes that cannot stand on one line of the script: no block" + kNewline;
        block.left = static_cast<uint32_t>(texts.size());
        return block;
    }
    uint32_t position = 0; // where lexmend's search goes on from, as after each record
    for (const LiveBoundedText &t : texts) {
        const std::string text = text_of(r, t);
        std::string why = live_draft_unkeyable(text);
        if (why.empty() && t.offset < r.element_at) {
            ++block.left;
            comment(&block.text,
                    live_offset_words(t.offset) + " left out: before the element text at " +
                        live_offset_words(r.element_at),
                    text);
            comment(&block.text, "  a record of this block would write there, in another part "
                                 "of the region than the element; a block of its own reaches "
                                 "it, headed by a text that lexmend finds first in this region "
                                 "(titlecheck --find tells)");
            continue;
        }
        if (why.empty()) {
            pattern_set(text.data(), t.length);
            const int32_t at = pattern_find(r.data, r.size, position);
            if (at >= 0 && static_cast<uint32_t>(at) != t.offset)
                why =
                    "the search meets it first at " + live_offset_words(static_cast<uint32_t>(at));
        }
        if (!why.empty()) {
            ++block.left;
            comment(&block.text, live_offset_words(t.offset) + " left out: " + why, text);
            continue;
        }
        comment(&block.text, evidence_words(t, r.word));
        if (t.room <= t.length) {
            // Even the text itself does not fit with its zero: a record as it
            // stands would write that zero over what follows.
            ++block.left;
            comment(&block.text, "no zero after it: a record that writes it over itself "
                                 "writes its zero beyond the room; with a shorter "
                                 "replacement, within the room, take the # away");
            block.text += "#" + text + " = " + text + kNewline;
            continue;
        }
        ++block.records;
        position = t.offset;
        block.text += text + " = " + text + kNewline;
    }
    pattern_release();
    block.text += std::string("!END") + kNewline;
    return block;
}
