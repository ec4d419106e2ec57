/*
 * Lists what the live check reads in the game: the texts of each element's region, the results of
 * --find texts, or a draft script made from them. Lister converts the command-line texts, opens
 * the game, then either hands the finds to live_find_list or runs one forecast over the elements.
 * For the elements, it prints each found region's bounded texts or keeps them for write_draft.
 * Once the game is open, run closes it on every path. The exit code is 3 on failure, 1 when an
 * element is missing, and 0 otherwise.
 */
#include "checker/live/live.h"

#include "checker/checks/install.h"
#include "checker/checks/settings_check.h"
#include "checker/host/host.h"
#include "checker/live/live_bounds.h"
#include "checker/live/live_bounds_words.h"
#include "checker/live/live_draft_compose.h"
#include "checker/live/live_evidence_walk.h"
#include "checker/live/live_find.h"
#include "checker/live/live_forecast.h"
#include "checker/live/live_games.h"
#include "checker/live/live_host.h"
#include "checker/live/live_memory.h"
#include "checker/live/live_room.h"
#include "checker/live/live_script.h"
#include "checker/live/live_messages.h"
#include "checker/live/live_words.h"
#include "checker/text/plural.h"
#include "checker/output/report.h"
#include "patcher/pattern.h"
#include "patcher/script.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

const char kScriptName[] = "lexmend.dat";

// Formats into a 1024-byte buffer first; a longer result is formatted again into a string of its
// exact size. For n = 1500, longer holds 1501 bytes and 1500 are appended. args is started again
// because the first vsnprintf has used it up.
void appendf(std::string *out, const char *format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n < 0)
        return;
    if (static_cast<size_t>(n) < sizeof line) {
        out->append(line, static_cast<size_t>(n));
        return;
    }
    std::string longer(static_cast<size_t>(n) + 1, '\0');
    va_start(args, format);
    vsnprintf(&longer[0], longer.size(), format, args);
    va_end(args);
    out->append(longer, 0, static_cast<size_t>(n));
}

// Says on standard error what is being read once a run takes longer than a second.
class Progress {
  public:
    // Says nothing during the first second, counted from when the Progress was built; after that,
    // every call prints.
    void say(const std::string &what) {
        if (std::chrono::steady_clock::now() - start_ >= std::chrono::seconds(1)) {
            fprintf(stderr, "%s%s\n", LIVE_LIST_PROGRESS_TEXT, what.c_str());
            fflush(stderr);
        }
    }

  private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// An element listed: a block of the script or an --element text, with
// the region its block takes.
struct Element {
    const LiveBlock *block; // its block of the script, or nullptr for --element
    std::string text;
    bool found = false;
    uintptr_t base = 0;
    // Points into the forecast's raw copy of the region, so it is valid only while that forecast
    // lives.
    const uint8_t *data = nullptr; // the region as read
    uint32_t size = 0, at = 0;
    uint32_t word = 4; // the game's pointer size
    std::vector<LiveBoundedText> texts;
};

// Where each record of the script writes, by the record's file position:
// the offset in its block's region, as the forecast of --live has it.
typedef std::map<long, uint32_t> RecordWrites;

struct Outcome {
    const char *does; // "written", "written-elsewhere", "missed", or nullptr: not named
    int line;
    std::string words;
};

Outcome outcome(const Element &e, const LiveBoundedText &t, const RecordWrites &writes) {
    const std::string text(reinterpret_cast<const char *>(e.data) + t.offset, t.length);
    const LiveRecord *writer = nullptr;
    const LiveRecord *named = nullptr;
    std::string lines;
    for (const LiveRecord &r : e.block->records) {
        const auto w = writes.find(r.offset);
        if (w != writes.end() && w->second == t.offset) {
            writer = &r; // the last write there is the one that stays
            lines += (lines.empty() ? "" : ", ") + std::to_string(r.line);
        }
        if (!named && r.key == text)
            named = &r;
    }
    if (writer)
        return {"written", writer->line,
                (lines.find(',') == std::string::npos ? "written here by line "
                                                      : "written here by lines ") +
                    lines};
    if (!named)
        return {nullptr, 0, "not named"};
    const auto w = writes.find(named->offset);
    if (w != writes.end())
        return {"written-elsewhere", named->line,
                "named on line " + std::to_string(named->line) + ", which writes at " +
                    live_offset_words(w->second) + " instead"};
    return {"missed", named->line,
            "named on line " + std::to_string(named->line) +
                ", which misses it: the search has passed it"};
}

// e.at is where the element text starts. With e.at at 0x40, a text at 0x30 of 0x10 bytes ends at
// 0x40 and is before; a text at 0x38 of 0x10 bytes overlaps it and is the element; a text at 0x41
// is after.
const char *place_of(const Element &e, const LiveBoundedText &t) {
    if (t.offset + t.length <= e.at)
        return "before";
    return t.offset > e.at ? "after" : "element";
}

void print_texts(const Element &e, const std::string &label, const RecordWrites *writes,
                 bool as_json) {
    // The output is built in one string and printed with a single fputs at the end.
    std::string out; // written at once: a region may hold many thousands of texts
    const int line = e.block ? e.block->line : 0;
    const std::string where = line ? label + ":" + std::to_string(line) : "--element";
    const std::string element = live_json_text(e.text);
    // In JSON, region and element_offset are null for an element that was not found.
    if (as_json) {
        appendf(&out,
                "{\"element\":%s,\"line\":%s,\"region\":%s,\"size\":%u,\"element_offset\":%s,"
                "\"texts\":%zu}\n",
                live_json_text(e.text).c_str(), line ? std::to_string(line).c_str() : "null",
                e.found ? ("\"" + live_address(e.base) + "\"").c_str() : "null", e.size,
                e.found ? std::to_string(e.at).c_str() : "null", e.texts.size());
    } else if (!e.found) {
        appendf(&out, "element %s (%s): not in the game's memory now\n",
                live_quoted(e.text).c_str(), where.c_str());
    } else {
        appendf(&out, "element %s (%s): %s, the element text at %s; %s\n",
                live_quoted(e.text).c_str(), where.c_str(),
                live_region_words(e.base, e.size).c_str(), live_offset_words(e.at).c_str(),
                text_plural(e.texts.size(), "text", "texts").c_str());
    }
    // Every text converted at once: a line feed is in no text, so it parts them.
    std::string joined;
    // The Shift-JIS texts, joined by line feeds, go through one call to host_to_utf8, and the
    // feeds then split the UTF-8 back into texts in the same order.
    for (const LiveBoundedText &t : e.texts)
        joined.append(reinterpret_cast<const char *>(e.data) + t.offset, t.length).push_back('\n');
    const std::string utf8 = host_to_utf8(joined);
    out.reserve(out.size() + utf8.size() + e.texts.size() * 160);
    size_t from = 0;
    for (const LiveBoundedText &t : e.texts) {
        // When no line feed is left, the text runs to the end.
        size_t end = utf8.find('\n', from);
        if (end == std::string::npos)
            end = utf8.size();
        const size_t text_at = from, text_length = end - from;
        from = end + 1;
        const char *place = place_of(e, t);
        Outcome o{nullptr, 0, std::string()};
        if (writes)
            o = outcome(e, t, *writes);
        const std::string starts = live_bounds_start_words(t, e.word);
        const std::string ends = live_bounds_end_words(t);
        if (as_json) {
            out += "{\"element\":" + element + ",\"offset\":" + std::to_string(t.offset) +
                   ",\"address\":\"" + live_address(e.base + t.offset) +
                   "\",\"text\":" + report_json_string(utf8.substr(text_at, text_length)) +
                   ",\"bytes\":" + std::to_string(t.length) +
                   ",\"characters\":" + std::to_string(t.chars) +
                   ",\"room\":" + std::to_string(t.room) + ",\"start\":\"" +
                   live_bounds_start_code(t.start) + "\",\"end\":\"" + live_bounds_end_code(t.end) +
                   "\",\"bounds\":" + report_json_string(starts + "; " + ends) + ",\"place\":\"" +
                   place + "\",\"record\":" +
                   (o.does ? "{\"line\":" + std::to_string(o.line) + ",\"does\":\"" + o.does + "\"}"
                           : std::string("null")) +
                   "}\n";
            continue;
        }
        // Appended piece by piece: a region may hold many thousands of texts.
        const size_t line_start = out.size();
        out += "  +0x";
        static const char kHex[] = "0123456789ABCDEF";
        // Writes the offset in hex without leading zeros. shift starts at the top nibble of 32
        // bits and drops while everything from it up is zero, leaving at least one digit, so 0x1A4
        // prints as 1A4.
        int shift = 28;
        while (shift > 0 && (t.offset >> shift) == 0)
            shift -= 4;
        for (; shift >= 0; shift -= 4)
            out += kHex[(t.offset >> shift) & 15];
        // Pads "+0x" and its digits to 8 columns. The count skips the two leading spaces, so
        // "+0x1A4", 6 wide, gets 2 spaces.
        for (size_t i = out.size() - line_start - 2; i < 8; ++i)
            out += ' ';
        out += " \"";
        out.append(utf8, text_at, text_length);
        out += "\"  ";
        live_room_words_append(&out, t.room);
        out += "; ";
        out += starts;
        out += "; ";
        out += ends;
        out += "; ";
        // The element itself reads "the element text"; any other text reads "before" or "after"
        // followed by that.
        if (strcmp(place, "element") != 0) {
            out += place;
            out += ' ';
        }
        out += "the element text";
        if (writes) {
            out += "; ";
            out += o.words;
        }
        out += '\n';
    }
    fputs(out.c_str(), stdout);
}

// The game's name for the draft's !GAME line: the script's, else TITLE_NAME
// of the folder's Start.ini, else the executable's name; the first of them
// that the line reads back as written.
std::string game_name(const LiveScript &script, const std::string &folder, const LiveGame &game) {
    std::vector<std::string> names;
    if (!script.game.empty())
        names.push_back(script.game);
    InstallFolder install;
    // Start.ini is read by running the settings check, and its findings are thrown away.
    if (!folder.empty() && install_open(folder, &install)) {
        Findings ignored;
        CheckedSettings settings;
        settings_check(install, &ignored, &settings);
        if (!settings.title_name.empty())
            names.push_back(settings.title_name);
    }
    const size_t dot = game.exe.rfind('.');
    // The executable's name always goes in last, without its extension, so names is never empty.
    names.push_back(dot == std::string::npos ? game.exe : game.exe.substr(0, dot));
    // The first name for which live_draft_unnameable gives no objection wins; when every name is
    // objected to, the first one is used.
    for (const std::string &name : names)
        if (live_draft_unnameable(name).empty())
            return name;
    return names.front();
}

// Keeps the open game, its folder and the script between run's steps. script_ is swapped to hold
// the listed blocks during the forecast, so that say_progress can name them.
class Lister {
  public:
    explicit Lister(const LiveListOptions &o) : o_(o) {}

    int run() {
        std::vector<std::string> finds, elements;
        // Both lists are converted before the game is opened, so a bad text fails with code 3 and
        // leaves nothing to close.
        if (!convert(o_.finds, "--find: ", &finds) ||
            !convert(o_.elements, "--element: ", &elements))
            return 3;
        LiveOpenGame open;
        if (!live_games_open(o_.live.pid, &open, &error_))
            return fail();
        game_ = open.game;
        process_ = open.process;
        if (!open.warning.empty())
            fprintf(stderr, "titlecheck: warning: %s\n", open.warning.c_str());
        // A draft file that already exists stops the run unless forced. The game is closed here,
        // because fail only prints.
        if (!o_.draft.empty() && !o_.force && host_probe(o_.draft) != HOST_MISSING) {
            error_ = "--draft: " + o_.draft + LIVE_DRAFT_EXISTS_TEXT;
            live_host_close(process_);
            return fail();
        }
        int code = 0;
        // Finds take precedence: when any find is given, no elements are listed.
        if (!finds.empty())
            code = list_finds(finds);
        else
            code = list_elements(elements);
        live_host_close(process_);
        return code;
    }

  private:
    // The game's folder, asked of the system once, when needed.
    const std::string &folder() {
        if (!folder_known_) {
            // A folder given in the options is used as it is; only otherwise is the system asked.
            folder_ = o_.live.folder.empty() ? live_host_folder(process_) : o_.live.folder;
            folder_known_ = true;
        }
        return folder_;
    }

    int fail() {
        fprintf(stderr, "titlecheck: %s\n", error_.c_str());
        return 3;
    }

    bool convert(const std::vector<LiveArgument> &in, const char *option,
                 std::vector<std::string> *out) {
        for (const LiveArgument &a : in) {
            std::string sjis, error;
            if (!live_host_argument(a, o_.argc, &sjis, &error)) {
                error_ = option + error;
                // fail only prints the error here; the caller returns 3.
                fail();
                return false;
            }
            out->push_back(sjis);
        }
        return true;
    }

    int list_finds(const std::vector<std::string> &finds) {
        // finds_ lets the static progress callback name a text by its index.
        finds_ = &finds;
        return live_find_list(process_,
                              LiveFindGame{game_.exe, game_.pid, live_host_folder(process_)}, finds,
                              o_.json, say_find_progress, this);
    }

    static void say_find_progress(void *context, size_t index) {
        Lister &l = *static_cast<Lister *>(context);
        l.progress_.say(live_quoted((*l.finds_)[index]) + " (" + std::to_string(index + 1) +
                        " of " + std::to_string(l.finds_->size()) + ")");
    }

    static void say_progress(void *context, int, size_t number, size_t total) {
        Lister &l = *static_cast<Lister *>(context);
        // Skips a repeat of the block number said last, and any number outside 1 to the number of
        // blocks, so each block is said once in a row.
        if (number == l.progress_number_ || number == 0 || number > l.script_.blocks.size())
            return;
        l.progress_number_ = number;
        l.progress_.say("the element " + live_quoted(l.script_.blocks[number - 1].element) + " (" +
                        std::to_string(number) + " of " + std::to_string(total) + ")");
    }

    int list_elements(const std::vector<std::string> &given) {
        // The script names the blocks when no element is given, and the game
        // in a draft; --texts --element needs neither.
        std::string path = o_.live.script;
        // The script is wanted when no element was given, or when a draft needs the game's name
        // from it.
        const bool wanted = given.empty() || !o_.draft.empty();
        if (wanted && path.empty() && !folder().empty())
            path = host_join(folder(), kScriptName);
        // The script counts only when it is wanted and its path is an existing file.
        const bool has_script = wanted && !path.empty() && host_probe(path) == HOST_FILE;
        if (has_script && !live_script_read(path, &script_)) {
            error_ = LIVE_UNREADABLE_SCRIPT_TEXT + host_path_utf8(path);
            return fail();
        }
        const std::string label = has_script ? install_label(path) : std::string();
        // The blocks listed: the given elements, or the script's blocks that name one.
        LiveScript listed;
        if (!given.empty()) {
            for (const std::string &text : given)
                listed.blocks.push_back(LiveBlock{0, -1, text, false, 0, {}});
        } else if (has_script) {
            listed = script_;
        }
        std::vector<size_t> shown; // the blocks of listed that are listed
        // Blocks without an element are left out of shown but kept in listed, so the forecast's
        // indexes still match the script's.
        for (size_t k = 0; k < listed.blocks.size(); ++k)
            if (!listed.blocks[k].element.empty())
                shown.push_back(k);
        if (shown.empty()) {
            error_ =
                LIVE_NO_ELEMENTS_TEXT + (path.empty() ? std::string("none found") : path) + ")";
            return fail();
        }
        // The script's records are followed only for its own blocks.
        const bool records = given.empty() && o_.draft.empty();
        // Named from the script read, before the blocks listed take its place.
        const std::string game =
            o_.draft.empty() ? std::string() : game_name(script_, folder(), game_);
        std::swap(script_, listed); // the progress names the blocks listed
        LiveForecastOptions options;
        options.records = records;
        // every_block asks the forecast for every listed block; progress reports through
        // say_progress with this Lister as its context.
        options.every_block = true;
        options.progress = say_progress;
        options.context = this;
        // The game's pointers gathered on the forecast's own walk.
        LiveEvidenceWalk gathering;
        live_evidence_walk_begin(&gathering, live_host_source(process_),
                                 live_memory_pointer_size(process_));
        const LiveForecast forecast =
            live_forecast(script_, live_evidence_walk_source(&gathering), options);
        // The end of the game is checked both by the forecast's result and by asking the game
        // directly.
        if (forecast.end == LIVE_FORECAST_ENDED || !live_host_running(process_)) {
            error_ = LIVE_ENDED_TEXT;
            return fail();
        }
        if (forecast.end == LIVE_FORECAST_TOO_LARGE) {
            error_ = live_too_large_words(forecast.too_large_base, forecast.too_large_size);
            return fail();
        }
        if (forecast.end == LIVE_FORECAST_UNREADABLE) {
            error_ = LIVE_UNREADABLE_SCRIPT_TEXT + host_path_utf8(path);
            return fail();
        }
        RecordWrites writes;
        // Keyed by the record's file offset; when one record writes more than once, the later
        // write replaces the earlier.
        for (const LiveWrite &w : forecast.writes)
            writes[script_.blocks[w.block].records[w.record].offset] = w.at;
        int code = 0;
        std::vector<Element> listed_elements;
        for (size_t n = 0; n < shown.size(); ++n) {
            const size_t k = shown[n];
            const LiveBlockFacts &b = forecast.blocks[k];
            Element e;
            e.block = given.empty() ? &script_.blocks[k] : nullptr;
            e.text = script_.blocks[k].element;
            e.found = b.found;
            if (!e.found) {
                // A missing element sets exit code 1 but does not stop the listing.
                code = 1;
                if (o_.draft.empty()) {
                    print_texts(e, label, nullptr, o_.json);
                    continue;
                }
                fprintf(stderr, "titlecheck: %s%s%s\n", LIVE_DRAFT_NOWHERE_TEXT,
                        live_quoted(e.text).c_str(), LIVE_DRAFT_NOWHERE_END_TEXT);
                listed_elements.push_back(e);
                continue;
            }
            // The region as the game holds it now, without the script's writes.
            e.base = b.base;
            e.size = b.size;
            e.data = b.raw->data();
            e.word = gathering.evidence.word;
            // The forecast found the element with the earlier writes laid over the region. In the
            // raw copy it is searched again from offset 0, and when it is absent there, the
            // forecast's offset stands.
            pattern_set(e.text.data(), static_cast<uint32_t>(e.text.size()));
            const int32_t at = pattern_find(e.data, e.size, 0);
            e.at = at >= 0 ? static_cast<uint32_t>(at) : b.element_at;
            // One gathering of the game's pointers for every region listed.
            e.texts = live_bounds_texts(e.data, e.size, e.base, live_evidence_walk_end(&gathering),
                                        o_.ascii)
                          .texts;
            // With a draft, the elements are kept for write_draft instead of printed. Record
            // outcomes are shown only when the script's own records were followed.
            if (o_.draft.empty())
                print_texts(e, label, records ? &writes : nullptr, o_.json);
            else
                listed_elements.push_back(std::move(e));
        }
        // The pattern set for the searches is released once, after the last search.
        pattern_release();
        // The draft is written even when elements are missing; those go in with found set to
        // false.
        if (!o_.draft.empty() && !write_draft(listed_elements, game))
            return fail();
        return code;
    }

    // The draft of the elements listed, written, and what was written said.
    bool write_draft(const std::vector<Element> &elements, const std::string &game) {
        std::vector<LiveDraftElement> drafted;
        for (const Element &e : elements)
            drafted.push_back(LiveDraftElement{
                e.text, e.found, e.base, LiveDraftRegion{e.data, e.size, e.at, e.word}, e.texts});
        // Composing reads the game again, so whether the game is still running is checked
        // afterwards.
        const LiveDraft draft = live_draft_compose(game, drafted, live_host_source(process_));
        if (draft.ended || !live_host_running(process_)) {
            error_ = LIVE_ENDED_TEXT;
            return false;
        }
        std::string why;
        // The draft replaces whatever file is at that path; on failure, why holds the reason.
        if (!host_write_replacing(o_.draft, draft.text, &why)) {
            error_ = LIVE_DRAFT_UNWRITTEN_TEXT + host_path_utf8(o_.draft) + ": " + why;
            return false;
        }
        if (o_.json)
            printf("{\"draft\":%s,\"blocks\":%u,\"records\":%u,\"left\":%u}\n",
                   report_json_string(host_path_utf8(o_.draft)).c_str(), draft.blocks,
                   draft.records, draft.left);
        else
            printf("wrote %s: %s, %s, %s left as comments\n", host_path_utf8(o_.draft).c_str(),
                   text_plural(draft.blocks, "block", "blocks").c_str(),
                   text_plural(draft.records, "record", "records").c_str(),
                   text_plural(draft.left, "text", "texts").c_str());
        return true;
    }

    // Held by reference, so the options must outlive the Lister.
    const LiveListOptions &o_;
    LiveGame game_{};
    GameProcess process_ = nullptr;
    std::string folder_, error_;
    bool folder_known_ = false;
    Progress progress_;
    LiveScript script_;
    // The block number said last, so that say_progress says each block once.
    size_t progress_number_ = 0;
    const std::vector<std::string> *finds_ = nullptr;
};

} // namespace

int live_list(const LiveListOptions &options) {
    // A temporary Lister is built and run once, and its exit code is returned.
    return Lister(options).run();
}
