#include "checker/script/script_check.h"

#include "checker/checks/encoding_check.h"
#include "checker/checks/file_read.h"
#include "checker/host/host.h"
#include "checker/script/script_bytes.h"
#include "checker/script/script_lone_cr.h"
#include "checker/script/script_order.h"
#include "checker/script/script_recorder.h"
#include "checker/text/column.h"
#include "checker/text/plural.h"
#include "patcher/compose.h"
#include "patcher/messages.h"
#include "patcher/script.h"
#include "framework/text.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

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

// Where the findings come from, in the order in which those of one line
// are listed.
enum Source { FROM_BYTES, FROM_APPLIED, FROM_HAND, FROM_OPEN_BLOCK, FROM_RECORD, SOURCE_COUNT };

class ScriptCheck {
  public:
    ScriptCheck(const std::string &path, const std::string &label, FindingSink *sink)
        : path_(path), label_(label), sink_(sink), order_(sink, SOURCE_COUNT) {}

    void run() {
        // Read first: a name that is no regular file is never opened as a stream.
        const HostRead read = checks_read_file(path_, label_, kCannotOpen, &first_, &bytes_);
        if (read == READ_NOT_A_FILE || read == READ_TOO_LARGE)
            return send_first();
        file_ = read == READ_OK ? host_open_stream(path_, bytes_) : nullptr;
        if (!file_) {
            finding_add(&first_, RULE_SCRIPT_UNREADABLE, label_, 0,
                        read == READ_MISSING
                            ? "there is no script of this name: nothing of it is checked"
                            : "cannot read the script (is it readable for this user?): "
                              "nothing of it is checked");
            return send_first();
        }
        line_feeds_ = script_line_feeds(bytes_);
        const TextEncoding encoding = encoding_check_script(bytes_, label_, &first_);
        // Read a byte at a time, UTF-16 and UTF-32 give a finding on every line that
        // says nothing the encoding finding does not.
        if (encoding_unit_size(encoding) > 1) {
            fclose(file_);
            return send_first();
        }
        const bool shift_jis = encoding == ENCODING_SHIFT_JIS;
        std::vector<ScriptByteFinding> byte_findings = script_byte_findings(bytes_, line_feeds_);
        for (ScriptByteFinding &f : script_lone_cr_findings(bytes_))
            byte_findings.push_back(std::move(f));
        for (const ScriptByteFinding &f : byte_findings)
            if (shift_jis || f.rule != RULE_SCRIPT_NOT_SJIS)
                finding_add_at(&first_, f.rule, label_, f.line, f.column, f.message,
                               host_to_utf8(f.shown));
        std::vector<ScriptByteFinding>().swap(byte_findings);
        std::stable_sort(first_.begin(), first_.end(),
                         [](const Finding &a, const Finding &b) { return a.line < b.line; });
        for (const Finding &f : first_)
            order_.add(FROM_BYTES, f);
        Findings().swap(first_);
        order_.close(FROM_BYTES);

        records_file_ = host_open_stream(path_, bytes_);
        // What a finding of a line needs to know of the lines after it is
        // learnt first, by runs that report nothing.
        hand_run();
        if (sink_->wants(RULE_SCRIPT_SUMMARY))
            applied_facts();
        applied_run();
        applied_end();
        read_records_to(-1); // the records after the place where the reading stopped
        order_.close(FROM_OPEN_BLOCK);
        order_.close(FROM_RECORD);
        if (records_file_)
            fclose(records_file_);
        fclose(file_);
    }

  private:
    void add(Rule rule, int line, std::string message, std::string shown = std::string()) {
        if (quiet_)
            return;
        Finding f{rule, label_, line, 0, rule_info(rule).severity, std::move(message), {}, {}};
        f.shown = std::move(shown);
        order_.add(source_, std::move(f));
    }

    // Findings that come before the script's are sent as they were made.
    void send_first() {
        for (const Finding &f : first_)
            sink_->add(f);
    }

    // Back to the start of the second stream, its records unread.
    void restart_records() {
        if (records_file_)
            rewind(records_file_);
        records_end_ = 0;
        records_done_ = last_is_mode_ = last_is_sjis_ = false;
        record_lines_cursor_ = LineCursor();
        record_lines_.clear();
        culprits_.clear();
        open_block_ = 0;
    }

    int line_at(long offset) const { return script_line_at(line_feeds_, offset); }

    // The line of an offset that is at or after the one asked before: the
    // line feeds are walked forward, not searched.
    struct LineCursor {
        size_t feed = 0; // the line feeds before the last byte read
        long offset = 0;
    };
    int line_at(LineCursor *cursor, long offset) const {
        if (offset < cursor->offset)
            return line_at(offset);
        cursor->offset = offset;
        const size_t last = offset > 0 ? static_cast<size_t>(offset) - 1 : 0;
        while (cursor->feed < line_feeds_.size() && line_feeds_[cursor->feed] < last)
            ++cursor->feed;
        return 1 + static_cast<int>(cursor->feed);
    }

    // The reader's own view of the lines, read by a second stream as far as
    // the applied run has come, and checked record by record; only what the
    // runs need later is kept of them. Reads the records that end at or
    // before offset (all of them for -1).
    void read_records_to(long offset) {
        while (records_file_ && !records_done_ && (offset < 0 || records_end_ < offset))
            read_record();
    }

    // The keys of the block whose !SJIS line ends at offset, read on from it.
    static void block_keys(long offset, std::string *element, void *context) {
        static_cast<ScriptCheck *>(context)->block_keys(offset, element);
    }

    void block_keys(long offset, std::string *element) {
        read_records_to(offset);
        if (records_end_ != offset || !last_is_sjis_)
            return;
        while (read_record() && !last_is_mode_) {
            element->append(key_);
            element->push_back('\0');
        }
    }

    // False at the end of the file.
    bool read_record() {
        char *key = key_, *value = value_;
        const int fields = script_read_record(records_file_, key, value);
        if (fields == 0) {
            records_done_ = true;
            return false;
        }
        records_end_ = ftell(records_file_);
        last_is_mode_ = key[0] == '!';
        last_is_sjis_ = strncmp(key, "!SJIS", 5) == 0;
        {
            const Record r{line_at(&record_lines_cursor_, records_end_), key,
                           fields == 2 ? value : "", fields == 2};
            const bool first_on_line = record_lines_.empty() || record_lines_.back() != r.line;
            record_lines_.push_back(r.line);
            // What a report at this line adds: the first record of a line is the one.
            if (first_on_line && r.key[0] == '!') {
                std::string culprit = missing_equals(r);
                if (!culprit.empty())
                    culprits_.emplace(r.line, std::move(culprit));
            }
            if (!first_game_ && r.key == "!GAME")
                first_game_.reset(new Record(r));
            const Source source = source_;
            if (!quiet_) {
                order_.reach(FROM_OPEN_BLOCK, r.line);
                order_.reach(FROM_RECORD, r.line);
            }
            source_ = FROM_OPEN_BLOCK;
            open_block_check(r);
            source_ = FROM_RECORD;
            record_check(r);
            source_ = source;
        }
        return true;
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

    // The applied run's state, as its events come one by one.
    struct Applied {
        int stop_line = 0, blocks = 0, writes = 0;
        bool has_last_write = false;
        ScriptEvent last_write;
    };

    static void applied_event(const ScriptEvent &e, void *context) {
        static_cast<ScriptCheck *>(context)->applied_event(e);
    }

    void applied_event(const ScriptEvent &e) {
        Applied &a = applied_;
        const int line = line_at(&event_lines_cursor_, e.offset);
        if (!quiet_) {
            applied_line_ = line;
            order_.reach(FROM_APPLIED, line);
            feed_hand();
        }
        switch (e.kind) {
        case EVENT_LOOKUP:
            a.has_last_write = false;
            ++a.blocks;
            break;
        case EVENT_WRITE:
            ++a.writes;
            if (!quiet_)
                write_checks(e, line, a.has_last_write ? &a.last_write : nullptr);
            a.last_write = e;
            a.has_last_write = true;
            break;
        case EVENT_REPORT: {
            read_records_to(e.offset); // the record reported, whose culprit is wanted
            reported_.push_back(line);
            Rule rule;
            std::string why = explain(e.text, &rule);
            const auto culprit = culprits_.find(line);
            if (culprit != culprits_.end())
                why += "; " + culprit->second;
            add(rule, line, why, host_to_utf8(error_box(e.text)));
            a.stop_line = line;
            break;
        }
        case EVENT_EXIT:
            a.stop_line = line;
            break;
        }
    }

    void applied_run() {
        RecorderHooks hooks;
        hooks.block_source = block_keys;
        hooks.block_context = this;
        hooks.sink = applied_event;
        hooks.sink_context = this;
        applied_result_ = recorder_run_with(hooks, file_, kGame, false);
    }

    // The summary counts what the whole applied run does, but is listed
    // before the findings of any line: a first run, that reports nothing,
    // counts it.
    void applied_facts() {
        quiet_ = true;
        applied_run();
        quiet_ = false;
        const int blocks = applied_.blocks, writes = applied_.writes;
        applied_ = Applied();
        event_lines_cursor_ = LineCursor();
        reported_.clear();
        restart_records();
        source_ = FROM_APPLIED;
        add(RULE_SCRIPT_SUMMARY, 0,
            "read as lexmend reads it: " + std::to_string(blocks) + " block(s) and " +
                std::to_string(writes) +
                " replacement(s), each applied when its element is in the game's memory");
    }

    // Where the reading stopped: the lines after it are never applied.
    void applied_end() {
        const Applied &a = applied_;
        if (applied_result_ != 0) {
            // The record after the stop, read on to it when the blocks' keys have not.
            while (records_file_ && !records_done_ &&
                   (record_lines_.empty() || record_lines_.back() <= a.stop_line))
                read_record();
            const auto next =
                std::upper_bound(record_lines_.begin(), record_lines_.end(), a.stop_line);
            if (next != record_lines_.end())
                add(RULE_SCRIPT_NEVER_APPLIED, *next,
                    "lexmend has stopped reading at line " + std::to_string(a.stop_line) +
                        ": this line and every line after it are never applied");
        }
        applied_done_ = true;
        order_.close(FROM_APPLIED);
        feed_hand();
    }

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
                "the replacement \"" + host_to_utf8(e.text) + "\" is " +
                    text_plural(e.text.size(), "byte", "bytes") + ", the text it replaces \"" +
                    host_to_utf8(e.pattern) + "\" " + text_plural(replaced, "byte", "bytes") +
                    ": lexmend writes it whole with its terminating zero and overwrites " +
                    text_plural(e.text.size() - replaced, "byte", "bytes") +
                    " of the game's memory after the text" + lone_cr(e.text));
        if (previous && previous->pattern == e.pattern)
            add(RULE_SCRIPT_SAME_TEXT, line,
                "the same text as the record on line " + std::to_string(line_at(previous->offset)) +
                    ": the search goes on from the first byte of the text just found, so this "
                    "record finds the same place again and its write replaces the earlier one");
    }

    // Started by hand, lexmend reads up to its first !GAME line to name the
    // game in its notice.
    static void hand_event(const ScriptEvent &e, void *context) {
        static_cast<ScriptCheck *>(context)->hand_event(e);
    }

    void hand_event(const ScriptEvent &e) {
        const int line = line_at(e.offset);
        if (!hand_stop_line_ && (e.kind == EVENT_EXIT || e.text != MSG_NO_ELEMENT))
            hand_stop_line_ = line;
        if (e.kind != EVENT_REPORT)
            return;
        // Kept small, as a block may be reported on every few lines: the
        // line, and which of the few texts that lexmend shows.
        const std::string shown = host_to_utf8(error_box(e.text));
        size_t text = 0;
        while (text < hand_shown_.size() && hand_shown_[text] != shown)
            ++text;
        if (text == hand_shown_.size())
            hand_shown_.push_back(shown);
        hand_blocks_.push_back(HandBlock{line, text});
    }

    // The hand-started run comes first: its findings are known before any
    // line is listed, and wait in their short form until the applied run has
    // passed their lines (feed_hand).
    void hand_run() {
        RecorderHooks hooks;
        hooks.sink = hand_event;
        hooks.sink_context = this;
        recorder_run_with(hooks, file_, nullptr, true);
        const int stop_line = hand_stop_line_;
        // The hand-started reader names the game only when it reaches a
        // !GAME line; one inside a passed-over block is never reached.
        static const char *const kUnnamed = "the game";
        if (strcmp(game_display_name, kUnnamed) != 0)
            return;
        // The first !GAME line, from the records alone.
        quiet_ = true;
        while (records_file_ && !first_game_ && read_record()) {
        }
        quiet_ = false;
        restart_records();
        char notice[SCRIPT_LINE_SIZE + NOTICE_EXTRA];
        if (!patcher_compose(notice, sizeof notice, NOTICE_FORMAT, kUnnamed))
            notice[0] = '\0';
        const Record *game = first_game_.get();
        Rule rule = RULE_SCRIPT_GAME_UNREACHED;
        std::string message;
        if (!game) {
            rule = RULE_SCRIPT_NO_GAME;
            message =
                "no !GAME line: started by hand, lexmend's notice names the game \"the game\"";
        } else if (game->value != kUnnamed && stop_line && stop_line < game->line) {
            message = "started by hand, lexmend never reaches this !GAME line: it stops reading at "
                      "line " +
                      std::to_string(stop_line) +
                      ", before it, so the notice names the game \"the game\"";
        } else if (game->value != kUnnamed) {
            message =
                "started by hand, lexmend never reaches this !GAME line: it stands in a block "
                "whose element is not found and that has no !END before it, so the notice "
                "names the game \"the game\"";
        } else {
            return;
        }
        hand_game_.reset(new Finding{rule,
                                     label_,
                                     game ? game->line : 0,
                                     0,
                                     rule_info(rule).severity,
                                     message,
                                     host_to_utf8(notice),
                                     {}});
    }

    // Hands the hand-started run's findings on as far as the applied run has
    // come: a block that the applied run reports is not listed twice.
    void feed_hand() {
        const Source source = source_;
        source_ = FROM_HAND;
        while (hand_next_ < hand_blocks_.size() || hand_game_) {
            // The game's finding was the run's last: it follows blocks of its line.
            const bool game = hand_game_ && (hand_next_ == hand_blocks_.size() ||
                                             hand_game_->line < hand_blocks_[hand_next_].line);
            const int line = game ? hand_game_->line : hand_blocks_[hand_next_].line;
            if (!applied_done_ && line >= applied_line_) {
                order_.reach(FROM_HAND, line);
                source_ = source;
                return;
            }
            if (game) {
                if (!quiet_)
                    order_.add(FROM_HAND, *hand_game_);
                hand_game_.reset();
                continue;
            }
            const HandBlock &block = hand_blocks_[hand_next_++];
            if (std::find(reported_.begin(), reported_.end(), line) == reported_.end())
                add(RULE_SCRIPT_HAND_BLOCK, line,
                    "started by hand, lexmend finds no game, so this block before the first !GAME "
                    "line shows an error before its notice; put the !GAME line first",
                    hand_shown_[block.shown]);
        }
        source_ = source;
        order_.close(FROM_HAND);
    }

    // Blanks at the end of a text: ASCII white space, and the full-width
    // space, which the line reader takes for a character of the text.
    static size_t trailing_blanks(const std::string &text) {
        size_t count = 0; // blanks since the last character that is none
        for (size_t i = 0; i < text.size();) {
            const char c = text[i];
            const size_t n = text_is_single_byte(static_cast<unsigned char>(c)) ? 1 : 2;
            const bool blank = n == 1 ? strchr(" \t\r\v\f", c) != nullptr
                                      : i + 1 < text.size() && text.compare(i, 2, "\x81\x40") == 0;
            i += n;
            if (blank) {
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
    void open_block_check(const Record &r) {
        if (r.key.compare(0, 5, "!SJIS") == 0) {
            if (open_block_)
                add(RULE_SCRIPT_BLOCK_OPEN, r.line,
                    "a !SJIS line while the block of line " + std::to_string(open_block_) +
                        " has no !END: when that block's element is not found, lexmend "
                        "passes over everything up to the next !END, this block too; end "
                        "each block with !END");
            open_block_ = r.line;
        } else if (r.key == "!END" || r.key == "!GAME") {
            open_block_ = 0;
        }
    }

    void record_check(const Record &r) {
        const size_t blanks = trailing_blanks(r.value);
        if (r.key.compare(0, 5, "!SJIS") == 0 && blanks > 0)
            add(RULE_SCRIPT_ELEMENT_BLANK, r.line,
                "the element text ends in " + std::to_string(blanks) +
                    " blank(s), which are part of the text searched for");
        if (r.key[0] == '!')
            return;
        const size_t key_blanks = trailing_blanks(r.key);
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

    std::string path_, label_;
    FindingSink *sink_;
    ScriptLineOrder order_;
    Source source_ = FROM_APPLIED; // where add() puts a finding
    bool quiet_ = false;           // a run that only learns: add() drops its findings
    Findings first_;               // the reading's and the bytes' findings
    FILE *file_ = nullptr;         // every pass of the reader reads it from its start
    std::vector<uint8_t> bytes_;
    std::vector<size_t> line_feeds_;
    FILE *records_file_ = nullptr; // the second stream, for the records and the blocks' keys
    char key_[SCRIPT_LINE_SIZE] = "", value_[SCRIPT_LINE_SIZE] = ""; // as the reader leaves them
    long records_end_ = 0;      // where the last record read ends
    bool records_done_ = false; // the second stream is at its end
    bool last_is_mode_ = false; // the last record read is a mode line
    bool last_is_sjis_ = false; // ... a !SJIS line
    LineCursor record_lines_cursor_, event_lines_cursor_;
    int applied_result_ = 0;
    int applied_line_ = 0;                // the line of the applied run's last event
    bool applied_done_ = false;           // ... and it has made its last finding
    std::vector<int> record_lines_;       // the line of each record, in order
    std::map<int, std::string> culprits_; // a mode line's missing " = ", by line
    std::unique_ptr<Record> first_game_;  // the first !GAME line
    int open_block_ = 0;                  // the line of a !SJIS without its !END yet
    Applied applied_;
    int hand_stop_line_ = 0; // where the hand-started reader stops before any !GAME line
    struct HandBlock {
        int line;
        size_t shown; // in hand_shown_
    };
    std::vector<HandBlock> hand_blocks_; // reported by the hand-started run, in order
    std::vector<std::string> hand_shown_;
    size_t hand_next_ = 0;               // the first not handed on yet
    std::unique_ptr<Finding> hand_game_; // the notice's game, until handed on
    std::vector<int> reported_;          // the lines the applied run reports
};

} // namespace

void script_check(const std::string &path, const std::string &label, FindingSink *sink) {
    ScriptCheck(path, label, sink).run();
}

void script_check(const std::string &path, const std::string &label, Findings *findings) {
    FindingList list(findings);
    script_check(path, label, &list);
}
