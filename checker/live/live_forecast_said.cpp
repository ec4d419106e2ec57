#include "checker/live/live_forecast_said.h"

#include "checker/host/host.h"
#include "checker/live/live_room.h"
#include "checker/live/live_said.h"
#include "checker/live/live_words.h"
#include "checker/text/plural.h"
#include "patcher/compose.h"
#include "patcher/messages.h"

#include <algorithm>

namespace {

// Joins line numbers with commas: {3, 7, 12} gives "3, 7, 12", and an empty list gives "".
std::string lines_list(const std::vector<int> &lines) {
    std::string out;
    for (int line : lines)
        out += (out.empty() ? "" : ", ") + std::to_string(line);
    return out;
}

// Collects its findings in said_. Every private method appends to said_ only through add, and run
// moves said_ out at the end, so each Sayer is run once.
class Sayer {
  public:
    Sayer(const LiveScript &script, const LiveForecast &forecast, const LiveWriteExtras &extras)
        : script_(script), forecast_(forecast), extras_(extras) {}

    std::vector<LiveSaidAt> run() {
        // These counts feed only the summary. looked and found come from the blocks that were
        // looked at, misses counts both kinds of miss, and patched counts records that hold the
        // replacement already.
        size_t looked = 0, found = 0, misses = 0, patched = 0;
        for (size_t k = 0; k < forecast_.blocks.size(); ++k) {
            // A block the forecast did not look at gets no finding and counts in no total.
            if (!forecast_.blocks[k].looked)
                continue;
            ++looked;
            found += forecast_.blocks[k].found;
            block(k);
            // Each block's record findings come right after the block's own. The loop scans all
            // records for this block index, so records of blocks not looked at never get an early
            // finding.
            for (const LiveRecordFacts &r : forecast_.records)
                if (r.block == k)
                    early_record(r);
        }
        // Writes are said by their index, because write uses that index to find its over-data and
        // tails in extras_.
        for (size_t i = 0; i < forecast_.writes.size(); ++i)
            write(i);
        for (const LiveRecordFacts &r : forecast_.records) {
            // The bools add as 0 or 1. A miss before an earlier hit counts here but was already
            // said in early_record, so only a plain miss goes on to miss.
            misses += r.does == LIVE_DOES_MISS || r.does == LIVE_DOES_MISS_BEFORE;
            patched += r.does == LIVE_DOES_PATCHED;
            if (r.does == LIVE_DOES_MISS)
                miss(r);
        }
        for (const LiveSamePlace &s : forecast_.same_places)
            add(RULE_LIVE_SAME_PLACE, s.line, LIVE_AT_KEY,
                "hits the same place as the record on line " + std::to_string(s.earlier_line) +
                    " (" + live_address(s.address) +
                    "): lexmend writes there twice, and this write is the one that stays");
        // A stable sort keeps the order in which one line's findings were said, for example a
        // block's element finding before its quoted and partial ones.
        std::stable_sort(said_.begin(), said_.end(),
                         [](const LiveSaidAt &a, const LiveSaidAt &b) { return a.line < b.line; });
        add(RULE_LIVE_SUMMARY, 0, LIVE_AT_LINE,
            "the game now: " + std::to_string(found) + " of " +
                text_plural(looked, "block", "blocks") + " found, " +
                text_plural(forecast_.writes.size(), "record", "records") + " would be written, " +
                std::to_string(misses) + " missed, " + std::to_string(patched) +
                " already patched (read only: nothing was written)");
        // said_ is moved out here, which is why a Sayer is run only once.
        return std::move(said_);
    }

  private:
    // The returned reference lets callers fill fields, but it lasts only until the next add,
    // because push_back may move said_.
    LiveSaidAt &add(Rule rule, int line, LiveAt at, const std::string &message,
                    const std::string &shown = std::string()) {
        said_.push_back(LiveSaidAt{rule, line, at, message, shown, {}});
        return said_.back();
    }

    // The forecast's blocks and the script's blocks share the index k. Says whether the element
    // was found, then each region where it sat behind a quote, each region read only in part, and
    // the earlier writes laid over its region.
    void block(size_t k) {
        const LiveBlockFacts &b = forecast_.blocks[k];
        const LiveBlock &s = script_.blocks[k];
        if (b.found) {
            LiveSaidAt &f = add(RULE_LIVE_ELEMENT_FOUND, s.line, LIVE_AT_VALUE,
                                "element found: the region at " + live_address(b.base) + " (" +
                                    text_plural(b.size, "byte", "bytes") +
                                    "), the element text at " + live_offset_words(b.element_at));
            finding_number(&f.fields, "regionBase", b.base);
            finding_number(&f.fields, "regionSize", b.size);
            finding_number(&f.fields, "offset", b.element_at);
            // address is base plus the element's offset: base 0x1000 with offset 0x20 gives
            // 0x1020.
            finding_number(&f.fields, "address", b.base + b.element_at);
        } else if (s.exact) {
            // The buffer is sized from both strings, terminators included, and patcher_compose is
            // given that size as its bound.
            char box[sizeof ERROR_FORMAT + sizeof MSG_NO_ELEMENT];
            patcher_compose(box, sizeof box, ERROR_FORMAT, MSG_NO_ELEMENT);
            add(RULE_LIVE_ELEMENT_MISSING, s.line, LIVE_AT_VALUE,
                "element not in the game's memory now: lexmend shows an error box and passes "
                "the block over",
                box);
        } else {
            add(RULE_LIVE_ELEMENT_MISSING, s.line, LIVE_AT_VALUE,
                "element not in the game's memory now: lexmend passes this quiet block over "
                "without a box");
        }
        // The closing clause is added only when the element was found nowhere, so a found block's
        // message ends at "goes on".
        for (const LiveQuoted &q : b.quoted)
            add(RULE_LIVE_ELEMENT_QUOTED, s.line, LIVE_AT_VALUE,
                "the element text stands behind a double quote in the region at " +
                    live_address(q.base) + " (" + live_offset_words(q.at) +
                    "): the walk gives that region up and goes on" +
                    (b.found ? std::string() : std::string(" and finds it nowhere else")));
        for (const LivePartial &p : b.partial)
            add(RULE_LIVE_REGION_PARTIAL, s.line, LIVE_AT_VALUE,
                "the region at " + live_address(p.base) + " was read in part (" +
                    std::to_string(p.got) + " of " + text_plural(p.size, "byte", "bytes") +
                    "; the rest counts as zeros): it changed or was freed while it was read");
        // The message says "line" for a single earlier write and "lines" for several, followed by
        // the comma-joined list.
        if (!b.written_before.empty())
            add(RULE_LIVE_REGION_WRITTEN, s.line, LIVE_AT_VALUE,
                "the element's region holds what lexmend writes before this block (" +
                    std::string(b.written_before.size() == 1 ? "line " : "lines ") +
                    lines_list(b.written_before) +
                    "): the check reads the region with those writes laid over it, as lexmend "
                    "will find it");
    }

    // What is said of a record as its block is read: a miss before the hit
    // before it, or a replacement there already.
    void early_record(const LiveRecordFacts &r) {
        // r.block and r.record index the script's blocks and that block's records.
        const LiveRecord &record = script_.blocks[r.block].records[r.record];
        if (r.does == LIVE_DOES_MISS_BEFORE)
            add(RULE_LIVE_MISSED_BEFORE, record.line, LIVE_AT_KEY,
                "missed: the text stands only at " + live_address(r.address) +
                    ", before the hit of line " + std::to_string(r.previous_line) + " at " +
                    live_address(r.previous_address) +
                    "; the search goes on from there and cannot reach it, so lexmend passes this "
                    "record over");
        else if (r.does == LIVE_DOES_PATCHED)
            add(RULE_LIVE_PATCHED, record.line, LIVE_AT_VALUE,
                "already patched: the region holds the replacement at " + live_address(r.address) +
                    " and not the text, so lexmend has run in this game already; run now, it "
                    "passes this record over");
    }

    // Copies the block, write and extras facts into one LiveWriteFacts, so live_write_said can
    // word the write without the forecast.
    void write(size_t i) {
        const LiveWrite &w = forecast_.writes[i];
        const LiveBlockFacts &b = forecast_.blocks[w.block];
        LiveWriteFacts facts;
        facts.base = b.base;
        facts.size = b.size;
        facts.at = w.at;
        facts.element_at = b.element_at;
        facts.key = script_.blocks[w.block].records[w.record].key;
        facts.text = w.text;
        facts.room = w.room;
        facts.overrun = w.overrun;
        facts.after = w.after;
        // SIZE_MAX means this write follows into no earlier write; otherwise that earlier write's
        // line, address and text are added.
        if (w.after.into != SIZE_MAX) {
            const LiveWrite &earlier = forecast_.writes[w.after.into];
            facts.earlier_line = earlier.line;
            facts.earlier_address = earlier.address;
            facts.earlier_text = earlier.text;
        }
        facts.word = extras_.word;
        // over_data may be shorter than writes, and a write past its end gets no over-data.
        if (i < extras_.over_data.size())
            facts.over_data = extras_.over_data[i];
        // Every tail whose write is i is applied in turn, so when two match, the last one's values
        // stay.
        for (const LiveTail &t : extras_.tails.tails)
            if (t.write == i) {
                facts.tail_piece = t.piece;
                facts.old_text = t.old_text;
                facts.tail_address = t.address;
                facts.old_length = t.old_length;
                facts.tail_blanks = t.blanks;
            }
        for (const LiveTailCovered &c : extras_.tails.covered)
            if (c.write == i)
                facts.covering_blanks = c.blanks;
        // Every finding keeps this write's line. at_value chooses between the value and the key of
        // that line, and the fields are copied onto the reference that add returns.
        for (const LiveSaid &said : live_write_said(facts))
            add(said.rule, w.line, said.at_value ? LIVE_AT_VALUE : LIVE_AT_KEY, said.message)
                .fields = said.fields;
    }

    // Says a plain miss in one of three ways, by whether and where the text was looked for across
    // the game.
    void miss(const LiveRecordFacts &m) {
        const LiveBlockFacts &b = forecast_.blocks[m.block];
        std::string message = "missed: the text is not in the element's region (" +
                              live_address(b.base) + ", " + text_plural(b.size, "byte", "bytes") +
                              ")";
        // The text is looked for elsewhere only for the first kLiveMissesLookedFor misses. A zero
        // elsewhere_base after such a look means it was found nowhere.
        if (!m.looked_elsewhere)
            message += "; it was not looked for elsewhere (only the first " +
                       std::to_string(kLiveMissesLookedFor) + " missed texts are)";
        else if (m.elsewhere_base)
            message += " but stands elsewhere in the game: first in " +
                       live_region_words(m.elsewhere_base, m.elsewhere_size) + " at " +
                       live_offset_words(m.elsewhere_at) +
                       "; a block of its own, with an element from that region, would reach it";
        else
            message += " nor anywhere else in the game's memory now";
        LiveSaidAt &f = add(RULE_LIVE_MISSED, script_.blocks[m.block].records[m.record].line,
                            LIVE_AT_KEY, message + ", so lexmend passes this record over");
        finding_number(&f.fields, "regionBase", b.base);
        finding_number(&f.fields, "regionSize", b.size);
        // Like address in block, elsewhereAddress is the region base plus the offset.
        if (m.elsewhere_base) {
            finding_number(&f.fields, "elsewhereAddress", m.elsewhere_base + m.elsewhere_at);
            finding_number(&f.fields, "elsewhereRegionBase", m.elsewhere_base);
            finding_number(&f.fields, "elsewhereRegionSize", m.elsewhere_size);
            finding_number(&f.fields, "elsewhereOffset", m.elsewhere_at);
        }
    }

    // The references to the inputs are held for the Sayer's whole life.
    const LiveScript &script_;
    const LiveForecast &forecast_;
    const LiveWriteExtras &extras_;
    std::vector<LiveSaidAt> said_;
};

} // namespace

std::vector<LiveSaidAt> live_forecast_said(const LiveScript &script, const LiveForecast &forecast,
                                           const LiveWriteExtras &extras) {
    // A temporary Sayer is built and run once.
    return Sayer(script, forecast, extras).run();
}
