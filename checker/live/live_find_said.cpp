/*
 * Turns what --find gathered into output: the game line, a line or JSON object for each place,
 * each text's summary, and the notice for a game that ended. kWalks and kKindIds are indexed by
 * the LiveFindWalk and LiveFindKind values, so their order must follow those enums. why_words
 * builds a place's reason, and both place_line and place_json use it. live_find_list prints these
 * strings.
 */
#include "checker/live/live_find_said.h"

#include "checker/host/host.h"
#include "checker/live/live_reading.h"
#include "checker/live/live_words.h"
#include "checker/output/report.h"
#include "checker/text/plural.h"

#include <algorithm>

namespace {

struct WalkWords {
    const char *id;
    const char *why;
};

// Entry i must describe LiveFindWalk value i; id is what the JSON "walk" field carries.
const WalkWords kWalks[] = {
    {"taken", "taken: lexmend's walk takes this region"},
    {"passed-over-quoted",
     "passed over: it follows a double quote and is the first place in its region, so the walk "
     "gives the whole region up"},
    {"passed-over-region", "passed over with its region, whose first place follows a double quote"},
    {"after-taken", "in the region taken, after its element text"},
    {"beyond-taken", "beyond the region taken: the walk has stopped before it"},
};

// In LiveFindKind order, from whole to unended; this is the JSON "is" field.
const char *const kKindIds[] = {"whole", "start", "end", "inside", "split", "unended"};

const char kTakenWhole[] = ", and this is its element text";
const char kTakenPart[] = ", as its element text stands here";
const char kNeverWritten[] = "read-only: lexmend never writes here (Windows refuses its write)";
const char kNeverWrittenTaken[] =
    "read-only: lexmend never writes here, nor anywhere in this region (Windows refuses its "
    "writes): the block's records change nothing";
const char kNowhere[] = "nowhere in the game's readable memory";
const char kInMemory[] = " in the game's readable memory; ";
const char kTakesNone[] =
    "lexmend's walk takes none of them: a !SJIS block of this text shows an error box";
const char kEnded[] = "the game has ended during --find";
const char kEndedStand[] = ": the listings above were read before it ended and stand; not read: ";
const char kEndedAllRead[] = ", after every text was read: the listings above stand";
// Texts named in the reason; JSON names every one.
constexpr size_t kUnreadNamed = 10;

// Shift-JIS bytes in quotes where they read as text, else in hexadecimal.
std::string shown(const std::string &bytes) {
    const std::string text = live_bytes_text(bytes);
    return text.empty() ? live_hex_bytes(bytes) : text;
}

std::string what_words(const LiveFound &f) {
    const LiveFindPlace &p = f.place;
    // WHOLE and START leave this address out: for them the holding text starts at the place
    // itself, whose address the line already shows.
    const std::string at = " at " + live_address(f.base + p.start);
    switch (p.kind) {
    case LIVE_FIND_WHOLE:
        return "the whole text";
    case LIVE_FIND_START:
        return "only the start of the longer text " + shown(p.text);
    case LIVE_FIND_END:
        return "only the end of the longer text " + shown(p.text) + at;
    case LIVE_FIND_INSIDE:
        return "only a part of the longer text " + shown(p.text) + at;
    case LIVE_FIND_SPLIT:
        return "no text of its own: its first byte is the second byte of a two-byte character of " +
               shown(p.text) + at;
    case LIVE_FIND_UNENDED:
        return "no text of its own: it lies in a run of bytes" + at +
               (p.at_end
                    ? " that runs to its region's end with no zero"
                    : " that no zero ends within " + std::to_string(kLiveReadingLimit) + " bytes");
    }
    return std::string();
}

// What the walk makes of the place, what the place is, and whether lexmend can write there.
std::string why_words(const LiveFound &f) {
    std::string why = kWalks[f.walk].why;
    if (f.walk == LIVE_FIND_TAKEN)
        why += f.place.kind == LIVE_FIND_WHOLE ? kTakenWhole : kTakenPart;
    why += "; " + what_words(f);
    // Read-only is judged by the protection name alone. For the taken place the wording covers the
    // whole region, since that is the region the walk takes.
    if (live_find_never_written(f.protection))
        why += std::string("; ") + (f.walk == LIVE_FIND_TAKEN ? kNeverWrittenTaken : kNeverWritten);
    return why;
}

std::string place_line(const LiveFound &f) {
    // partial comes from r.got < r.size in live_find.cpp: only part of the region's bytes were
    // read.
    return "  " + live_address(f.base + f.at) + "  " + live_offset_words(f.at) + " in " +
           live_region_words(f.base, f.size) + ", " + f.protection +
           (f.quoted ? ", behind a double quote" : "") + (f.partial ? ", read in part" : "") +
           ": " + why_words(f) + "\n";
}

std::string place_json(const std::string &find, const LiveFound &f) {
    // find arrives already JSON-encoded, so it goes in as it is. text_address is the holding
    // text's address and may differ from address for end, inside, split and unended places.
    return "{\"find\":" + find + ",\"address\":\"" + live_address(f.base + f.at) +
           "\",\"region\":\"" + live_address(f.base) + "\",\"size\":" + std::to_string(f.size) +
           ",\"protection\":\"" + f.protection + "\",\"offset\":" + std::to_string(f.at) +
           ",\"quoted\":" + (f.quoted ? "true" : "false") +
           ",\"partial\":" + (f.partial ? "true" : "false") + ",\"walk\":\"" + kWalks[f.walk].id +
           "\",\"is\":\"" + kKindIds[f.place.kind] + "\",\"text_address\":\"" +
           live_address(f.base + f.place.start) +
           "\",\"whole_text\":" + live_json_text(f.place.text) +
           ",\"never_written\":" + (live_find_never_written(f.protection) ? "true" : "false") +
           ",\"why\":" + report_json_string(why_words(f)) + "}\n";
}

// "1 whole text, 2 parts of longer texts; 1 in read-only memory, ...".
std::string kinds_words(const LiveFindFacts &facts) {
    // Each place falls in exactly one of whole, part or none by its kind, while never counts
    // read-only places apart from that. For example, WHOLE, INSIDE and INSIDE with one in
    // read-only memory give "1 whole text, 2 parts of longer texts; 1 in read-only memory, which
    // lexmend never writes".
    size_t whole = 0, part = 0, none = 0, never = 0;
    for (const LiveFound &f : facts.places) {
        const LiveFindKind k = f.place.kind;
        whole += k == LIVE_FIND_WHOLE;
        part += k == LIVE_FIND_START || k == LIVE_FIND_END || k == LIVE_FIND_INSIDE;
        none += k == LIVE_FIND_SPLIT || k == LIVE_FIND_UNENDED;
        never += live_find_never_written(f.protection);
    }
    std::string words;
    const auto add = [&words](size_t n, const char *one, const char *many) {
        if (n)
            words += (words.empty() ? "" : ", ") + text_plural(n, one, many);
    };
    add(whole, "whole text", "whole texts");
    add(part, "part of a longer text", "parts of longer texts");
    add(none, "no text of its own", "no texts of their own");
    if (never)
        words += "; " + std::to_string(never) + " in read-only memory, which lexmend never writes";
    // With places beyond those kept, the counts cover the kept ones only, so the prefix says how
    // many, such as "of the first 100000".
    if (facts.more)
        words = "of the first " + std::to_string(facts.places.size()) + ": " + words;
    return words;
}

} // namespace

std::string live_find_game_said(const LiveFindGame &game, bool as_json) {
    // An empty folder, when the system did not say, becomes JSON null or "folder unknown".
    const std::string folder = host_path_utf8(game.folder);
    if (as_json)
        return "{\"game\":" + report_json_string(game.exe) +
               ",\"pid\":" + std::to_string(game.pid) +
               ",\"folder\":" + (folder.empty() ? "null" : report_json_string(folder)) + "}\n";
    return "game: " + game.exe + ", process " + std::to_string(game.pid) + ", " +
           (folder.empty() ? std::string("folder unknown") : "folder " + folder) + "\n";
}

std::string live_find_said(const LiveFindFacts &facts, bool as_json) {
    // count includes places that were only counted. taken_place is recorded even when it was not
    // kept, so its address still shows.
    const size_t count = facts.places.size() + facts.more;
    const std::string taken_at =
        facts.taken ? live_address(facts.taken_place.base + facts.taken_place.at) : "";
    std::string out;
    if (as_json) {
        const std::string find = live_json_text(facts.text);
        for (const LiveFound &f : facts.places)
            out += place_json(find, f);
        out += "{\"find\":" + find + ",\"places\":" + std::to_string(count) +
               ",\"listed\":" + std::to_string(facts.places.size()) +
               ",\"unlisted\":" + std::to_string(facts.more) +
               ",\"taken\":" + (facts.taken ? "\"" + taken_at + "\"" : std::string("null")) + "}\n";
        return out;
    }
    out = live_quoted(facts.text) + " (" + live_hex_bytes(facts.text) + "): ";
    if (count == 0)
        return out + kNowhere + "\n";
    out += text_plural(count, "place", "places") + kInMemory;
    out += facts.taken ? "lexmend's walk takes the one at " + taken_at : std::string(kTakesNone);
    out += "; " + kinds_words(facts) + "\n";
    // taken_shown records whether the taken place was among these first kLiveFindShown lines.
    const size_t shown_places = std::min(facts.places.size(), kLiveFindShown);
    bool taken_shown = false;
    for (size_t i = 0; i < shown_places; ++i) {
        out += place_line(facts.places[i]);
        taken_shown = taken_shown || facts.places[i].walk == LIVE_FIND_TAKEN;
    }
    // The taken place always appears. With 120 places kept and the taken one at index 70, 50 lines
    // show, then "and 70 more places not shown", then the taken one's line.
    if (count > shown_places) {
        out += "  and " + text_plural(count - shown_places, "more place", "more places") +
               " not shown (--format json lists up to " + std::to_string(kLiveFindKept) + ")";
        if (facts.taken && !taken_shown)
            out += "; the one lexmend's walk takes:\n" + place_line(facts.taken_place);
        else
            out += "\n";
    }
    return out;
}

LiveFindEnded live_find_ended_said(const std::vector<std::string> &unread, bool as_json) {
    LiveFindEnded said;
    std::string named;
    // The reason names at most kUnreadNamed texts: with 13 unread, 10 are quoted and " and 3 more
    // texts" follows.
    for (size_t i = 0; i < unread.size() && i < kUnreadNamed; ++i)
        named += (i ? ", " : "") + live_quoted(unread[i]);
    if (unread.size() > kUnreadNamed)
        named += " and " + text_plural(unread.size() - kUnreadNamed, "more text", "more texts");
    // An empty list is what live_find_list hands over once the last text is read, so the reason
    // says every listing stands.
    said.err = std::string("titlecheck: ") + kEnded +
               (unread.empty() ? std::string(kEndedAllRead) : kEndedStand + named) + "\n";
    // Standard output gets a line only for JSON, and that line names every unread text, not just
    // the first kUnreadNamed.
    if (as_json) {
        said.out = "{\"ended\":" + report_json_string(kEnded) + ",\"not_read\":[";
        for (size_t i = 0; i < unread.size(); ++i)
            said.out += (i ? "," : "") + live_json_text(unread[i]);
        said.out += "]}\n";
    }
    return said;
}
