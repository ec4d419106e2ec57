// The whole draft of --draft from the regions of its elements: each region
// drafted once, under the element text that comes first in it; the texts
// before that one under a block of their own where lexmend's walk takes the
// same region for the first of them (one more walk of the game tells); an
// element found nowhere named in a comment. Platform-free: the game comes
// through a LiveSource.
#pragma once
#include "checker/live/live_draft.h"
#include "checker/live/live_source.h"

#include <cstdint>
#include <string>
#include <vector>

// An element of the draft and, when found, its region and texts.
struct LiveDraftElement {
    std::string text; // Shift-JIS
    bool found;
    uintptr_t base;
    LiveDraftRegion region; // its element_at: where the element text stands
    std::vector<LiveBoundedText> texts;
};

struct LiveDraft {
    bool ended = false; // the game ended during the walk for the leads
    std::string text;   // the file's bytes
    uint32_t blocks = 0, records = 0, left = 0;
};

// The draft of the elements, in their order, for the game named game.
LiveDraft live_draft_compose(const std::string &game, const std::vector<LiveDraftElement> &elements,
                             const LiveSource &source);
