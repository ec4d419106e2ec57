#include "checker/live/live_forecast.h"

#include "checker/host/host.h"
#include "checker/script/script_recorder.h"
#include "patcher/game.h"
#include "patcher/pattern.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

namespace {

// A region of the one read.
struct Seen {
    uintptr_t base;
    uint32_t size, got;
};

// What the one read found of an element text.
struct ElementRead {
    bool accepted = false;
    size_t seen = 0; // the first region that lexmend's rule accepts
    std::vector<LiveQuoted> quoted;
};

// A write of lexmend's, as the reader has made it so far.
struct Made {
    uintptr_t address;
    std::string text;
    int line;
};

// Bytes of a region's copy that a write covered, to be put back.
struct Covered {
    uint32_t at;
    std::string bytes;
};

// A region of the one read that writes reach, as a block after them finds
// it: the writes made so far are laid over its copy in place, which no copy
// per block then has to hold, and what each covered is kept, so that the
// copy is the region as read again once they are taken back.
struct Laid {
    size_t made = 0;        // the writes of made_ laid (or passed) so far
    std::vector<int> lines; // the lines whose writes reach it, in the order first laid
    std::set<int> line_set;
    std::vector<Covered> covered; // in the order laid
};

// The offsets [*from, *to) in the region at base, size bytes, that m and its
// zero cover; false when it covers none.
bool covers(const Made &m, uintptr_t base, uint32_t size, uint32_t *from, uint32_t *to) {
    const uint64_t start = std::max<uint64_t>(m.address, base);
    const uint64_t end =
        std::min<uint64_t>(uint64_t{m.address} + m.text.size() + 1, uint64_t{base} + size);
    if (start >= end)
        return false;
    *from = static_cast<uint32_t>(start - base);
    *to = static_cast<uint32_t>(end - base);
    return true;
}

// Lays m and its zero over copy, the region at base; whether it reaches it.
bool lay_one(uint8_t *copy, uint32_t size, uintptr_t base, const Made &m) {
    uint32_t from, to;
    if (!covers(m, base, size, &from, &to))
        return false;
    memcpy(copy + from, m.text.c_str() + (base + from - m.address), to - from);
    return true;
}

// Tells a source that honours it that the walk may end after this region.
void enough(const LiveRegion &region) {
    if (region.enough)
        *region.enough = true;
}

void set_pattern(const std::string &text) {
    pattern_set(text.data(), static_cast<uint32_t>(text.size()));
}

LiveBytes copy_of(const uint8_t *data, uint32_t size) {
    return std::make_shared<const std::vector<uint8_t>>(data, data + size);
}

// A region's copy that the forecast lays writes over in place (Laid).
typedef std::shared_ptr<std::vector<uint8_t>> HeldBytes;

class Forecaster {
  public:
    Forecaster(const LiveScript &script, const LiveSource &source,
               const LiveForecastOptions &options)
        : script_(script), source_(source), options_(options) {
        out_.blocks.resize(script.blocks.size());
        for (const LiveBlock &b : script.blocks)
            for (const LiveRecord &r : b.records)
                lines_[r.offset] = r.line;
    }

    LiveForecast run() {
        read_once();
        const bool reader = options_.records && !script_.bytes.empty();
        if (!stopped() && reader)
            follow_records();
        for (size_t k = 0; k < script_.blocks.size() && !stopped(); ++k)
            if (!out_.blocks[k].looked && (!reader || options_.every_block)) {
                take(k);
                out_.blocks[k].looked = !reader;
            }
        if (!stopped())
            look_elsewhere();
        if (out_.end == LIVE_FORECAST_DONE && !source_.running(source_.source))
            out_.end = LIVE_FORECAST_ENDED;
        pattern_release();
        restore();
        return std::move(out_);
    }

    bool find(long offset, ElementCopy *copy) {
        const size_t k = live_script_block_at(script_, offset);
        if (k == SIZE_MAX || stopped())
            return false;
        // The reader is done with the block before: follow it while its
        // bytes are still what it found.
        close_block();
        take(k);
        const LiveBlockFacts &b = out_.blocks[k];
        if (!b.found)
            return false;
        open_ = k;
        copy->base = b.base;
        copy->size = b.size;
        copy->data = reading_;
        return true;
    }

    void made(const ScriptEvent &event) {
        if (event.kind != EVENT_WRITE)
            return;
        const auto at = lines_.find(event.offset);
        const int line = at == lines_.end() ? 0 : at->second;
        made_.push_back(Made{event.address, event.text, line});
        written_at_[event.offset] = made_.size() - 1;
    }

  private:
    bool stopped() const { return out_.end != LIVE_FORECAST_DONE; }

    // One walk over the game: see is handed each region, and calls enough()
    // once it needs no more. The source takes a plain function and a context,
    // so the callable travels as the context.
    template <typename See> void walk(See see) {
        ++out_.walks;
        source_.walk(
            source_.source,
            [](void *context, const LiveRegion &region) { (*static_cast<See *>(context))(region); },
            &see);
    }

    void progress(size_t k) {
        if (options_.progress && k < script_.blocks.size())
            options_.progress(options_.context, script_.blocks[k].line, k + 1,
                              script_.blocks.size());
    }

    void too_large(uintptr_t base, uint32_t size) {
        out_.end = LIVE_FORECAST_TOO_LARGE;
        out_.too_large_base = base;
        out_.too_large_size = size;
    }

    // The one read: for each element text, the first region lexmend's rule
    // accepts and the regions before it given up for a quote; a copy of each
    // region taken so.
    void read_once() {
        std::vector<std::string> pending;
        std::map<std::string, size_t> first_block;
        for (size_t k = 0; k < script_.blocks.size(); ++k) {
            const std::string &e = script_.blocks[k].element;
            if (!e.empty() && first_block.emplace(e, k).second) {
                pending.push_back(e);
                elements_[e];
            }
        }
        if (pending.empty())
            return;
        walk([&](const LiveRegion &region) {
            if (stopped() || pending.empty())
                return enough(region);
            seen_.push_back(Seen{region.base, region.size, region.got});
            const size_t index = seen_.size() - 1;
            progress(first_block.at(pending.front()));
            auto keep = pending.begin();
            const auto still = [&](std::vector<std::string>::iterator e) {
                if (keep != e)
                    *keep = std::move(*e);
                ++keep;
            };
            for (auto e = pending.begin(); e != pending.end(); ++e) {
                ElementRead &read = elements_[*e];
                set_pattern(*e);
                const int32_t at = pattern_find(region.data, region.size, 0);
                if (at < 0) {
                    still(e);
                    continue;
                }
                if (!game_region_accepts(region.data, region.size)) {
                    read.quoted.push_back(LiveQuoted{region.base, static_cast<uint32_t>(at)});
                    still(e);
                    continue;
                }
                if (region.size > kLiveCopyLimit) {
                    too_large(region.base, region.size);
                    return enough(region);
                }
                read.accepted = true;
                read.seen = index;
                if (!held_.count(index))
                    held_[index] = std::make_shared<std::vector<uint8_t>>(
                        region.data, region.data + region.size);
            }
            pending.erase(keep, pending.end());
            // lexmend's walks end at the region they take: nothing after
            // the last element's region is needed.
            if (pending.empty())
                enough(region);
        });
        if (!source_.running(source_.source))
            out_.end = LIVE_FORECAST_ENDED;
    }

    // Lays every write made so far over copy, the region at base; the lines
    // whose writes reach it, in the order first laid.
    std::vector<int> lay(std::vector<uint8_t> *copy, uintptr_t base) const {
        std::vector<int> lines;
        for (const Made &m : made_)
            if (lay_one(copy->data(), static_cast<uint32_t>(copy->size()), base, m) &&
                std::find(lines.begin(), lines.end(), m.line) == lines.end())
                lines.push_back(m.line);
        return lines;
    }

    // Region index of the one read with every write made so far laid over
    // its copy in held_: the writes made since it was last brought up to date
    // are laid over the bytes they left, which gives what laying them all
    // over the region as read gives.
    const Laid &laid_over(size_t index) {
        Laid &laid = laid_[index];
        std::vector<uint8_t> &bytes = *held_.at(index);
        const uint32_t size = static_cast<uint32_t>(bytes.size());
        for (; laid.made < made_.size(); ++laid.made) {
            const Made &m = made_[laid.made];
            uint32_t from, to;
            if (!covers(m, seen_[index].base, size, &from, &to))
                continue;
            laid.covered.push_back(
                Covered{from, std::string(bytes.begin() + from, bytes.begin() + to)});
            lay_one(bytes.data(), size, seen_[index].base, m);
            if (laid.line_set.insert(m.line).second)
                laid.lines.push_back(m.line);
        }
        return laid;
    }

    // Takes back every write laid over the copies in held_, the last first:
    // each is the region as read again, as blocks' raw and afters() need.
    void restore() {
        for (auto &l : laid_) {
            std::vector<uint8_t> &bytes = *held_.at(l.first);
            for (auto c = l.second.covered.rbegin(); c != l.second.covered.rend(); ++c)
                memcpy(bytes.data() + c->at, c->bytes.data(), c->bytes.size());
        }
        laid_.clear();
    }

    // Regions of the one read that a write made so far reaches, in address
    // order; the writes made since the last call are added to the set.
    const std::set<size_t> &touched() {
        for (; touched_made_ < made_.size(); ++touched_made_) {
            const Made &m = made_[touched_made_];
            const uint64_t end = uint64_t{m.address} + m.text.size() + 1;
            auto r = std::upper_bound(seen_.begin(), seen_.end(), m.address,
                                      [](uintptr_t a, const Seen &s) { return a < s.base; });
            if (r != seen_.begin())
                --r;
            for (; r != seen_.end() && r->base < end; ++r)
                if (uint64_t{r->base} + r->size > m.address)
                    touched_.insert(static_cast<size_t>(r - seen_.begin()));
        }
        return touched_;
    }

    // data: the bytes the block finds, which the reader reads until the next
    // block is taken.
    void take_region(LiveBlockFacts *b, const Seen &s, const LiveBytes &raw, const uint8_t *data,
                     std::vector<int> lines) {
        b->found = true;
        b->base = s.base;
        b->size = static_cast<uint32_t>(raw->size());
        b->raw = raw;
        b->written_before = std::move(lines);
        reading_ = data;
    }

    // The region block k takes, as lexmend's walk for it would, with the
    // writes made so far laid over the game.
    void take(size_t k) {
        LiveBlockFacts &b = out_.blocks[k];
        b.looked = true;
        reading_ = nullptr;
        progress(k);
        const std::string &element = script_.blocks[k].element;
        if (element.empty())
            return;
        const ElementRead &read = elements_[element];
        const std::set<size_t> &reached = touched();
        std::vector<LiveQuoted> quoted_laid;
        bool taken = false;
        for (size_t index : reached) {
            if (read.accepted && index > read.seen)
                break;
            const auto held = held_.find(index);
            if (held == held_.end())
                return walk_for(k); // a region the read did not keep: the write may change it
            const Laid &laid = laid_over(index);
            const uint8_t *data = held->second->data();
            const uint32_t size = static_cast<uint32_t>(held->second->size());
            set_pattern(element);
            const int32_t at = pattern_find(data, size, 0);
            if (at >= 0 && game_region_accepts(data, size)) {
                take_region(&b, seen_[index], held->second, data, laid.lines);
                taken = true;
                break;
            }
            if (at >= 0)
                quoted_laid.push_back(LiveQuoted{seen_[index].base, static_cast<uint32_t>(at)});
            if (read.accepted && index == read.seen)
                return walk_for(k); // its region no longer takes it: lexmend walks on
        }
        if (!taken && read.accepted) {
            // No write reaches it: its copy is as read.
            const HeldBytes &raw = held_.at(read.seen);
            take_region(&b, seen_[read.seen], raw, raw->data(), {});
        }
        for (const LiveQuoted &q : read.quoted) {
            if (b.found && q.base >= b.base)
                break;
            const auto s = std::lower_bound(seen_.begin(), seen_.end(), q.base,
                                            [](const Seen &x, uintptr_t a) { return x.base < a; });
            if (!reached.count(static_cast<size_t>(s - seen_.begin())))
                b.quoted.push_back(q);
        }
        b.quoted.insert(b.quoted.end(), quoted_laid.begin(), quoted_laid.end());
        std::sort(b.quoted.begin(), b.quoted.end(),
                  [](const LiveQuoted &x, const LiveQuoted &y) { return x.base < y.base; });
        for (const Seen &s : seen_) {
            if (b.found && s.base > b.base)
                break;
            if (s.got < s.size)
                b.partial.push_back(LivePartial{s.base, s.got, s.size});
        }
        finish_take(&b, element);
    }

    void finish_take(LiveBlockFacts *b, const std::string &element) {
        if (!b->found)
            return;
        set_pattern(element);
        const int32_t at = pattern_find(reading_, b->size, 0);
        b->element_at = at >= 0 ? static_cast<uint32_t>(at) : 0;
    }

    // lexmend's own walk for block k over the game as it is now, with the
    // writes made so far laid over each region.
    void walk_for(size_t k) {
        LiveBlockFacts &b = out_.blocks[k];
        b = LiveBlockFacts{};
        b.looked = true;
        const std::string &element = script_.blocks[k].element;
        walk([&](const LiveRegion &region) {
            if (b.found || stopped())
                return enough(region);
            if (region.got < region.size)
                b.partial.push_back(LivePartial{region.base, region.got, region.size});
            std::vector<uint8_t> laid;
            std::vector<int> lines;
            const uint8_t *data = region.data;
            bool reached = false;
            for (const Made &m : made_)
                if (m.address < uint64_t{region.base} + region.size &&
                    uint64_t{m.address} + m.text.size() + 1 > region.base)
                    reached = true;
            if (reached) {
                if (region.size > kLiveCopyLimit) {
                    too_large(region.base, region.size);
                    return enough(region);
                }
                laid.assign(region.data, region.data + region.size);
                lines = lay(&laid, region.base);
                data = laid.data();
            }
            set_pattern(element);
            const int32_t at = pattern_find(data, region.size, 0);
            if (at < 0)
                return;
            if (!game_region_accepts(data, region.size)) {
                b.quoted.push_back(LiveQuoted{region.base, static_cast<uint32_t>(at)});
                return;
            }
            enough(region);
            if (region.size > kLiveCopyLimit)
                return too_large(region.base, region.size);
            const LiveBytes raw = copy_of(region.data, region.size);
            if (reached)
                walked_ = std::move(laid);
            take_region(&b, Seen{region.base, region.size, region.got}, raw,
                        reached ? walked_.data() : raw->data(), std::move(lines));
        });
        if (!source_.running(source_.source))
            out_.end = LIVE_FORECAST_ENDED;
        finish_take(&b, element);
    }

    static bool find_element(long offset, ElementCopy *copy, void *context) {
        return static_cast<Forecaster *>(context)->find(offset, copy);
    }

    static void event_made(const ScriptEvent &event, void *context) {
        static_cast<Forecaster *>(context)->made(event);
    }

    // lexmend's reader over the script, each block's element from take.
    void follow_records() {
        std::vector<uint8_t> bytes = script_.bytes;
        FILE *file = host_open_stream(script_.path, bytes);
        if (!file) {
            out_.end = LIVE_FORECAST_UNREADABLE;
            return;
        }
        RecorderHooks hooks;
        hooks.finder = find_element;
        hooks.finder_context = this;
        hooks.sink = event_made;
        hooks.sink_context = this;
        // Any process but none: the finder reads the game.
        recorder_run_with(hooks, file, reinterpret_cast<GameProcess>(1), false);
        fclose(file);
        if (stopped()) {
            out_.records.clear();
            out_.writes.clear();
            return;
        }
        close_block();
        restore();
        afters();
        same_places();
    }

    // Follows the block the reader has read last, if any. The reader meets
    // the blocks in the script's order, so the blocks' facts come in it too.
    void close_block() {
        if (open_ == SIZE_MAX)
            return;
        follow_block(open_);
        open_ = SIZE_MAX;
    }

    // The records of block k, on the bytes it found (reading_).
    void follow_block(size_t k) {
        const LiveBlockFacts &b = out_.blocks[k];
        const uint8_t *data = reading_;
        const LiveBlock &block = script_.blocks[k];
        int previous_line = 0;
        uintptr_t previous_address = 0;
        for (size_t i = 0; i < block.records.size(); ++i) {
            const LiveRecord &r = block.records[i];
            LiveRecordFacts facts{k, i, LIVE_DOES_WRITE};
            const auto w = written_at_.find(r.offset);
            if (w != written_at_.end()) {
                const Made &m = made_[w->second];
                facts.write = out_.writes.size();
                written(k, i, m, data);
                previous_line = r.line;
                previous_address = m.address;
                out_.records.push_back(facts);
                continue;
            }
            set_pattern(r.key);
            const int32_t anywhere = pattern_find(data, b.size, 0);
            if (anywhere >= 0 && previous_line) {
                facts.does = LIVE_DOES_MISS_BEFORE;
                facts.address = b.base + static_cast<uint32_t>(anywhere);
                facts.previous_line = previous_line;
                facts.previous_address = previous_address;
            } else {
                int32_t patched = -1;
                if (!r.value.empty()) {
                    pattern_set(r.value.c_str(), static_cast<uint32_t>(r.value.size() + 1));
                    patched = pattern_find(data, b.size, 0);
                }
                facts.does = patched >= 0 ? LIVE_DOES_PATCHED : LIVE_DOES_MISS;
                if (patched >= 0)
                    facts.address = b.base + static_cast<uint32_t>(patched);
            }
            previous_line = 0;
            out_.records.push_back(facts);
        }
    }

    void written(size_t k, size_t i, const Made &m, const uint8_t *data) {
        const LiveBlockFacts &b = out_.blocks[k];
        const LiveRecord &r = script_.blocks[k].records[i];
        LiveWrite w{k, i, r.line, m.address, 0, m.text, {}, {}, {}};
        // The reader found the key in this very copy, so the offset lies in it.
        w.at = static_cast<uint32_t>(m.address - b.base);
        w.room = live_room(data, b.size, w.at, static_cast<uint32_t>(r.key.size()), m.text.size());
        if (w.room.needed > w.room.available) {
            const uint32_t from = w.at + w.room.available;
            const uint64_t to = std::min<uint64_t>(uint64_t{w.at} + w.room.needed, b.size);
            w.overrun = live_overrun(data, b.size, b.base, from, static_cast<uint32_t>(to),
                                     source_.is_address, source_.source);
        }
        out_.writes.push_back(std::move(w));
    }

    // What each write leaves for the player to read, once all are made.
    void afters() {
        std::vector<LiveRegionCopy> regions;
        std::map<const std::vector<uint8_t> *, size_t> index;
        std::vector<LiveLaid> laid;
        for (const LiveWrite &w : out_.writes) {
            const LiveBlockFacts &b = out_.blocks[w.block];
            // The region as read, not as the block found it: live_after lays
            // every write in order again, which gives the same bytes, and the
            // blocks that took one region share one copy.
            const auto at = index.emplace(b.raw.get(), regions.size());
            if (at.second)
                regions.push_back(LiveRegionCopy{b.base, b.raw.get()});
            laid.push_back(LiveLaid{
                at.first->second, w.at,
                static_cast<uint32_t>(script_.blocks[w.block].records[w.record].key.size()),
                w.text});
        }
        const std::vector<LiveAfter> after = live_after(regions, laid);
        for (size_t i = 0; i < out_.writes.size(); ++i)
            out_.writes[i].after = after[i];
    }

    void same_places() {
        // lexmend's order, not the script's: the later write is the one that stays.
        std::map<uintptr_t, int> first_line;
        for (const Made &m : made_) {
            const auto earlier = first_line.emplace(m.address, m.line);
            if (!earlier.second)
                out_.same_places.push_back(LiveSamePlace{m.line, earlier.first->second, m.address});
        }
    }

    // The missed texts in the rest of the game's memory, in one walk over it.
    void look_elsewhere() {
        std::map<std::string, std::vector<LiveRecordFacts *>> keys;
        for (LiveRecordFacts &m : out_.records) {
            if (m.does != LIVE_DOES_MISS)
                continue;
            const std::string &key = script_.blocks[m.block].records[m.record].key;
            if (keys.count(key) || keys.size() < kLiveMissesLookedFor) {
                keys[key].push_back(&m);
                m.looked_elsewhere = true;
            }
        }
        if (keys.empty())
            return;
        size_t left = 0; // records with no other region found yet
        for (const auto &k : keys)
            left += k.second.size();
        walk([&](const LiveRegion &region) {
            for (auto &k : keys) {
                set_pattern(k.first);
                const int32_t at = pattern_find(region.data, region.size, 0);
                if (at < 0)
                    continue;
                for (LiveRecordFacts *m : k.second)
                    if (!m->elsewhere_base && region.base != out_.blocks[m->block].base) {
                        m->elsewhere_base = region.base;
                        m->elsewhere_size = region.size;
                        m->elsewhere_at = static_cast<uint32_t>(at);
                        if (m->elsewhere_base)
                            --left;
                    }
            }
            if (!left)
                enough(region);
        });
    }

    const LiveScript &script_;
    const LiveSource &source_;
    const LiveForecastOptions &options_;
    LiveForecast out_;
    std::vector<Seen> seen_;
    std::map<std::string, ElementRead> elements_;
    // The regions taken by the one read, by index in seen_; the blocks' raw.
    // Writes are laid over them in place (laid_) until restore().
    std::map<size_t, HeldBytes> held_;
    std::map<size_t, Laid> laid_;      // by index in seen_: the regions writes reach
    std::set<size_t> touched_;         // indices in seen_ that writes reach
    size_t touched_made_ = 0;          // the writes of made_ in touched_
    std::vector<uint8_t> walked_;      // the region walk_for took, writes laid over it
    const uint8_t *reading_ = nullptr; // what the block taken last finds
    size_t open_ = SIZE_MAX;           // the block the reader reads, until followed
    std::vector<Made> made_;
    std::map<long, size_t> written_at_; // a record's file position: its write in made_
    std::map<long, int> lines_;         // a record's file position: its line
};

} // namespace

LiveForecast live_forecast(const LiveScript &script, const LiveSource &source,
                           const LiveForecastOptions &options) {
    return Forecaster(script, source, options).run();
}
