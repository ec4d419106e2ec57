/*
 * Runs lexmend's reader over a script against the open game without writing, and turns what it
 * would do into findings. run reads the script's records, then hands the file to recorder_run.
 * While g_live is set, lookups and region reads reach the run through live_find_element and
 * live_region_read. Each lookup opens a block and closes the one before it, and each region read
 * has earlier writes laid over it as lexmend would find it. Writes are measured as their block
 * closes, but what they leave for the player waits until all are known. Texts missed in their own
 * region are searched for in the whole game once every block is read.
 */
#include "checker/live/live_run.h"

#include "checker/host/host.h"
#include "checker/live/live_after.h"
#include "checker/live/live_host.h"
#include "checker/live/live_memory.h"
#include "checker/live/live_room.h"
#include "checker/live/live_said.h"
#include "checker/live/live_texts.h"
#include "checker/live/live_words.h"
#include "checker/script/script_bytes.h"
#include "checker/script/script_recorder.h"
#include "patcher/compose.h"
#include "patcher/messages.h"
#include "patcher/pattern.h"
#include "patcher/script.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>

namespace {

// One key/value line of the script, read once before the run so that the recorder's events can be
// matched to records by file offset.
struct Record {
    long offset; // file position after the line, as the recorder's events have it
    int line;
    std::string key;
    std::string value; // "" for a key alone, as the reader applies it
};

// A region in which the element text stands right after a double quote: the region's base and the
// text's offset in it.
struct Quoted {
    uintptr_t base;
    uint32_t at;
};

// A region the walk read only got bytes of, out of size.
struct Partial {
    uintptr_t base;
    uint32_t got, size;
};

// One element lookup by the recorder, with the records after it up to the next key starting with
// '!'. It holds what the walk found and the notes made while regions were read for it. done marks
// that its findings are made.
struct Block {
    size_t lookup; // index of its lookup among the recorder's events
    int line;
    std::string element;
    bool exact; // "!SJIS" itself: lexmend shows a box when the element is missing
    bool found = false;
    ElementCopy copy{};
    std::vector<Quoted> quoted;
    std::vector<Partial> partial;
    std::vector<int> written_before; // lines whose writes the check laid over its region
    bool done = false;
    uint32_t element_at = 0; // the element text's offset in the region
};

// A record lexmend writes, measured when its block is read; what the
// player reads after it waits until every write is known.
struct Write {
    // An index into blocks_ stays good as blocks_ grows while writes are taken; a pointer would
    // not.
    size_t block;
    // Points into records_, which read_records fills before the run and nothing changes after.
    const Record *record;
    size_t event; // among the recorder's events
    uint32_t at;  // in the region
    LiveRoom room;
    LiveOverrun overrun; // the bytes after the text and its zeros that it covers
};

// A record whose text is not in its element's region: looked for in the
// rest of the game once every block is read.
struct Miss {
    size_t block;
    const Record *record;
    uintptr_t base = 0; // the first region that holds it, 0 for none
    uint32_t size = 0, at = 0;
    // Set when look_elsewhere takes this text among those it searches for; a miss left unset is
    // reported as not looked for.
    bool looked = false;
};

// Misses looked for in the rest of the game: each is a search of all of its
// memory.
constexpr size_t kMissesLookedFor = 64;

// Has LiveIsAddress's shape, so live_overrun can ask the game through the process handle passed as
// its context.
bool is_address(void *process, uint64_t value) {
    return live_memory_is_address(static_cast<GameProcess>(process), value);
}

// Joins line numbers with ", "; {3, 8} gives "3, 8".
std::string lines_list(const std::vector<int> &lines) {
    std::string out;
    for (int line : lines)
        out += (out.empty() ? "" : ", ") + std::to_string(line);
    return out;
}

class LiveRun;
LiveRun *g_live; // the one run under way, for the recorder's and the walk's calls

class LiveRun {
  public:
    LiveRun(GameProcess process, const std::string &path, const std::string &label,
            Findings *findings)
        : process_(process), path_(path), label_(label), findings_(findings) {}

    // Returns false only when the game ended; then no finding is added. A script that cannot be
    // opened or read returns true with nothing added. The file is read whole into bytes_ for lines
    // and columns, and also stays open for read_records and the recorder.
    bool run() {
        FILE *file = fopen(path_.c_str(), "rb");
        if (!file || host_read_file(path_, &bytes_) != READ_OK) {
            if (file)
                fclose(file);
            return true; // the script check has said that it cannot be read
        }
        // Must come before read_records, whose line_at calls map offsets to lines through these
        // feeds.
        line_feeds_ = script_line_feeds(bytes_);
        read_records(file);
        start_ = std::chrono::steady_clock::now();
        // g_live and the recorder's live flag are set only around recorder_run, so calls into the
        // run happen only while it is under way.
        g_live = this;
        g_recorder.live = true;
        recorder_run(file, process_, false);
        g_recorder.live = false;
        finish_block(); // the last copy stays in the walk's buffer until the game is closed
        // After the game has ended, nothing more is read from it.
        if (!ended_)
            look_elsewhere();
        g_live = nullptr;
        pattern_release();
        fclose(file);
        // A game that is gone by now makes the run count as ended too, so no findings from it are
        // added.
        if (ended_ || !live_host_running(process_))
            return false;
        // write_findings needs every pending write. summary must come last: it sorts live_ by line
        // and copies it into findings_.
        write_findings();
        miss_findings();
        same_places();
        summary();
        return true;
    }

    // Closes the previous block, opens one for this lookup, and walks the game for the element
    // held in g_pattern. Returns whether the element was found. A game that ended clears the copy
    // and returns false, now and for every later lookup.
    bool lookup(GameProcess process, ElementCopy *copy) {
        const std::string element(reinterpret_cast<const char *>(g_pattern.bytes),
                                  g_pattern.length);
        finish_block(); // before the walk reuses the buffer that holds its copy
        Block block;
        // The recorder's latest event is taken as this block's lookup; record_findings takes the
        // block's records from its offset on.
        block.lookup = g_recorder.events.size() - 1;
        block.line = line_at(g_recorder.events.back().offset);
        block.element = element;
        block.exact = key_at(g_recorder.events.back().offset) == "!SJIS";
        blocks_.push_back(block);
        // The block is still kept after the game ended, so the summary counts it, but nothing is
        // walked.
        if (ended_)
            return false;
        // Must come before the walk, because region_read lays these writes over each region it
        // reads.
        note_writes();
        progress();
        // Set again because finish_block's searches may have left a record's key or value as the
        // pattern.
        pattern_set(element.data(), static_cast<uint32_t>(element.size()));
        const bool found = live_host_walk(process, copy);
        if (!live_host_running(process)) {
            ended_ = true;
            *copy = ElementCopy{};
            return false;
        }
        blocks_.back().found = found;
        blocks_.back().copy = *copy;
        if (found) // the walk hands over the last region it has read
            blocks_.back().written_before = region_lines_;
        return found;
    }

    // lexmend's earlier writes go into each region read, as the game would
    // hold them when lexmend walks for this block; then what the walk will
    // make of the region is noted.
    void region_read(LiveRegion *region) {
        // Works on the block lookup just pushed, since region reads come only during its walk.
        Block &block = blocks_.back();
        const uintptr_t end = region->base + region->size;
        // No write is longer than a line, so one that starts further back
        // cannot reach the region; they are laid over it in the order made.
        const uintptr_t reach =
            region->base > SCRIPT_LINE_SIZE ? region->base - SCRIPT_LINE_SIZE : 0;
        std::vector<size_t> in_reach;
        for (auto w = written_.lower_bound(reach); w != written_.end() && w->first < end; ++w)
            in_reach.push_back(w->second);
        // Event indices sorted ascending are the order the writes were made, so where two writes
        // overlap, the later one's bytes stay.
        std::sort(in_reach.begin(), in_reach.end());
        region_lines_.clear();
        for (size_t index : in_reach) {
            const ScriptEvent &e = g_recorder.events[index];
            const uintptr_t from = std::max(e.address, region->base);
            // A write covers its text and the zero after it, clipped to the region. For example, a
            // 5-byte text at base-3 covers 6 bytes, and its last 3 (two characters and the zero)
            // land at the region's first 3.
            const uintptr_t to = std::min(e.address + e.text.size() + 1, end);
            if (from >= to)
                continue;
            memcpy(region->data + (from - region->base), e.text.c_str() + (from - e.address),
                   to - from);
            const int line = line_at(e.offset);
            // Each line is listed once, in the order its first write is laid.
            if (std::find(region_lines_.begin(), region_lines_.end(), line) == region_lines_.end())
                region_lines_.push_back(line);
        }
        if (region->got < region->size)
            block.partial.push_back(Partial{region->base, region->got, region->size});
        // Searches the region with the writes laid, as the walk will; at > 0 ensures there is a
        // byte before the hit to look at.
        const int32_t at = pattern_find(region->data, region->size, 0);
        if (at > 0 && region->data[at - 1] == '"')
            block.quoted.push_back(Quoted{region->base, static_cast<uint32_t>(at)});
        progress();
    }

  private:
    // Takes in the writes recorded since the last call.
    void note_writes() {
        // events_noted_ keeps where the last call stopped, so each write event enters written_
        // once.
        for (; events_noted_ < g_recorder.events.size(); ++events_noted_) {
            const ScriptEvent &e = g_recorder.events[events_noted_];
            if (e.kind == EVENT_WRITE)
                written_.emplace(e.address, events_noted_);
        }
    }

    enum At { AT_LINE, AT_KEY, AT_VALUE };

    // Adds a finding to live_ at the column of the line's key or value, and returns it so the
    // caller can add fields.
    Finding &add(Rule rule, int line, At at, const std::string &message,
                 const std::string &shown = std::string()) {
        finding_add_at(&live_, rule, label_, line, column(line, at), message, shown);
        return live_.back();
    }

    // The 1-based column of the line's key or value as the reader splits it
    // (key up to a blank; blanks, "=", blanks; the value); 0 for none.
    int column(int line, At at) const {
        if (at == AT_LINE || line <= 0 || static_cast<size_t>(line) > line_feeds_.size() + 1)
            return 0;
        const size_t start = line == 1 ? 0 : line_feeds_[line - 2] + 1;
        const size_t end =
            static_cast<size_t>(line) <= line_feeds_.size() ? line_feeds_[line - 1] : bytes_.size();
        auto blank = [&](size_t i) { return i < end && (bytes_[i] == ' ' || bytes_[i] == '\t'); };
        size_t i = start;
        while (blank(i))
            ++i;
        const size_t key = i;
        if (at == AT_VALUE) {
            while (i < end && !blank(i))
                ++i;
            while (blank(i))
                ++i;
            if (i < end && bytes_[i] == '=') {
                ++i;
                while (blank(i))
                    ++i;
                // An empty value, or one that is only a carriage return, falls back to the key's
                // column.
                if (i < end && bytes_[i] != '\r')
                    return static_cast<int>(i - start + 1);
            }
        }
        return static_cast<int>(key - start + 1);
    }

    int line_at(long offset) const { return script_line_at(line_feeds_, offset); }

    // Reads from the file's start. ftell after each record gives the same offsets the recorder's
    // events carry. Every key starting with "!SJIS" counts toward the block total shown by
    // progress.
    void read_records(FILE *file) {
        rewind(file);
        char key[SCRIPT_LINE_SIZE] = "", value[SCRIPT_LINE_SIZE] = "";
        int fields;
        while ((fields = script_read_record(file, key, value)) != 0) {
            const long offset = ftell(file);
            records_.push_back(Record{offset, line_at(offset), key, fields == 2 ? value : ""});
            if (strncmp(key, "!SJIS", 5) == 0)
                ++block_total_;
        }
    }

    // Returns "" when no record ends at that offset.
    std::string key_at(long offset) const {
        for (const Record &r : records_)
            if (r.offset == offset)
                return r.key;
        return std::string();
    }

    // Prints nothing in the run's first second. After that, each new block line is printed once,
    // whatever the number of its region reads.
    void progress() {
        const int line = blocks_.back().line;
        if (line == progress_line_ ||
            std::chrono::steady_clock::now() - start_ < std::chrono::seconds(1))
            return;
        progress_line_ = line;
        fprintf(stderr, "%s%d (%zu of %zu)\n", LIVE_PROGRESS_TEXT, line, blocks_.size(),
                block_total_);
    }

    // Runs once per block, from the next lookup or from run's end. done is set before the ended_
    // check, so a block from a run that ended is never finished later.
    void finish_block() {
        if (blocks_.empty() || blocks_.back().done)
            return;
        Block &b = blocks_.back();
        b.done = true;
        if (ended_)
            return;
        block_findings(b);
        if (b.found) {
            ++blocks_found_;
            record_findings(b);
        }
    }

    void block_findings(Block &b) {
        if (b.found) {
            pattern_set(b.element.data(), static_cast<uint32_t>(b.element.size()));
            // The element's offset is found again in the block's own copy, for the found finding
            // and for a hit before it.
            b.element_at = static_cast<uint32_t>(pattern_find(b.copy.data, b.copy.size, 0));
            Finding &f = add(RULE_LIVE_ELEMENT_FOUND, b.line, AT_VALUE,
                             "element found: the region at " + live_address(b.copy.base) + " (" +
                                 live_plural(b.copy.size, "byte", "bytes") +
                                 "), the element text at " + live_offset_words(b.element_at));
            finding_number(&f, "regionBase", b.copy.base);
            finding_number(&f, "regionSize", b.copy.size);
            finding_number(&f, "offset", b.element_at);
            finding_number(&f, "address", b.copy.base + b.element_at);
            // The region as lexmend finds it first, for what its writes make of it.
            regions_.emplace(b.copy.base,
                             std::vector<uint8_t>(b.copy.data, b.copy.data + b.copy.size));
        } else if (b.exact) {
            // Composes the error box's text as the patcher does, so the finding can show what the
            // player would see.
            char box[sizeof ERROR_FORMAT + sizeof MSG_NO_ELEMENT];
            patcher_compose(box, sizeof box, ERROR_FORMAT, MSG_NO_ELEMENT);
            add(RULE_LIVE_ELEMENT_MISSING, b.line, AT_VALUE,
                "element not in the game's memory now: lexmend shows an error box and passes "
                "the block over",
                host_to_utf8(box));
        } else {
            add(RULE_LIVE_ELEMENT_MISSING, b.line, AT_VALUE,
                "element not in the game's memory now: lexmend passes this quiet block over "
                "without a box");
        }
        for (const Quoted &q : b.quoted)
            add(RULE_LIVE_ELEMENT_QUOTED, b.line, AT_VALUE,
                "the element text stands behind a double quote in the region at " +
                    live_address(q.base) + " (" + live_offset_words(q.at) +
                    "): the walk gives that region up and goes on" +
                    (b.found ? std::string() : std::string(" and finds it nowhere else")));
        for (const Partial &p : b.partial)
            add(RULE_LIVE_REGION_PARTIAL, b.line, AT_VALUE,
                "the region at " + live_address(p.base) + " was read in part (" +
                    std::to_string(p.got) + " of " + live_plural(p.size, "byte", "bytes") +
                    "; the rest counts as zeros): it changed or was freed while it was read");
        if (!b.written_before.empty())
            add(RULE_LIVE_REGION_WRITTEN, b.line, AT_VALUE,
                "the element's region holds what lexmend writes before this block (" +
                    std::string(b.written_before.size() == 1 ? "line " : "lines ") +
                    lines_list(b.written_before) +
                    "): the check reads the region with those writes laid over it, as lexmend "
                    "will find it");
    }

    // Pairs the block's records with the recorder's events after its lookup in one forward pass: a
    // record whose offset has a write event is written, others are missed. The records end at the
    // next key starting with '!'.
    void record_findings(const Block &b) {
        size_t next_event = b.lookup + 1;
        const Record *previous_hit = nullptr;
        uintptr_t previous_address = 0;
        const long start = g_recorder.events[b.lookup].offset;
        auto r = std::find_if(records_.begin(), records_.end(),
                              [&](const Record &x) { return x.offset > start; });
        for (; r != records_.end() && r->key[0] != '!'; ++r) {
            size_t write = SIZE_MAX;
            for (; next_event < g_recorder.events.size(); ++next_event) {
                const ScriptEvent &e = g_recorder.events[next_event];
                // Events past this record's offset belong to later records and are left for them.
                if (e.offset > r->offset)
                    break;
                // When two write events share the record's offset, the last one is taken.
                if (e.kind == EVENT_WRITE && e.offset == r->offset)
                    write = next_event;
            }
            if (write != SIZE_MAX) {
                written(b, *r, write);
                previous_hit = &*r;
                previous_address = g_recorder.events[write].address;
            } else {
                missed(b, *r, previous_hit, previous_address);
                // Only a miss right after a hit is compared with that hit.
                previous_hit = nullptr;
            }
        }
    }

    void written(const Block &b, const Record &r, size_t event) {
        ++writes_;
        const ScriptEvent &w = g_recorder.events[event];
        Write write{static_cast<size_t>(&b - blocks_.data()),       &r, event,
                    static_cast<uint32_t>(w.address - b.copy.base), {}, {}};
        // The room is measured against the key's length, the text the write replaces.
        write.room = live_room(b.copy.data, b.copy.size, write.at,
                               static_cast<uint32_t>(r.key.size()), w.text.size());
        if (write.room.needed > write.room.available) {
            // The overrun runs from the end of the text and its zeros to the write's end, clipped
            // to the region. For example, at 100 with 8 available and needed 11, it is bytes 108
            // to 111.
            const uint32_t from = write.at + write.room.available;
            const uint64_t to =
                std::min<uint64_t>(uint64_t{write.at} + write.room.needed, b.copy.size);
            write.overrun = live_overrun(b.copy.data, b.copy.size, b.copy.base, from,
                                         static_cast<uint32_t>(to), is_address, process_);
        }
        pending_.push_back(write);
    }

    void missed(const Block &b, const Record &r, const Record *previous_hit,
                uintptr_t previous_address) {
        pattern_set(r.key.data(), static_cast<uint32_t>(r.key.size()));
        // A key present in the region after a hit is the one the search passed over, so it is
        // reported as missed before.
        const int32_t anywhere = pattern_find(b.copy.data, b.copy.size, 0);
        if (anywhere >= 0 && previous_hit) {
            ++misses_;
            add(RULE_LIVE_MISSED_BEFORE, r.line, AT_KEY,
                "missed: the text stands only at " +
                    live_address(b.copy.base + static_cast<uint32_t>(anywhere)) +
                    ", before the hit of line " + std::to_string(previous_hit->line) + " at " +
                    live_address(previous_address) +
                    "; the search goes on from there and cannot reach it, so lexmend passes this "
                    "record over");
            return;
        }
        const std::string &value = r.value;
        int32_t patched = -1;
        if (!value.empty()) {
            // The value is searched with its zero, so only a whole replacement text counts as
            // patched, not the start of a longer text.
            pattern_set(value.c_str(), static_cast<uint32_t>(value.size() + 1));
            patched = pattern_find(b.copy.data, b.copy.size, 0);
        }
        if (patched >= 0) {
            ++patched_;
            add(RULE_LIVE_PATCHED, r.line, AT_VALUE,
                "already patched: the region holds the replacement at " +
                    live_address(b.copy.base + static_cast<uint32_t>(patched)) +
                    " and not the text, so lexmend has run in this game already; run now, it "
                    "passes this record over");
            return;
        }
        ++misses_;
        Miss miss;
        miss.block = static_cast<size_t>(&b - blocks_.data());
        miss.record = &r;
        misses_pending_.push_back(miss);
    }

    // The missed texts in the rest of the game's memory, in one walk over it.
    void look_elsewhere() {
        // Misses sharing a text join the entry already taken without counting again, so up to
        // kMissesLookedFor distinct texts are searched. Later misses stay with looked unset.
        std::map<std::string, std::vector<Miss *>> keys; // the first kMissesLookedFor texts
        for (Miss &m : misses_pending_)
            if (keys.count(m.record->key) || keys.size() < kMissesLookedFor) {
                keys[m.record->key].push_back(&m);
                m.looked = true;
            }
        if (keys.empty())
            return;
        // The walk's callback is a captureless lambda with a plain context, so the run and the
        // keys reach it through this struct.
        struct Watch {
            LiveRun *run;
            std::map<std::string, std::vector<Miss *>> *keys;
        } watch{this, &keys};
        live_host_walk_all(
            process_,
            [](void *context, const LiveRegion &region) {
                Watch &w = *static_cast<Watch *>(context);
                for (auto &k : *w.keys) {
                    pattern_set(k.first.data(), static_cast<uint32_t>(k.first.size()));
                    const int32_t at = pattern_find(region.data, region.size, 0);
                    if (at < 0)
                        continue;
                    for (Miss *m : k.second)
                        if (!m->base && region.base != w.run->blocks_[m->block].copy.base) {
                            m->base = region.base;
                            m->size = region.size;
                            m->at = static_cast<uint32_t>(at);
                        }
                }
            },
            &watch);
    }

    void miss_findings() {
        for (const Miss &m : misses_pending_) {
            const Block &b = blocks_[m.block];
            std::string message = "missed: the text is not in the element's region (" +
                                  live_address(b.copy.base) + ", " +
                                  live_plural(b.copy.size, "byte", "bytes") + ")";
            if (!m.looked)
                message += "; it was not looked for elsewhere (only the first " +
                           std::to_string(kMissesLookedFor) + " missed texts are)";
            else if (m.base)
                message += " but stands elsewhere in the game: first in " +
                           live_region_words(m.base, m.size) + " at " + live_offset_words(m.at) +
                           "; a block of its own, with an element from that region, would reach "
                           "it";
            else
                message += " nor anywhere else in the game's memory now";
            Finding &f = add(RULE_LIVE_MISSED, m.record->line, AT_KEY,
                             message + ", so lexmend passes this record over");
            finding_number(&f, "regionBase", b.copy.base);
            finding_number(&f, "regionSize", b.copy.size);
            if (m.base) {
                finding_number(&f, "elsewhereAddress", m.base + m.at);
                finding_number(&f, "elsewhereRegionBase", m.base);
                finding_number(&f, "elsewhereRegionSize", m.size);
                finding_number(&f, "elsewhereOffset", m.at);
            }
        }
    }

    // What each write leaves for the player to read, once all are made.
    void write_findings() {
        // Laid in pending_'s order, lexmend's order. after[i] is then read as the outcome of
        // pending_[i].
        std::vector<LiveLaid> laid;
        for (const Write &w : pending_) {
            const ScriptEvent &e = g_recorder.events[w.event];
            laid.push_back(LiveLaid{blocks_[w.block].copy.base, w.at,
                                    static_cast<uint32_t>(w.record->key.size()), e.text});
        }
        const std::vector<LiveAfter> after = live_after(regions_, laid);
        for (size_t i = 0; i < pending_.size(); ++i)
            write_finding(pending_[i], after[i]);
    }

    void write_finding(const Write &w, const LiveAfter &a) {
        const Block &b = blocks_[w.block];
        LiveWriteFacts facts;
        facts.base = b.copy.base;
        facts.size = b.copy.size;
        facts.at = w.at;
        facts.element_at = b.element_at;
        facts.key = w.record->key;
        facts.text = g_recorder.events[w.event].text;
        facts.room = w.room;
        facts.overrun = w.overrun;
        facts.after = a;
        // into is the index in pending_ of an earlier write this one lands inside, SIZE_MAX for
        // none.
        if (a.into != SIZE_MAX) {
            const Write &earlier = pending_[a.into];
            const ScriptEvent &e = g_recorder.events[earlier.event];
            facts.earlier_line = earlier.record->line;
            facts.earlier_address = e.address;
            facts.earlier_text = e.text;
        }
        // Each message from live_write_said becomes a finding on the record's line, at its key or
        // value, carrying its fields.
        for (const LiveSaid &said : live_write_said(facts))
            add(said.rule, w.record->line, said.at_value ? AT_VALUE : AT_KEY, said.message).fields =
                said.fields;
    }

    // Compares exact start addresses only. The first write at an address is remembered, and each
    // later one there gives a finding naming it.
    void same_places() {
        std::map<uintptr_t, int> first_line; // address: the line that wrote there first
        for (const ScriptEvent &e : g_recorder.events) {
            if (e.kind != EVENT_WRITE)
                continue;
            const int line = line_at(e.offset);
            const auto earlier = first_line.emplace(e.address, line);
            if (!earlier.second)
                add(RULE_LIVE_SAME_PLACE, line, AT_KEY,
                    "hits the same place as the record on line " +
                        std::to_string(earlier.first->second) + " (" + live_address(e.address) +
                        "): lexmend writes there twice, and this write is the one that stays");
        }
    }

    void summary() {
        std::stable_sort(live_.begin(), live_.end(),
                         [](const Finding &a, const Finding &b) { return a.line < b.line; });
        add(RULE_LIVE_SUMMARY, 0, AT_LINE,
            "the game now: " + std::to_string(blocks_found_) + " of " +
                live_plural(blocks_.size(), "block", "blocks") + " found, " +
                live_plural(writes_, "record", "records") + " would be written, " +
                std::to_string(misses_) + " missed, " + std::to_string(patched_) +
                " already patched (read only: nothing was written)");
        findings_->insert(findings_->end(), live_.begin(), live_.end());
    }

    GameProcess process_;
    std::string path_, label_;
    Findings *findings_;
    // This run's findings, copied into findings_ only at the end, so a run that ended adds none.
    Findings live_;
    std::vector<uint8_t> bytes_;
    std::vector<size_t> line_feeds_;
    std::vector<Record> records_;
    std::vector<Block> blocks_;
    size_t block_total_ = 0, blocks_found_ = 0, writes_ = 0, misses_ = 0, patched_ = 0;
    // Set when the game stops during a lookup; later lookups then return at once, and block
    // findings are no longer made.
    bool ended_ = false;
    int progress_line_ = 0;
    std::vector<int> region_lines_;            // lines whose writes lie in the region read last
    std::multimap<uintptr_t, size_t> written_; // address: index among the recorder's events
    size_t events_noted_ = 0;
    LiveRegions regions_;        // each region written, as lexmend first finds it
    std::vector<Write> pending_; // in lexmend's order
    std::vector<Miss> misses_pending_;
    std::chrono::steady_clock::time_point start_;
};

} // namespace

// False when no run is under way.
bool live_find_element(GameProcess process, ElementCopy *copy) {
    return g_live ? g_live->lookup(process, copy) : false;
}

void live_region_read(LiveRegion *region) {
    if (g_live)
        g_live->region_read(region);
}

// The run object lives only for this call, and run clears g_live before every return that follows
// setting it.
bool live_run(GameProcess process, const std::string &path, const std::string &label,
              Findings *findings) {
    return LiveRun(process, path, label, findings).run();
}
