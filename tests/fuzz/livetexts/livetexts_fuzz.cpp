// Any bytes as a region of the game's memory (the first byte chooses --ascii):
// every text listed stands in the region as the rule says, none is missed
// against a plain byte-by-byte reading of the rule, each room counts the
// zeros that are there, and every line of the draft fits the reader's line.
// lexmend's own reader, run over the draft against the region, writes each
// record at the very text its comment names, and at no other place.
#include "checker/live/live_bounds.h"
#include "checker/live/live_draft.h"
#include "checker/live/live_evidence.h"
#include "checker/live/live_scan.h"
#include "checker/script/script_recorder.h"
#include "patcher/pattern.h"
#include "patcher/script.h"

#include <cstdio>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void check(bool ok) {
    if (!ok)
        std::abort();
}

bool is_lead(uint8_t b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool is_trail(uint8_t b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// The rule read one byte at a time, with no table and no skipping of zeros.
std::vector<LiveText> reference(const uint8_t *d, uint32_t n, bool ascii) {
    std::vector<LiveText> out;
    uint32_t i = 0;
    while (i < n) {
        const uint32_t start = i;
        uint32_t chars = 0;
        bool wide = false;
        while (i < n) {
            const uint8_t b = d[i];
            if (b >= 0x20 && b <= 0x7E) {
                i += 1;
            } else if (b >= 0xA1 && b <= 0xDF) {
                i += 1;
                wide = true;
            } else if (is_lead(b) && i + 1 < n && is_trail(d[i + 1])) {
                i += 2;
                wide = true;
            } else {
                break;
            }
            ++chars;
        }
        if (i < n && d[i] == 0 && chars >= 2 && (wide || ascii)) {
            uint32_t end = i;
            while (end < n && d[end] == 0)
                ++end;
            out.push_back(LiveText{start, i - start, chars, end - start});
        }
        if (i == start)
            ++i;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    const bool ascii = data[0] & 1;
    // An exact copy, so that the sanitizer sees any read past the region.
    std::vector<uint8_t> copy(data + 1, data + size);
    const uint8_t *region = copy.data();
    const uint32_t n = static_cast<uint32_t>(copy.size());

    const std::vector<LiveText> texts = live_scan_texts(region, n, ascii);
    const std::vector<LiveText> want = reference(region, n, ascii);
    check(texts.size() == want.size());
    for (size_t k = 0; k < texts.size(); ++k) {
        const LiveText &t = texts[k];
        check(t.offset == want[k].offset && t.length == want[k].length &&
              t.chars == want[k].chars && t.room == want[k].room);
        check(t.offset + t.length < n && region[t.offset + t.length] == 0);
        check(t.chars >= 2 && t.room > t.length && t.offset + t.room <= n);
        check(k == 0 || texts[k - 1].offset + texts[k - 1].length < t.offset);
    }

    const std::string element =
        texts.empty() ? std::string("x")
                      : std::string(reinterpret_cast<const char *>(region) + texts[0].offset,
                                    texts[0].length);
    // With no evidence of pointers, the bounded texts the draft is made of
    // are the scanner's.
    LiveEvidence evidence;
    live_evidence_begin(&evidence, 4);
    live_evidence_end(&evidence);
    const std::vector<LiveBoundedText> bounded =
        live_bounds_texts(region, n, kRecorderBase, evidence, ascii).texts;
    check(bounded.size() == texts.size());
    for (size_t k = 0; k < bounded.size() && k < texts.size(); ++k)
        check(bounded[k].offset == texts[k].offset && bounded[k].length == texts[k].length &&
              bounded[k].chars == texts[k].chars && bounded[k].room == texts[k].room);
    pattern_set(element.data(), static_cast<uint32_t>(element.size()));
    const int32_t element_at = pattern_find(region, n, 0);
    pattern_release();
    const LiveDraftRegion draft_region{region, n,
                                       element_at < 0 ? n : static_cast<uint32_t>(element_at), 4};
    const LiveDraftBlock block = live_draft_block(element, draft_region, bounded);
    check(block.records + block.left == texts.size());
    size_t line_start = 0;
    for (size_t i = 0; i < block.text.size(); ++i) {
        if (block.text[i] != '\n')
            continue;
        // As the reader takes it: the carriage return before the line feed dropped.
        const size_t length = i - line_start + 1 - (i > line_start && block.text[i - 1] == '\r');
        check(length <= SCRIPT_LINE_SIZE - 1);
        line_start = i + 1;
    }
    check(line_start == block.text.size());

    // The offset in each record's comment ("# +0x1F room ..."), in order.
    std::vector<uint32_t> named;
    for (size_t at = block.text.find("\r\n# +0x"); at != std::string::npos;
         at = block.text.find("\r\n# +0x", at + 1)) {
        const size_t end = block.text.find("\r\n", at + 2);
        const std::string comment = block.text.substr(at + 2, end - at - 2);
        if (comment.compare(comment.find(' ', 3), 6, " room ") != 0)
            continue; // a text left out: "# +0x1F left out: ..."
        named.push_back(static_cast<uint32_t>(strtoul(comment.c_str() + 3, nullptr, 16)));
    }
    check(named.size() == block.records);
    if (block.text.find("!SJIS") == std::string::npos)
        return 0;
    std::string draft = live_draft_head("game") + block.text;
    FILE *file = fmemopen(&draft[0], draft.size(), "rb");
    if (!file)
        return 0;
    struct Source {
        const uint8_t *data;
        uint32_t size;
        static void hand(long, std::string *element, void *context) {
            const Source &s = *static_cast<const Source *>(context);
            element->assign(reinterpret_cast<const char *>(s.data), s.size);
        }
    } source{region, n};
    RecorderHooks hooks;
    hooks.block_source = Source::hand;
    hooks.block_context = &source;
    recorder_run_with(hooks, file, reinterpret_cast<GameProcess>(1), false);
    fclose(file);
    std::vector<uint32_t> written;
    for (const ScriptEvent &e : g_recorder.events) {
        check(e.kind == EVENT_LOOKUP || e.kind == EVENT_WRITE);
        if (e.kind == EVENT_WRITE)
            written.push_back(static_cast<uint32_t>(e.address - kRecorderBase));
    }
    g_recorder.events.clear();
    check(written == named);
    for (uint32_t at : named) {
        bool listed = false;
        for (const LiveText &t : texts)
            listed = listed || t.offset == at;
        check(listed);
    }
    return 0;
}
