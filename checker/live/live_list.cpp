#include "checker/live/live.h"

#include "checker/checks/install.h"
#include "checker/checks/settings_check.h"
#include "checker/host/host.h"
#include "checker/live/live_draft.h"
#include "checker/live/live_find.h"
#include "checker/live/live_games.h"
#include "checker/live/live_host.h"
#include "checker/live/live_room.h"
#include "checker/live/live_scan.h"
#include "checker/live/live_texts.h"
#include "checker/live/live_words.h"
#include "checker/output/report.h"
#include "checker/script/script_bytes.h"
#include "checker/script/script_recorder.h"
#include "patcher/pattern.h"
#include "patcher/script.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

const char kScriptName[] = "lexmend.dat";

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
    void say(const std::string &what) {
        if (std::chrono::steady_clock::now() - start_ >= std::chrono::seconds(1)) {
            fprintf(stderr, "%s%s\n", LIVE_LIST_PROGRESS_TEXT, what.c_str());
            fflush(stderr);
        }
    }

  private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// ---- --texts and --draft: the texts of each element's region

struct ScriptRecord {
    int line;
    long offset; // file position after its line
    std::string key;
};

struct Element {
    std::string text;
    int line = 0;     // of its !SJIS line; 0 for --element
    long offset = -1; // file position after that line
    std::vector<ScriptRecord> records;
    // As read:
    bool found = false;
    uintptr_t base = 0;
    std::string region;            // a copy, kept for the script's records
    const uint8_t *data = nullptr; // the bytes listed: the copy, or the walk's own
    uint32_t size = 0, at = 0;
    std::vector<LiveText> texts;
};

struct Script {
    std::string path, label;
    std::string game; // its first !GAME value
    std::vector<Element> blocks;
    std::vector<uint8_t> bytes;
    std::vector<size_t> line_feeds;
};

bool read_script(const std::string &path, Script *script) {
    if (host_read_file(path, &script->bytes) != READ_OK)
        return false;
    FILE *file = host_open_stream(path, script->bytes);
    if (!file)
        return false;
    script->path = path;
    script->label = install_label(path);
    script->line_feeds = script_line_feeds(script->bytes);
    char key[SCRIPT_LINE_SIZE] = "", value[SCRIPT_LINE_SIZE] = "";
    int fields;
    Element *block = nullptr;
    while ((fields = script_read_record(file, key, value)) != 0) {
        const long offset = ftell(file);
        const int line = script_line_at(script->line_feeds, offset);
        if (strncmp(key, "!SJIS", 5) == 0 && fields == 2) {
            script->blocks.emplace_back();
            block = &script->blocks.back();
            block->text = value;
            block->line = line;
            block->offset = offset;
        } else if (key[0] == '!') {
            if (strcmp(key, "!GAME") == 0 && fields == 2 && script->game.empty())
                script->game = value;
            block = nullptr;
        } else if (block) {
            block->records.push_back(ScriptRecord{line, offset, key});
        }
    }
    fclose(file);
    return true;
}

// The region read for the block whose !SJIS line ends at offset.
void block_region(long offset, std::string *element, void *context) {
    const auto &regions = *static_cast<const std::map<long, const std::string *> *>(context);
    const auto r = regions.find(offset);
    if (r != regions.end())
        *element = *r->second;
}

// What lexmend's reader does with the script's records against the regions
// as read now: the place each record writes at, by the record's file position.
std::map<long, uint32_t> record_writes(const Script &script, const std::vector<Element> &blocks) {
    std::map<long, uint32_t> writes;
    std::vector<uint8_t> bytes = script.bytes;
    FILE *file = host_open_stream(script.path, bytes);
    if (!file)
        return writes;
    std::map<long, const std::string *> regions;
    for (const Element &e : blocks)
        if (e.found)
            regions[e.offset] = &e.region;
    g_recorder.live = false;
    g_recorder.block_source = block_region;
    g_recorder.block_context = &regions;
    // Any process but none: the recorder hands out each block's region.
    recorder_run(file, reinterpret_cast<GameProcess>(1), false);
    fclose(file);
    g_recorder.block_source = nullptr;
    g_recorder.block_context = nullptr;
    for (const ScriptEvent &e : g_recorder.events)
        if (e.kind == EVENT_WRITE)
            writes[e.offset] = static_cast<uint32_t>(e.address - kRecorderBase);
    g_recorder.events.clear();
    return writes;
}

struct Outcome {
    const char *does; // "written", "written-elsewhere", "missed", or nullptr: not named
    int line;
    std::string words;
};

Outcome outcome(const Element &e, const LiveText &t, const std::map<long, uint32_t> &writes) {
    const std::string text(reinterpret_cast<const char *>(e.data) + t.offset, t.length);
    const ScriptRecord *writer = nullptr;
    const ScriptRecord *named = nullptr;
    std::string lines;
    for (const ScriptRecord &r : e.records) {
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

const char *place_of(const Element &e, const LiveText &t) {
    if (t.offset + t.length <= e.at)
        return "before";
    return t.offset > e.at ? "after" : "element";
}

void print_texts(const Element &e, const std::string &label, const std::map<long, uint32_t> *writes,
                 bool as_json) {
    std::string out; // written at once: a region may hold many thousands of texts
    const std::string where = e.line ? label + ":" + std::to_string(e.line) : "--element";
    const std::string element = live_json_text(e.text);
    if (as_json) {
        appendf(&out,
                "{\"element\":%s,\"line\":%s,\"region\":%s,\"size\":%u,\"element_offset\":%s,"
                "\"texts\":%zu}\n",
                live_json_text(e.text).c_str(), e.line ? std::to_string(e.line).c_str() : "null",
                e.found ? ("\"" + live_address(e.base) + "\"").c_str() : "null", e.size,
                e.found ? std::to_string(e.at).c_str() : "null", e.texts.size());
    } else if (!e.found) {
        appendf(&out, "element %s (%s): not in the game's memory now\n",
                live_quoted(e.text).c_str(), where.c_str());
    } else {
        appendf(&out, "element %s (%s): %s, the element text at %s; %s\n",
                live_quoted(e.text).c_str(), where.c_str(),
                live_region_words(e.base, e.size).c_str(), live_offset_words(e.at).c_str(),
                live_plural(e.texts.size(), "text", "texts").c_str());
    }
    // Every text converted at once: a line feed is in no text, so it parts them.
    std::string joined;
    for (const LiveText &t : e.texts)
        joined.append(reinterpret_cast<const char *>(e.data) + t.offset, t.length).push_back('\n');
    const std::string utf8 = host_to_utf8(joined);
    out.reserve(out.size() + utf8.size() + e.texts.size() * 112);
    size_t from = 0;
    for (const LiveText &t : e.texts) {
        size_t end = utf8.find('\n', from);
        if (end == std::string::npos)
            end = utf8.size();
        const size_t text_at = from, text_length = end - from;
        from = end + 1;
        const char *place = place_of(e, t);
        Outcome o{nullptr, 0, std::string()};
        if (writes)
            o = outcome(e, t, *writes);
        if (as_json) {
            out += "{\"element\":" + element + ",\"offset\":" + std::to_string(t.offset) +
                   ",\"address\":\"" + live_address(e.base + t.offset) +
                   "\",\"text\":" + report_json_string(utf8.substr(text_at, text_length)) +
                   ",\"bytes\":" + std::to_string(t.length) +
                   ",\"characters\":" + std::to_string(t.chars) +
                   ",\"room\":" + std::to_string(t.room) + ",\"place\":\"" + place +
                   "\",\"record\":" +
                   (o.does ? "{\"line\":" + std::to_string(o.line) + ",\"does\":\"" + o.does + "\"}"
                           : std::string("null")) +
                   "}\n";
            continue;
        }
        // Appended piece by piece: a region may hold many thousands of texts.
        const size_t line_start = out.size();
        out += "  +0x";
        static const char kHex[] = "0123456789ABCDEF";
        int shift = 28;
        while (shift > 0 && (t.offset >> shift) == 0)
            shift -= 4;
        for (; shift >= 0; shift -= 4)
            out += kHex[(t.offset >> shift) & 15];
        for (size_t i = out.size() - line_start - 2; i < 8; ++i)
            out += ' ';
        out += " \"";
        out.append(utf8, text_at, text_length);
        out += "\"  ";
        live_room_words_append(&out, t.room);
        out += "; ";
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
// of the folder's Start.ini, else the executable's name.
std::string game_name(const Script &script, const std::string &folder, const LiveGame &game) {
    if (!script.game.empty())
        return script.game;
    InstallFolder install;
    if (!folder.empty() && install_open(folder, &install)) {
        Findings ignored;
        CheckedSettings settings;
        settings_check(install, &ignored, &settings);
        if (!settings.title_name.empty())
            return settings.title_name;
    }
    const size_t dot = game.exe.rfind('.');
    return dot == std::string::npos ? game.exe : game.exe.substr(0, dot);
}

bool write_file(const std::string &path, const std::string &bytes) {
    FILE *file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && written;
}

class Lister {
  public:
    explicit Lister(const LiveListOptions &o) : o_(o) {}

    int run() {
        std::vector<std::string> finds, elements;
        if (!convert(o_.finds, "--find: ", &finds) ||
            !convert(o_.elements, "--element: ", &elements))
            return 3;
        std::vector<LiveGame> games;
        if (!live_find_game(o_.live.pid, &game_, &games, &error_))
            return fail();
        if (o_.live.pid == 0) {
            const std::string warning = live_games_warning(games, game_);
            if (!warning.empty())
                fprintf(stderr, "titlecheck: warning: %s\n", warning.c_str());
        }
        if (!o_.draft.empty() && !o_.force && host_probe(o_.draft) != HOST_MISSING) {
            error_ = "--draft: " + o_.draft + LIVE_DRAFT_EXISTS_TEXT;
            return fail();
        }
        process_ = live_host_open(game_.pid);
        if (!process_) {
            error_ = LIVE_CANNOT_OPEN_TEXT + std::to_string(game_.pid) + " (" + game_.exe + ")";
            return fail();
        }
        int code = 0;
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
                fail();
                return false;
            }
            out->push_back(sjis);
        }
        return true;
    }

    bool ended() {
        if (live_host_running(process_))
            return false;
        error_ = LIVE_ENDED_TEXT;
        return true;
    }

    int list_finds(const std::vector<std::string> &finds) {
        int code = 0;
        for (size_t i = 0; i < finds.size(); ++i) {
            progress_.say(live_quoted(finds[i]) + " (" + std::to_string(i + 1) + " of " +
                          std::to_string(finds.size()) + ")");
            if (!live_find_print(process_, finds[i], o_.json))
                code = 1;
            if (ended())
                return fail();
        }
        return code;
    }

    int list_elements(const std::vector<std::string> &given) {
        // The script names the blocks when no element is given, and the game
        // in a draft; --texts --element needs neither.
        Script script;
        std::string path = o_.live.script;
        const bool wanted = given.empty() || !o_.draft.empty();
        if (wanted && path.empty() && !folder().empty())
            path = host_join(folder(), kScriptName);
        const bool has_script =
            wanted && !path.empty() && host_probe(path) == HOST_FILE && read_script(path, &script);
        std::vector<Element> elements;
        if (!given.empty()) {
            for (const std::string &text : given) {
                elements.emplace_back();
                elements.back().text = text;
            }
        } else if (has_script) {
            elements = script.blocks;
        }
        if (elements.empty()) {
            error_ =
                LIVE_NO_ELEMENTS_TEXT + (path.empty() ? std::string("none found") : path) + ")";
            return fail();
        }
        // The script's records are followed only for its own blocks.
        const bool records = given.empty() && o_.draft.empty();
        std::string draft;
        if (!o_.draft.empty())
            draft = live_draft_head(game_name(script, folder(), game_));
        uint32_t drafted = 0, keyed = 0, left = 0;
        int code = 0;
        for (size_t i = 0; i < elements.size(); ++i) {
            Element &e = elements[i];
            progress_.say("the element " + live_quoted(e.text) + " (" + std::to_string(i + 1) +
                          " of " + std::to_string(elements.size()) + ")");
            pattern_set(e.text.data(), static_cast<uint32_t>(e.text.size()));
            ElementCopy copy{};
            e.found = live_host_walk(process_, &copy);
            if (ended())
                return fail();
            if (!e.found) {
                code = 1;
                if (!draft.empty())
                    draft += "# not in the game's memory now, no block: element " +
                             std::to_string(i + 1) + "\r\n";
                else if (!records)
                    print_texts(e, script.label, nullptr, o_.json);
                continue;
            }
            e.base = copy.base;
            e.size = copy.size;
            pattern_set(e.text.data(), static_cast<uint32_t>(e.text.size()));
            e.at = static_cast<uint32_t>(pattern_find(copy.data, copy.size, 0));
            e.texts = live_scan_texts(copy.data, copy.size, o_.ascii);
            if (!draft.empty()) {
                const LiveDraftBlock block =
                    live_draft_block(e.text, copy.data, copy.size, e.texts);
                draft += block.text;
                ++drafted;
                keyed += block.records;
                left += block.left;
                continue;
            }
            // The script's records are followed once every region is read,
            // so each region is kept; without them it is listed at once.
            if (records) {
                e.region.assign(reinterpret_cast<const char *>(copy.data), copy.size);
                e.data = reinterpret_cast<const uint8_t *>(e.region.data());
            } else {
                e.data = copy.data;
                print_texts(e, script.label, nullptr, o_.json);
                e.data = nullptr;
            }
        }
        pattern_release();
        if (records) {
            const std::map<long, uint32_t> writes = record_writes(script, elements);
            for (const Element &e : elements)
                print_texts(e, script.label, &writes, o_.json);
        }
        if (!o_.draft.empty()) {
            if (!write_file(o_.draft, draft)) {
                error_ = LIVE_DRAFT_UNWRITTEN_TEXT + o_.draft;
                return fail();
            }
            if (o_.json)
                printf("{\"draft\":%s,\"blocks\":%u,\"records\":%u,\"left\":%u}\n",
                       report_json_string(host_path_utf8(o_.draft)).c_str(), drafted, keyed, left);
            else
                printf("wrote %s: %s, %s, %s left as comments\n", host_path_utf8(o_.draft).c_str(),
                       live_plural(drafted, "block", "blocks").c_str(),
                       live_plural(keyed, "record", "records").c_str(),
                       live_plural(left, "text", "texts").c_str());
        }
        return code;
    }

    const LiveListOptions &o_;
    LiveGame game_{};
    GameProcess process_ = nullptr;
    std::string folder_, error_;
    bool folder_known_ = false;
    Progress progress_;
};

} // namespace

int live_list(const LiveListOptions &options) {
    return Lister(options).run();
}
