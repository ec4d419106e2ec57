/*
 * Turns the facts of one write into the messages and fields of its findings. write_said makes the
 * main finding: the write fits or overwrites, what it covers, and how the texts around it read
 * after every write. live_write_said puts that finding first, then adds one for each harm the
 * facts show. These are a cut character or a text inside a longer one, a hit before the element,
 * game data under the write, a leftover tail of the old text, and a landing inside an earlier
 * replacement. text_fields gives each finding where the write lands and its text before and after.
 */
#include "checker/live/live_said.h"

#include "checker/host/host.h"
#include "checker/live/live_messages.h"
#include "checker/live/live_words.h"
#include "checker/text/plural.h"

namespace {

// "the text at 0x..., "つづきから", reads "Continue" after every write ...".
std::string reading_words(uintptr_t address, const std::string &before, const std::string &after) {
    return "the text at " + live_address(address) + ", " + live_quoted(before) + ", reads " +
           live_quoted(after) + " after every write of the script";
}

// The bytes a write runs over, as text where they are text.
std::string overrun_words(const std::string &bytes, const LiveOverrun &o) {
    if (o.data)
        return live_hex_bytes(bytes) + ", not text but the game's data (" + o.why +
               "): overwriting it may crash the game";
    if (!o.split)
        return live_bytes_shown(bytes) + ", text of the game";
    std::string words = live_hex_bytes(bytes) + " (";
    if (!o.text.empty())
        words += live_bytes_text(o.text) + " and ";
    words += "the first byte of ";
    words += o.split_character.size() == 2 ? live_quoted(o.split_character)
                                           : std::string("a two-byte character");
    return words + ", a two-byte character the write cuts in half), text of the game";
}

// Where the write lands and the text that holds it, before and after.
void text_fields(LiveSaid *said, const LiveWriteFacts &w) {
    finding_number(&said->fields, "address", w.base + w.at);
    finding_number(&said->fields, "regionBase", w.base);
    finding_number(&said->fields, "regionSize", w.size);
    finding_number(&said->fields, "offset", w.at);
    finding_number(&said->fields, "textStart", w.base + w.after.holder.start);
    finding_text(&said->fields, "textBefore", host_to_utf8(w.after.before));
    finding_text(&said->fields, "textAfter", host_to_utf8(w.after.after));
}

LiveSaid write_said(const LiveWriteFacts &w) {
    const LiveRoom &room = w.room;
    const LiveAfter &a = w.after;
    const std::string found = "found at " + live_address(w.base + w.at) + " (" +
                              live_offset_words(w.at) + " in the region): lexmend writes \"" +
                              host_to_utf8(w.text) + "\" there; ";
    const std::string measure = "the text and the " +
                                text_plural(room.zeros, "zero byte", "zero bytes") +
                                " after it hold " + std::to_string(room.available) +
                                ", the replacement with its zero takes " +
                                std::to_string(room.needed) + " (" + LIVE_SEEN_NOW + ")";
    // The text holding the write may start before it, so its start is taken from after.holder, not
    // from the write's address.
    std::string reads = "; " + reading_words(w.base + a.holder.start, a.before, a.after);
    std::vector<std::string> next_at, next_before, next_after;
    // Over the game's data, runs that happen to read as characters are no
    // texts a player reads.
    for (size_t n = 0; !w.overrun.data && n < a.next.size(); ++n) {
        reads += "; it runs into " +
                 reading_words(w.base + a.next[n], a.next_before[n], a.next_after[n]);
        next_at.push_back(live_address(w.base + a.next[n]));
        next_before.push_back(host_to_utf8(a.next_before[n]));
        next_after.push_back(host_to_utf8(a.next_after[n]));
    }
    LiveSaid said;
    // Fits when needed is at most available. For example, a 6-byte text with 2 zeros after it
    // holds 8, so a 7-byte replacement with its zero fits.
    if (room.needed <= room.available) {
        // The fit finding is placed at the record's key, the overwrite finding at its value.
        said = LiveSaid{RULE_LIVE_WRITE, false, found + "it fits: " + measure + reads, {}};
    } else {
        std::string over = "it overwrites " +
                           text_plural(room.needed - room.available, "byte", "bytes") +
                           " after them";
        if (!room.overwritten.empty())
            over += ": " + overrun_words(room.overwritten, w.overrun);
        // Bytes past the region are counted apart from those shown. They are joined by ", and"
        // after shown bytes, or by ": " when none were shown.
        if (room.past_end)
            over += (room.overwritten.empty() ? ": " : ", and ") +
                    text_plural(room.past_end, "byte", "bytes") +
                    " past the end of the region, which the check cannot see";
        said = LiveSaid{RULE_LIVE_OVERWRITE,
                        true,
                        found + "it does not fit: " + measure + "; " + over + reads,
                        {}};
    }
    text_fields(&said, w);
    finding_number(&said.fields, "room", room.available);
    finding_number(&said.fields, "needed", room.needed);
    // Guarded so a write that fits gives 0 rather than an unsigned wrap.
    finding_number(&said.fields, "over",
                   room.needed > room.available ? room.needed - room.available : 0);
    if (!room.overwritten.empty())
        finding_text(&said.fields, "overwrites", w.overrun.data ? "data" : "text");
    if (!next_at.empty()) {
        finding_texts(&said.fields, "nextTextsAt", next_at);
        finding_texts(&said.fields, "nextTextsBefore", next_before);
        finding_texts(&said.fields, "nextTextsAfter", next_after);
    }
    return said;
}

} // namespace

std::vector<LiveSaid> live_write_said(const LiveWriteFacts &w) {
    std::vector<LiveSaid> said{write_said(w)};
    const LiveAfter &a = w.after;
    const std::string hit = "the hit at " + live_address(w.base + w.at);
    const std::string reads = reading_words(w.base + a.holder.start, a.before, a.after);
    // Pushes a finding with the write's text fields and returns its field list for more. Callers
    // use it before the next push, which may move the vector.
    auto damage = [&](Rule rule, const std::string &message) {
        said.push_back(LiveSaid{rule, false, message, {}});
        text_fields(&said.back(), w);
        return &said.back().fields;
    };
    // A cut character and a text inside a longer one are reported as one or the other, the cut
    // character first.
    if (a.holder.split)
        damage(RULE_LIVE_SPLIT_CHARACTER,
               hit + " starts on the second byte of a two-byte character, which begins at " +
                   live_address(w.base + a.holder.split_at) +
                   ": the write cuts that character in half, and " + reads);
    else if (a.inside)
        damage(RULE_LIVE_INSIDE_TEXT, live_quoted(w.key) +
                                          " is only a part of a longer text, found at " +
                                          live_address(w.base + w.at) +
                                          ": the write changes the text around it, and " + reads);
    if (w.at < w.element_at)
        finding_number(damage(RULE_LIVE_BEFORE_ELEMENT,
                              hit + " (" + live_offset_words(w.at) +
                                  ") lies before the element text (" +
                                  live_offset_words(w.element_at) +
                                  "), in another part of the region than the element: " + reads),
                       "elementOffset", w.element_at);
    if (!w.over_data.empty()) {
        std::string words;
        std::vector<std::string> at, reads;
        for (size_t i = 0; i < w.over_data.size(); ++i) {
            const LiveDataWord &d = w.over_data[i];
            // Separators give "A", "A and B", or "A, B and C".
            words += i == 0 ? "" : i + 1 == w.over_data.size() ? " and " : ", ";
            words += "the " + std::to_string(w.word) + " bytes at " + live_address(w.base + d.at) +
                     " (" + live_offset_words(d.at) + ") read as the address " +
                     live_address(static_cast<uintptr_t>(d.value));
            at.push_back(live_address(w.base + d.at));
            reads.push_back(live_address(static_cast<uintptr_t>(d.value)));
        }
        std::vector<FindingField> *fields = damage(
            RULE_LIVE_OVER_DATA,
            "the write (" + text_plural(w.room.needed, "byte", "bytes") + " from " +
                live_address(w.base + w.at) + ") covers the game's data, not text: " + words +
                " in the game's memory; a pointer or a value of the game, " +
                "never room for a replacement: overwriting it may crash the game");
        finding_texts(fields, "dataAt", at);
        finding_texts(fields, "dataReadsAs", reads);
    }
    if (!w.tail_piece.empty()) {
        std::vector<FindingField> *fields = damage(
            RULE_LIVE_TAIL,
            "the replacement's zero leaves " + live_quoted(w.tail_piece) + " at " +
                live_address(w.tail_address) + ", the rest of the old text " +
                live_quoted(w.old_text) +
                ", which reads as a text of its own after every write: a game that reads its "
                "items one after another shows it; pad the value with " +
                text_plural(w.tail_blanks, "trailing blank", "trailing blanks") + " to " +
                std::to_string(w.old_length) +
                " bytes, the old text's length (lexmend keeps a value's trailing blanks)");
        // Placed at the value, since padding the value is what the message asks for.
        said.back().at_value = true;
        finding_number(fields, "tailAddress", w.tail_address);
        finding_text(fields, "tail", host_to_utf8(w.tail_piece));
        finding_number(fields, "padTo", w.old_length);
    } else if (w.covering_blanks) {
        said.push_back(LiveSaid{
            RULE_LIVE_TAIL_COVERED,
            true,
            "the value's " + text_plural(w.covering_blanks, "trailing blank", "trailing blanks") +
                " cover the rest of the old text, which would read as a text of its own after "
                "the replacement's zero without them",
            {}});
    }
    // into comes from live_after over all writes in order, so it names a write made earlier by
    // another line.
    if (a.into != SIZE_MAX)
        finding_number(damage(RULE_LIVE_IN_REPLACEMENT,
                              hit + " lands inside " + live_quoted(w.earlier_text) +
                                  ", the replacement that line " + std::to_string(w.earlier_line) +
                                  " writes at " + live_address(w.earlier_address) + ": " + reads),
                       "earlierLine", static_cast<uint64_t>(w.earlier_line));
    return said;
}
