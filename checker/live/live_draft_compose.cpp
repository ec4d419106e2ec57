/*
 * Composes the whole draft file from the elements in their order. Among the found elements sharing
 * a region base, the one whose text stands earliest heads the region's block, and live_draft_lead
 * picks a text before it that could head a block of its own. A single forecast walk over all those
 * candidates keeps only the ones lexmend places in the same region at that offset. Each element
 * then adds a block or a comment, and the block, record and left counts are summed.
 */
#include "checker/live/live_draft_compose.h"

#include "checker/live/live_forecast.h"

#include <map>

namespace {

std::string text_of(const LiveDraftElement &e, const LiveBoundedText &t) {
    return std::string(reinterpret_cast<const char *>(e.region.data) + t.offset, t.length);
}

// The text that may head the texts before an element text: the element's
// index and the text's among its texts.
struct Lead {
    size_t element;
    size_t text;
};

// The leads that lexmend's walk takes the same region for, by element.
std::map<size_t, size_t> taken(const std::vector<LiveDraftElement> &elements,
                               const std::vector<Lead> &leads, const LiveSource &source,
                               bool *ended) {
    std::map<size_t, size_t> out;
    if (leads.empty())
        return out;
    // One script block per lead, in the order of leads, so found.blocks[k] answers for leads[k].
    LiveScript script;
    for (const Lead &l : leads) {
        const LiveDraftElement &e = elements[l.element];
        script.blocks.push_back(LiveBlock{0, -1, text_of(e, e.texts[l.text]), false, 0, {}});
    }
    LiveForecastOptions options;
    options.records = false;
    options.every_block = true;
    const LiveForecast found = live_forecast(script, source, options);
    *ended = found.end == LIVE_FORECAST_ENDED;
    if (found.end != LIVE_FORECAST_DONE)
        return out;
    for (size_t k = 0; k < leads.size(); ++k) {
        const LiveBlockFacts &b = found.blocks[k];
        const LiveDraftElement &e = elements[leads[k].element];
        // A lead counts only when the walk finds it at this element's own base, with its text at
        // the lead's offset; otherwise the walk took another region for it.
        if (b.found && b.base == e.base && b.element_at == e.texts[leads[k].text].offset)
            out[leads[k].element] = leads[k].text;
    }
    return out;
}

} // namespace

LiveDraft live_draft_compose(const std::string &game, const std::vector<LiveDraftElement> &elements,
                             const LiveSource &source) {
    LiveDraft draft;
    draft.text = live_draft_head(game);
    std::map<uintptr_t, size_t> heads; // region: the element that heads its block
    for (size_t n = 0; n < elements.size(); ++n) {
        const LiveDraftElement &e = elements[n];
        if (!e.found)
            continue;
        // The first element keeps the base, and a later one replaces it when its text stands
        // earlier: with elements 0 at 0x40 and 2 at 0x10 in one region, 2 heads the region and 0
        // gets a comment.
        const auto head = heads.emplace(e.base, n);
        if (!head.second && e.region.element_at < elements[head.first->second].region.element_at)
            head.first->second = n;
    }
    std::vector<Lead> leads;
    for (const auto &head : heads) {
        const LiveDraftElement &e = elements[head.second];
        const size_t lead = live_draft_lead(e.region, e.texts);
        if (lead != e.texts.size())
            leads.push_back(Lead{head.second, lead});
    }
    const std::map<size_t, size_t> lead_of = taken(elements, leads, source, &draft.ended);
    // The draft stops at its head.
    if (draft.ended)
        return draft;

    auto add = [&](const std::string &element, const LiveDraftRegion &region,
                   const std::vector<LiveBoundedText> &texts) {
        const LiveDraftBlock block = live_draft_block(element, region, texts);
        draft.text += block.text;
        // A block counts only when its element can stand on the !SJIS line; otherwise
        // live_draft_block wrote just a comment.
        draft.blocks += live_draft_unelementable(element).empty();
        draft.records += block.records;
        draft.left += block.left;
    };
    for (size_t n = 0; n < elements.size(); ++n) {
        const LiveDraftElement &e = elements[n];
        if (!e.found) {
            draft.text += live_draft_nowhere(e.text);
            continue;
        }
        const size_t head = heads[e.base];
        if (head != n) {
            draft.text += live_draft_same_region(e.text, elements[head].text);
            continue;
        }
        std::vector<LiveBoundedText> texts = e.texts;
        const auto lead = lead_of.find(n);
        if (lead != lead_of.end()) {
            // The lead's block takes the texts from it up to the element text.
            const LiveBoundedText &first = e.texts[lead->second];
            std::vector<LiveBoundedText> before, rest;
            for (const LiveBoundedText &t : e.texts)
                (t.offset >= first.offset && t.offset < e.region.element_at ? before : rest)
                    .push_back(t);
            LiveDraftRegion region = e.region;
            // This lets live_draft_block take texts from the lead on as records rather than
            // leaving them out as before the element.
            region.element_at = first.offset;
            add(text_of(e, first), region, before);
            texts.swap(rest);
        }
        add(e.text, e.region, texts);
    }
    return draft;
}
