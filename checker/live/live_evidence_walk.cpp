/*
 * Wraps a LiveSource so that the first walk through it also gathers the game's pointers. walk
 * saves the caller's watch and context in the LiveEvidenceWalk. see then hands each region to the
 * evidence before passing it on. Later walks go straight to the inner source.
 * live_evidence_walk_end makes a walk with a watch that does nothing when none came through, so
 * the evidence it returns is always gathered.
 */
#include "checker/live/live_evidence_walk.h"

namespace {

void see(void *context, const LiveRegion &region) {
    LiveEvidenceWalk &w = *static_cast<LiveEvidenceWalk *>(context);
    live_evidence_add(&w.evidence, region.base, region.data, region.size);
    // The evidence needs every region: the walk's own watch cannot end it.
    LiveRegion passed = region;
    passed.enough = nullptr;
    w.watch(w.context, passed);
}

void walk(void *source, LiveRegionWatch watch, void *context) {
    LiveEvidenceWalk &w = *static_cast<LiveEvidenceWalk *>(source);
    if (w.gathered) {
        w.inner.walk(w.inner.source, watch, context);
        return;
    }
    w.watch = watch;
    w.context = context;
    // The map right before the reads: each word is decided as it is read.
    live_evidence_map_source(&w.evidence, w.inner);
    w.inner.walk(w.inner.source, see, &w);
    // gathered is set before the evidence is ended, and from here on every walk skips see.
    w.gathered = true;
    live_evidence_end(&w.evidence);
}

bool running(void *source) {
    const LiveEvidenceWalk &w = *static_cast<const LiveEvidenceWalk *>(source);
    return w.inner.running(w.inner.source);
}

bool is_address(void *source, uint64_t value) {
    const LiveEvidenceWalk &w = *static_cast<const LiveEvidenceWalk *>(source);
    return w.inner.is_address(w.inner.source, value);
}

void map(void *source, LiveSpanWatch watch, void *context) {
    const LiveEvidenceWalk &w = *static_cast<const LiveEvidenceWalk *>(source);
    w.inner.map(w.inner.source, watch, context);
}

void ignore(void *, const LiveRegion &) {}

} // namespace

void live_evidence_walk_begin(LiveEvidenceWalk *w, const LiveSource &inner, uint32_t word) {
    w->inner = inner;
    w->gathered = false;
    w->watch = nullptr;
    w->context = nullptr;
    live_evidence_begin(&w->evidence, word);
}

LiveSource live_evidence_walk_source(LiveEvidenceWalk *w) {
    // map is offered only when the inner source has one, so a caller that tests for a map sees the
    // same as it would with inner.
    return LiveSource{walk, running, is_address, w, w->inner.map ? map : nullptr};
}

const LiveEvidence &live_evidence_walk_end(LiveEvidenceWalk *w) {
    if (!w->gathered)
        walk(w, ignore, nullptr);
    return w->evidence;
}
