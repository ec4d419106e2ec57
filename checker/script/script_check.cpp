#include "checker/script/script_check.h"

#include "checker/checks/encoding_check.h"
#include "checker/checks/file_read.h"
#include "checker/host/host.h"
#include "checker/script/script_bytes.h"
#include "checker/script/script_recorder.h"
#include "checker/text/column.h"
#include "patcher/compose.h"
#include "patcher/messages.h"
#include "patcher/script.h"
#include "framework/text.h"

#include <algorithm>
#include <cstring>

namespace {

const char kCannotOpen[] = "lexmend cannot open it and shows \"unable to open lexmend.dat\"";

// Any non-null handle stands for a game the reader applies the script to.
GameProcess const kGame = reinterpret_cast<GameProcess>(0x4711);

struct Record {
    int line;
    std::string key;
    std::string value;
    bool has_value;
};

class ScriptCheck {
  public:
    ScriptCheck(const std::string &path, const std::string &label, Findings *findings)
        : path_(path), label_(label), findings_(findings) {}

    void run() {
        // Read first: a name that is no regular file is never opened as a stream.
        const HostRead read = checks_read_file(path_, label_, kCannotOpen, findings_, &bytes_);
        if (read == READ_NOT_A_FILE || read == READ_TOO_LARGE)
            return;
        file_ = read == READ_OK ? host_open_stream(path_, bytes_) : nullptr;
        if (!file_) {
            add(RULE_SCRIPT_UNREADABLE, 0, "cannot read the script");
            return;
        }
        line_feeds_ = script_line_feeds(bytes_);
        const TextEncoding encoding = encoding_check_script(bytes_, label_, findings_);
        // Read a byte at a time, UTF-16 gives a finding on every line that
        // says nothing the encoding finding does not.
        if (encoding_is_utf16(encoding)) {
            fclose(file_);
            return;
        }
        const bool shift_jis = encoding == ENCODING_SHIFT_JIS;
        for (const ScriptByteFinding &f : script_byte_findings(bytes_, line_feeds_))
            if (shift_jis || f.rule != RULE_SCRIPT_NOT_SJIS)
                finding_add_at(findings_, f.rule, label_, f.line, f.column, f.message,
                               host_to_utf8(f.shown));
        read_records();
        applied_run();
        hand_run();
        record_checks();
        fclose(file_);
        std::stable_sort(findings_->begin() + first_, findings_->end(),
                         [](const Finding &a, const Finding &b) { return a.line < b.line; });
    }

  private:
    void add(Rule rule, int line, const std::string &message,
             const std::string &shown = std::string()) {
        finding_add(findings_, rule, label_, line, message, shown);
    }

    int line_at(long offset) const { return script_line_at(line_feeds_, offset); }

    // The reader's own view of the lines, and the keys of each block's
    // records laid out in the element the recorder hands out for that block,
    // so that each record of an applied block finds its text.
    void read_records() {
        char key[SCRIPT_LINE_SIZE] = "", value[SCRIPT_LINE_SIZE] = "";
        int fields;
        g_recorder.blocks.clear();
        std::string *block = nullptr;
        while ((fields = script_read_record(file_, key, value)) != 0) {
            const long offset = ftell(file_);
            records_.push_back(Record{line_at(offset), key, fields == 2 ? value : "", fields == 2});
            if (strncmp(key, "!SJIS", 5) == 0) {
                block = &g_recorder.blocks[offset];
            } else if (key[0] == '!') {
                block = nullptr;
            } else if (block) {
                *block += std::string(key) + '\0';
            }
        }
    }

    static std::string error_box(const std::string &message) {
        char text[SCRIPT_LINE_SIZE + ERROR_EXTRA];
        if (!patcher_compose(text, sizeof text, ERROR_FORMAT, message.c_str()))
            return std::string();
        return text;
    }

    struct Explained {
        const char *message; // as lexmend reports it
        Rule rule;
        const char *why;
    };

    static std::string explain(const std::string &message, Rule *rule) {
        static const Explained kExplained[] = {
            {MSG_OUTSIDE_BLOCK, RULE_SCRIPT_OUTSIDE_BLOCK,
             "a record outside any block (before the first !SJIS line, or after !END or "
             "!GAME): lexmend stops reading here"},
            {MSG_UNKNOWN_MODE, RULE_SCRIPT_UNKNOWN_MODE,
             "a mode line that is none of !SJIS, !GAME and !END: lexmend stops reading here"},
            {MSG_INVALID_DATA, RULE_SCRIPT_NO_ELEMENT_TEXT,
             "!SJIS without an element text: lexmend stops reading here and ends"},
            {MSG_NO_ELEMENT, RULE_SCRIPT_ERROR,
             "the element of this !SJIS block is not found: lexmend passes the block over"},
        };
        for (const Explained &e : kExplained) {
            if (message == e.message) {
                *rule = e.rule;
                return e.why;
            }
        }
        *rule = RULE_SCRIPT_ERROR;
        return "lexmend reports an error";
    }

    void applied_run() {
        g_recorder.events.reserve(records_.size() + 16); // about one event per record
        const int result = recorder_run(file_, kGame, false);
        int stop_line = 0, blocks = 0, writes = 0;
        const ScriptEvent *last_write = nullptr;
        for (const ScriptEvent &e : g_recorder.events) {
            const int line = line_at(e.offset);
            switch (e.kind) {
            case EVENT_LOOKUP:
                last_write = nullptr;
                ++blocks;
                break;
            case EVENT_WRITE:
                ++writes;
                write_checks(e, line, last_write);
                last_write = &e;
                break;
            case EVENT_REPORT: {
                reported_.push_back(line);
                Rule rule;
                std::string why = explain(e.text, &rule);
                const auto record =
                    std::find_if(records_.begin(), records_.end(),
                                 [line](const Record &r) { return r.line == line; });
                if (record != records_.end() && record->key[0] == '!') {
                    const std::string culprit = missing_equals(*record);
                    if (!culprit.empty())
                        why += "; " + culprit;
                }
                add(rule, line, why, host_to_utf8(error_box(e.text)));
                stop_line = line;
                break;
            }
            case EVENT_EXIT:
                stop_line = line;
                break;
            }
        }
        add(RULE_SCRIPT_SUMMARY, 0,
            "read as lexmend reads it: " + std::to_string(blocks) + " block(s) and " +
                std::to_string(writes) +
                " replacement(s), each applied when its element is in the game's memory");
        if (result == 0)
            return;
        for (const Record &r : records_) {
            if (r.line > stop_line) {
                add(RULE_SCRIPT_NEVER_APPLIED, r.line,
                    "lexmend has stopped reading at line " + std::to_string(stop_line) +
                        ": this line and every line after it are never applied");
                break;
            }
        }
    }

    static std::string bytes(size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

    // Only a line feed ends a line for lexmend: a carriage return alone
    // joins the next line to this replacement.
    static std::string lone_cr(const std::string &text) {
        const size_t cr = text.find('\r');
        if (cr == std::string::npos || cr + 1 == text.size())
            return std::string();
        return "; a carriage return without a line feed (byte " + std::to_string(cr + 1) +
               " of the replacement) does not end the line for lexmend, so the next line is "
               "part of this replacement";
    }

    void write_checks(const ScriptEvent &e, int line, const ScriptEvent *previous) {
        const size_t replaced = e.pattern.size();
        if (e.text.size() > replaced)
            add(RULE_SCRIPT_OVERWRITE, line,
                "the replacement \"" + host_to_utf8(e.text) + "\" is " + bytes(e.text.size()) +
                    ", the text it replaces \"" + host_to_utf8(e.pattern) + "\" " +
                    bytes(replaced) +
                    ": lexmend writes it whole with its terminating zero and overwrites " +
                    bytes(e.text.size() - replaced) + " of the game's memory after the text" +
                    lone_cr(e.text));
        if (previous && previous->pattern == e.pattern)
            add(RULE_SCRIPT_SAME_TEXT, line,
                "the same text as the record on line " + std::to_string(line_at(previous->offset)) +
                    ": the search goes on from the first byte of the text just found, so this "
                    "record finds the same place again and its write replaces the earlier one");
    }

    // Started by hand, lexmend reads up to its first !GAME line to name the
    // game in its notice.
    void hand_run() {
        recorder_run(file_, nullptr, true);
        int stop_line = 0; // where the hand-started reader stops before any !GAME line
        for (const ScriptEvent &e : g_recorder.events) {
            const int line = line_at(e.offset);
            if (!stop_line && (e.kind == EVENT_EXIT || e.text != MSG_NO_ELEMENT))
                stop_line = line;
            if (e.kind != EVENT_REPORT)
                continue;
            if (std::find(reported_.begin(), reported_.end(), line) != reported_.end())
                continue;
            add(RULE_SCRIPT_HAND_BLOCK, line,
                "started by hand, lexmend finds no game, so this block before the first !GAME "
                "line shows an error before its notice; put the !GAME line first",
                host_to_utf8(error_box(e.text)));
        }
        // The hand-started reader names the game only when it reaches a
        // !GAME line; one inside a passed-over block is never reached.
        static const char *const kUnnamed = "the game";
        if (strcmp(game_display_name, kUnnamed) != 0)
            return;
        char notice[SCRIPT_LINE_SIZE + NOTICE_EXTRA];
        if (!patcher_compose(notice, sizeof notice, NOTICE_FORMAT, kUnnamed))
            notice[0] = '\0';
        const auto game = std::find_if(records_.begin(), records_.end(),
                                       [](const Record &r) { return r.key == "!GAME"; });
        if (game == records_.end())
            add(RULE_SCRIPT_NO_GAME, 0,
                "no !GAME line: started by hand, lexmend's notice names the game \"the game\"",
                host_to_utf8(notice));
        else if (game->value != kUnnamed && stop_line && stop_line < game->line)
            add(RULE_SCRIPT_GAME_UNREACHED, game->line,
                "started by hand, lexmend never reaches this !GAME line: it stops reading at "
                "line " +
                    std::to_string(stop_line) +
                    ", before it, so the notice names the game \"the game\"",
                host_to_utf8(notice));
        else if (game->value != kUnnamed)
            add(RULE_SCRIPT_GAME_UNREACHED, game->line,
                "started by hand, lexmend never reaches this !GAME line: it stands in a block "
                "whose element is not found and that has no !END before it, so the notice names "
                "the game \"the game\"",
                host_to_utf8(notice));
    }

    // Blanks at the end of a text: ASCII white space, and the full-width
    // space, which the line reader takes for a character of the text.
    static size_t trailing_blanks(const std::string &text) {
        size_t count = 0; // blanks since the last character that is none
        for (size_t i = 0; i < text.size();) {
            const size_t n = text_is_single_byte(static_cast<unsigned char>(text[i])) ? 1 : 2;
            const std::string c = text.substr(i, n);
            i += n;
            if (c == "\x81\x40" || (n == 1 && strchr(" \t\r\v\f", c[0]))) {
                ++count;
            } else {
                count = 0;
            }
        }
        return count;
    }

    // What stands where " = " belongs when a record or mode line has no
    // value: "=" without a blank before it, a full-width "＝", a tab alone.
    std::string missing_equals(const Record &r) const {
        const size_t equals = r.key.find('=');
        if (equals != std::string::npos)
            return "\"" + host_to_utf8(r.key) + "\" has no blank before \"=\" (column " +
                   std::to_string(column_in_sjis(r.key, equals)) +
                   "), so all of it is the key; write \"" + host_to_utf8(r.key.substr(0, equals)) +
                   " = " + host_to_utf8(r.key.substr(equals + 1)) + "\"";
        const size_t wide = find_sjis(r.key, "\x81\x81");
        if (wide != std::string::npos)
            return "the full-width \"\xef\xbc\x9d\" at column " +
                   std::to_string(column_in_sjis(r.key, wide)) + " is no \"=\"";
        const std::string line = raw_line(r.line);
        if (!r.has_value && line.find('\t') != std::string::npos &&
            line.find('=') == std::string::npos)
            return "a tab stands where \" = \" belongs";
        return std::string();
    }

    // Offset of a two-byte character in Shift-JIS text, on character bounds.
    static size_t find_sjis(const std::string &text, const char *pair) {
        for (size_t i = 0; i + 1 < text.size(); ++i) {
            if (text.compare(i, 2, pair) == 0)
                return i;
            if (!text_is_single_byte(static_cast<unsigned char>(text[i])))
                ++i;
        }
        return std::string::npos;
    }

    std::string raw_line(int line) const {
        const size_t start = line > 1 ? line_feeds_[line - 2] + 1 : 0;
        const size_t end = static_cast<size_t>(line - 1) < line_feeds_.size()
                               ? line_feeds_[line - 1]
                               : bytes_.size();
        return start < end ? std::string(bytes_.begin() + start, bytes_.begin() + end) : "";
    }

    // A !SJIS line before the !END of the block before it: when that block's
    // element is missing, lexmend passes over everything up to an !END, this
    // block too.
    void open_block_checks() {
        int open = 0;
        for (const Record &r : records_) {
            if (r.key.compare(0, 5, "!SJIS") == 0) {
                if (open)
                    add(RULE_SCRIPT_BLOCK_OPEN, r.line,
                        "a !SJIS line while the block of line " + std::to_string(open) +
                            " has no !END: when that block's element is not found, lexmend "
                            "passes over everything up to the next !END, this block too; end "
                            "each block with !END");
                open = r.line;
            } else if (r.key == "!END" || r.key == "!GAME") {
                open = 0;
            }
        }
    }

    void record_checks() {
        open_block_checks();
        for (const Record &r : records_) {
            const size_t blanks = trailing_blanks(r.value);
            const size_t key_blanks = trailing_blanks(r.key);
            if (r.key.compare(0, 5, "!SJIS") == 0 && blanks > 0)
                add(RULE_SCRIPT_ELEMENT_BLANK, r.line,
                    "the element text ends in " + std::to_string(blanks) +
                        " blank(s), which are part of the text searched for");
            if (r.key[0] == '!')
                continue;
            if (key_blanks > 0)
                add(RULE_SCRIPT_KEY_BLANK, r.line,
                    "the text to find ends in " + std::to_string(key_blanks) +
                        " full-width space(s), which are part of it: only a blank or tab ends "
                        "the text before \"=\"");
            if (blanks > 0)
                add(RULE_SCRIPT_VALUE_BLANK, r.line,
                    "the replacement ends in " + std::to_string(blanks) +
                        " blank(s), which lexmend writes into the game too");
            else if (!r.has_value) {
                const std::string why = missing_equals(r);
                add(RULE_SCRIPT_NO_VALUE, r.line,
                    "a record without a replacement (" +
                        (why.empty() ? std::string("nothing after \"=\", or no \" = \" with a "
                                                   "blank before it")
                                     : why) +
                        "): lexmend writes an empty text over \"" + host_to_utf8(r.key) + "\"");
            }
        }
    }

    std::string path_, label_;
    Findings *findings_;
    FILE *file_ = nullptr; // every pass of the reader reads it from its start
    size_t first_ = findings_ ? findings_->size() : 0;
    std::vector<uint8_t> bytes_;
    std::vector<size_t> line_feeds_;
    std::vector<Record> records_;
    std::vector<int> reported_;
};

} // namespace

void script_check(const std::string &path, const std::string &label, Findings *findings) {
    ScriptCheck(path, label, findings).run();
}
