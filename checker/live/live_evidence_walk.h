// The game's pointers gathered on the way of a walk that a run makes anyway
// (the forecast's read of every region), so that the evidence costs no walk
// of its own: a source that hands every region to the evidence and then to
// the walk's own watch, on the first walk through it only.
#pragma once
#include "checker/live/live_evidence.h"
#include "checker/live/live_source.h"

struct LiveEvidenceWalk {
    LiveSource inner;
    LiveEvidence evidence;
    bool gathered = false;
    // The watch of the walk under way and its context.
    LiveRegionWatch watch = nullptr;
    void *context = nullptr;
};

// Starts gathering for a game whose pointers are word (4 or 8) bytes.
void live_evidence_walk_begin(LiveEvidenceWalk *walk, const LiveSource &inner, uint32_t word);

// inner, with the first walk made through it gathered; walk must outlive it.
LiveSource live_evidence_walk_source(LiveEvidenceWalk *walk);

// The evidence, once the walks are over; inner is walked for it when no walk
// came through the source.
const LiveEvidence &live_evidence_walk_end(LiveEvidenceWalk *walk);
