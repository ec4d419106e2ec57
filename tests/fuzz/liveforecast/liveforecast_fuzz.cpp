// A simulated game and a script, both made from the input, through the whole
// forecast of --live. The sanitizer sees any read past a region the game hands
// over (each is an exact heap copy). When the game stands still, the forecast
// must agree with lexmend's own reader, region rule and search run over the
// same memory with its writes made into it: the same region for each block,
// the same writes, in the same order, at the same addresses, and each record
// that writes nothing judged on the bytes lexmend's walk handed its block.
//
// Input: a flag byte (bit 0: the game changes between walks; bit 1: reads
// deliver only a part; bit 2: a walk ends where the forecast has enough), a
// region count, per region a gap and a size byte and its bytes, then the
// script as tokens, one byte each.
#include "checker/live/live_forecast.h"
#include "checker/live/live_script.h"
#include "checker/script/script_recorder.h"
#include "patcher/game.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

void check(bool ok) {
    if (!ok)
        std::abort();
}

struct Region {
    uintptr_t base;
    std::vector<uint8_t> bytes;
};

struct Game {
    std::vector<Region> regions;
    bool changing = false, partial = false, ends_early = false;
    unsigned walks = 0;
    std::vector<uint8_t> seed; // what each change is made from
};

const uint8_t kMemory[] = {0, 'A', 'B', 'C', '"'};

// The game between two walks: each region grows or shrinks, those after it
// move with it, and some of its bytes change; the first keeps its base.
void change(Game *game) {
    const unsigned w = game->walks;
    uintptr_t next = game->regions.empty() ? 0 : game->regions[0].base;
    for (size_t i = 0; i < game->regions.size(); ++i) {
        Region &r = game->regions[i];
        const uint8_t s = game->seed.empty() ? 0 : game->seed[(i + w) % game->seed.size()];
        const int delta = static_cast<int>((s + w * 37u) % 48u) - 16;
        const size_t old = r.bytes.size();
        const size_t size = static_cast<size_t>(std::max<int>(1, static_cast<int>(old) + delta));
        r.bytes.resize(size);
        for (size_t k = old; k < size; ++k)
            r.bytes[k] = "\0AB\"BC"[(k + s) % 6];
        if (size > 0)
            r.bytes[(s * 7u + w) % size] ^= static_cast<uint8_t>(s | 1);
        r.base = std::max<uintptr_t>(r.base, next);
        next = r.base + r.bytes.size() + 16 * ((s >> 4) + 1);
    }
}

void game_walk_sim(void *source, LiveRegionWatch watch, void *context) {
    Game &game = *static_cast<Game *>(source);
    if (game.changing && game.walks > 0)
        change(&game);
    ++game.walks;
    for (const Region &r : game.regions) {
        // An exact copy, so that the sanitizer sees a read past it.
        std::vector<uint8_t> copy(r.bytes);
        uint32_t got = static_cast<uint32_t>(copy.size());
        if (game.partial && got > 1) {
            got = got / 2;
            memset(copy.data() + got, 0, copy.size() - got);
        }
        LiveRegion region{r.base, static_cast<uint32_t>(copy.size()), got, copy.data()};
        bool enough = false;
        if (game.ends_early)
            region.enough = &enough;
        watch(context, region);
        if (enough)
            break;
    }
}

bool running(void *) {
    return true;
}

bool is_address(void *, uint64_t value) {
    return value & 1;
}

// lexmend itself over the simulated game: its walk takes the first region
// its rule accepts, and its writes go into the game.
struct Lexmend {
    Game *game;
    std::vector<uint8_t> copy; // the walk's buffer: a snapshot
    std::vector<ScriptEvent> writes;
    std::vector<std::pair<long, uintptr_t>> taken; // block offset, base (0: none)
    std::map<long, std::vector<uint8_t>> copies;   // block offset: the snapshot it read
};

// The first offset of text in bytes, or -1.
long first_at(const std::vector<uint8_t> &bytes, const std::string &text) {
    const auto at = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
    return at == bytes.end() ? -1 : static_cast<long>(at - bytes.begin());
}

bool lexmend_find(long offset, ElementCopy *copy, void *context) {
    Lexmend &l = *static_cast<Lexmend *>(context);
    for (const Region &r : l.game->regions) {
        if (!game_region_accepts(r.bytes.data(), static_cast<uint32_t>(r.bytes.size())))
            continue;
        l.copy = r.bytes;
        copy->base = r.base;
        copy->size = static_cast<uint32_t>(l.copy.size());
        copy->data = l.copy.data();
        l.taken.push_back({offset, r.base});
        l.copies[offset] = l.copy;
        return true;
    }
    l.taken.push_back({offset, 0});
    return false;
}

void lexmend_write(const ScriptEvent &event, void *context) {
    Lexmend &l = *static_cast<Lexmend *>(context);
    if (event.kind != EVENT_WRITE)
        return;
    l.writes.push_back(event);
    const std::string text = event.text + '\0';
    for (Region &r : l.game->regions)
        for (size_t k = 0; k < text.size(); ++k) {
            const uintptr_t at = event.address + k;
            if (at >= r.base && at < r.base + r.bytes.size())
                r.bytes[at - r.base] = static_cast<uint8_t>(text[k]);
        }
}

const char *const kTokens[] = {"\n!SJIS = ", "\n!SJISQ = ", "\n!END\n", " = ", "\n",
                               "A",          "B",           "C",        "\""};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2)
        return 0;
    size_t pos = 0;
    Game game;
    game.changing = data[pos] & 1;
    game.partial = data[pos] & 2;
    game.ends_early = data[pos] & 4;
    ++pos;
    const unsigned count = data[pos++] % 5;
    uintptr_t next = 0x10000;
    for (unsigned i = 0; i < count && pos + 2 <= size; ++i) {
        Region r;
        r.base = next + 16 * data[pos++];
        const size_t length = data[pos++] % 96 + 1;
        for (size_t k = 0; k < length; ++k) {
            const uint8_t b = pos < size ? data[pos++] : 0;
            r.bytes.push_back(b % 6 < 5 ? kMemory[b % 6] : b);
        }
        next = r.base + r.bytes.size() + 16;
        game.regions.push_back(r);
    }
    std::string text;
    for (; pos < size; ++pos) {
        text += kTokens[data[pos] % 9];
        game.seed.push_back(data[pos]);
    }
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    LiveScript script;
    check(live_script_parse("lexmend.dat", bytes, &script));

    const Game still = game;
    const LiveSource source{game_walk_sim, running, is_address, &game};
    const LiveForecast forecast = live_forecast(script, source, LiveForecastOptions{});
    check(forecast.end == LIVE_FORECAST_DONE);
    for (const LiveBlockFacts &b : forecast.blocks)
        check(!b.found || (b.raw && b.raw->size() == b.size && b.element_at < b.size));
    for (const LiveWrite &w : forecast.writes) {
        const LiveBlockFacts &b = forecast.blocks[w.block];
        check(w.at < b.size && w.address == b.base + w.at);
    }
    if (game.changing || game.partial)
        return 0; // lexmend would meet another game than the one read

    // lexmend's own run over the same memory, its writes made as it goes.
    Game played = still;
    Lexmend lexmend{&played, {}, {}, {}, {}};
    std::vector<uint8_t> stream = bytes;
    FILE *file = fmemopen(stream.data(), stream.size(), "rb");
    if (!file)
        return 0;
    RecorderHooks hooks;
    hooks.finder = lexmend_find;
    hooks.finder_context = &lexmend;
    hooks.sink = lexmend_write;
    hooks.sink_context = &lexmend;
    recorder_run_with(hooks, file, reinterpret_cast<GameProcess>(1), false);
    fclose(file);

    for (const auto &t : lexmend.taken) {
        const size_t k = live_script_block_at(script, t.first);
        check(k != SIZE_MAX);
        const LiveBlockFacts &b = forecast.blocks[k];
        check(b.looked && b.found == (t.second != 0) && (!b.found || b.base == t.second));
    }
    size_t looked = 0;
    for (const LiveBlockFacts &b : forecast.blocks)
        looked += b.looked;
    check(looked == lexmend.taken.size());
    check(forecast.writes.size() == lexmend.writes.size());
    // The forecast lists writes in the script's order, lexmend makes them in
    // its own; both are the order of the records in the file.
    for (size_t i = 0; i < lexmend.writes.size(); ++i) {
        const LiveWrite &w = forecast.writes[i];
        const ScriptEvent &e = lexmend.writes[i];
        check(w.address == e.address && w.text == e.text &&
              script.blocks[w.block].records[w.record].offset == e.offset);
    }
    // A record that writes nothing is judged on the bytes lexmend's walk
    // handed its block: earlier blocks' writes in, its own block's not.
    for (const LiveRecordFacts &f : forecast.records) {
        if (f.does == LIVE_DOES_WRITE)
            continue;
        const LiveBlock &block = script.blocks[f.block];
        const LiveRecord &r = block.records[f.record];
        const auto copy = lexmend.copies.find(block.offset);
        check(copy != lexmend.copies.end());
        const uintptr_t base = forecast.blocks[f.block].base;
        const long value_at = r.value.empty() ? -1 : first_at(copy->second, r.value + '\0');
        if (f.does == LIVE_DOES_MISS_BEFORE)
            check(f.address == base + first_at(copy->second, r.key));
        else if (f.does == LIVE_DOES_PATCHED)
            check(value_at >= 0 && f.address == base + value_at);
        else
            check(value_at < 0);
    }
    return 0;
}
