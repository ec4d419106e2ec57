// --find: what a place of a text is, as the game reads it, and what the
// listing says of it, of the game it read, and of a game that ended.
#include "checker/live/live_find_place.h"
#include "checker/live/live_find_said.h"
#include "checker/live/live_games.h"
#include "checker/live/live_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Shift-JIS, as the game holds them.
const std::string kTitle = "\x83\x5E\x83\x43\x83\x67\x83\x8B"; // タイトル
// kTitle and kMenu are each eight bytes, four two-byte characters, so behind a leading kZero the
// second of two texts starts at 1 + 8 = 9, the offset the cases below give.
const std::string kMenu = "\x83\x81\x83\x6A\x83\x85\x81\x5B";  // メニュー
// Four bytes, two characters; behind kZero they fill offsets 1 to 4, so offset 4 is the second
// byte of the second character.
const std::string kGamen = "\x89\xE6\x96\xCA";                 // 画面
// Built with a count: the literal "\0" would give an empty std::string, while this holds the one
// zero byte that bounds a text.
const std::string kZero(1, '\0');

// Finds the place of length bytes at offset at within region; the region's size is narrowed to 32
// bits, which these small test regions fit.
LiveFindPlace place_in(const std::string &region, uint32_t at, uint32_t length) {
    return live_find_place(reinterpret_cast<const uint8_t *>(region.data()),
                           static_cast<uint32_t>(region.size()), at, length);
}

} // namespace

// Each case gives a region, the offset and length of the bytes sought in it, and what is expected:
// the kind of place, the offset where the holding text starts, and that text without its zeros.
TEST(LiveFindPlace, WholeTextPartOfALongerOneOrNoText) {
    // Eight, the byte length of every kTitle search below.
    const uint32_t title = static_cast<uint32_t>(kTitle.size());
    struct Case {
        const char *what;
        std::string region;
        uint32_t at, length;
        LiveFindKind kind;
        uint32_t start;
        std::string text;
    };
    // A zero, then kLiveReadingLimit + 4 bytes of 'A', then a zero: the place at 5 sits in a run
    // longer than the limit, so the expected text is only the first kLiveReadingLimit bytes from
    // offset 1, and the kind is UNENDED though a zero closes the run later.
    const std::string unended = kZero + std::string(kLiveReadingLimit + 4, 'A') + kZero;
    // For example "the end of a longer text": the zero is at 0, kMenu at 1 to 8, kTitle at 9 to
    // 16; the place at 9 ends where the text ends, so it is END with start 1.
    const Case cases[] = {
        {"a text of its own", kZero + kTitle + kZero, 1, title, LIVE_FIND_WHOLE, 1, kTitle},
        {"the start of a longer text", kZero + kTitle + kMenu + kZero, 1, title, LIVE_FIND_START, 1,
         kTitle + kMenu},
        {"the end of a longer text", kZero + kMenu + kTitle + kZero, 9, title, LIVE_FIND_END, 1,
         kMenu + kTitle},
        {"inside a longer text", kZero + kMenu + kTitle + kMenu + kZero, 9, title, LIVE_FIND_INSIDE,
         1, kMenu + kTitle + kMenu},
        {"after a byte that starts no character", kZero + "\x01" + kTitle + kZero, 2, title,
         LIVE_FIND_WHOLE, 2, kTitle},
        {"at the region's first byte", kTitle + kZero, 0, title, LIVE_FIND_WHOLE, 0, kTitle},
        // 0x96 0xCA is 面, and 0xCA alone the half-width katakana ﾊ.
        {"the second byte of a two-byte character", kZero + kGamen + kZero, 4, 1, LIVE_FIND_SPLIT,
         1, kGamen},
        {"a run that no zero ends within the limit", unended, 5, 2, LIVE_FIND_UNENDED, 1,
         std::string(kLiveReadingLimit, 'A')},
        {"a run to the region's end", kZero + "AB" + kTitle, 3, title, LIVE_FIND_UNENDED, 1,
         "AB" + kTitle},
    };
    for (const Case &c : cases) {
        // Each failure is labelled with its case's words.
        SCOPED_TRACE(c.what);
        const LiveFindPlace p = place_in(c.region, c.at, c.length);
        EXPECT_EQ(p.kind, c.kind);
        EXPECT_EQ(p.start, c.start);
        EXPECT_EQ(p.text, c.text);
    }
    // at_end tells the two UNENDED cases apart: a run cut off by the reading limit inside the
    // region, against a run that reaches the region's last byte with no zero.
    EXPECT_FALSE(place_in(unended, 5, 2).at_end);
    EXPECT_TRUE(place_in(kZero + "AB" + kTitle, 3, title).at_end);
}

// With the region's bounded texts, a place is judged against the text that
// holds it, not against the zeros around it.
TEST(LiveFindPlace, ABoundedTextDecidesWhatThePlaceIs) {
    // Fourteen bytes; behind "US" in heap it fills offsets 2 to 15, with a zero at 16.
    const std::string main_menu = "\x83\x81\x83\x43\x83\x93" + kMenu; // メインメニュー
    const std::string volume = "\x89\xB9\x97\xCA\x90\xDD\x92\xE8";    // 音量設定
    // The heap's "US" right before a text the game points to; a text that a
    // pointer follows at once (its bytes 68 00 FF 2F read as "h" and a zero).
    const std::string heap = "US" + main_menu + kZero;
    // Zero at 0, volume at 1 to 8, "h" at 9, a zero at 10, and two more bytes at 11 and 12.
    const std::string field = kZero + volume + "h" + kZero + "\xFF\x2F";
    // The first two members match each text's offset and byte length: "US" at 0 for 2 bytes,
    // main_menu at 2 for 14.
    const std::vector<LiveBoundedText> heap_texts = {
        {0, 2, 2, 2, LIVE_START_REGION, LIVE_END_POINTED},
        {2, 14, 7, 15, LIVE_START_POINTED, LIVE_END_REGION}};
    // One text at offset 1 for 8 bytes, so it ends before the "h" at 9 that a read up to the next
    // zero would take in.
    const std::vector<LiveBoundedText> field_texts = {
        {1, 8, 4, 8, LIVE_START_AFTER_ZERO, LIVE_END_DATA}};
    // An empty list, so the place is read by zeros alone, as in the last case.
    const std::vector<LiveBoundedText> none;
    struct Case {
        const char *what;
        // References to the locals above, which outlive every case.
        const std::string &region;
        const std::vector<LiveBoundedText> &texts;
        uint32_t at, length;
        LiveFindKind kind;
        uint32_t start;
        std::string text;
    };
    // Traces: "its end" covers offsets 8 to 15, the last eight bytes of main_menu at 2 to 15, so
    // END with start 2; "across a bounded text's end" covers 0 to 3, "US" and one character, which
    // no bounded text holds whole, so the zero-bounded text from 0 is read and the place is its
    // START; with no bounded texts, 2 to 15 ends that same 16-byte text, so END.
    const Case cases[] = {
        {"pointed to behind the heap's bytes", heap, heap_texts, 2, 14, LIVE_FIND_WHOLE, 2,
         main_menu},
        {"its start", heap, heap_texts, 2, 6, LIVE_FIND_START, 2, main_menu},
        {"its end", heap, heap_texts, 8, 8, LIVE_FIND_END, 2, main_menu},
        {"inside it", heap, heap_texts, 6, 4, LIVE_FIND_INSIDE, 2, main_menu},
        {"the second byte of its first character", heap, heap_texts, 3, 1, LIVE_FIND_SPLIT, 2,
         main_menu},
        {"data right after it", field, field_texts, 1, 8, LIVE_FIND_WHOLE, 1, volume},
        // Read by zeros where no bounded text holds the place whole.
        {"across a bounded text's end", heap, heap_texts, 0, 4, LIVE_FIND_START, 0,
         "US" + main_menu},
        {"no bounded text", heap, none, 2, 14, LIVE_FIND_END, 0, "US" + main_menu},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Called as live_find_place is, with the bounded texts passed as well.
        const LiveFindPlace p = live_find_place_bounded(
            reinterpret_cast<const uint8_t *>(c.region.data()),
            static_cast<uint32_t>(c.region.size()), c.at, c.length, c.texts);
        EXPECT_EQ(p.kind, c.kind);
        EXPECT_EQ(p.start, c.start);
        EXPECT_EQ(p.text, c.text);
    }
}

// Of the protection names tried, only "read-only" counts as never written; every other name, an
// unknown one and the empty one included, does not.
TEST(LiveFindPlace, OnlyReadOnlyMemoryIsNeverWritten) {
    EXPECT_TRUE(live_find_never_written("read-only"));
    for (const char *protection : {"read-write", "write-copy", "execute-read-write",
                                   "execute-write-copy", "execute-read", "other", ""})
        EXPECT_FALSE(live_find_never_written(protection)) << protection;
}

namespace {

// Builds one listed place: a 4096-byte region at base, the place at offset at in it, the two flags
// false, and a place whose at_end is false. The address listed is base plus at, e.g. 0x10000 +
// 0x20 = 0x00010020.
LiveFound found(uintptr_t base, const char *protection, uint32_t at, LiveFindWalk walk,
                LiveFindKind kind, uint32_t start, const std::string &text) {
    return LiveFound{base,  4096,  protection, at,
                     false, false, walk,       LiveFindPlace{kind, start, text, false}};
}

// Counts the occurrences of part in text; each search restarts one byte past the last hit, so
// overlapping ones count too. The tests use it for lines and for JSON objects.
size_t count_of(const std::string &text, const std::string &part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace

// The translator's case: "タイトル" stands alone in read-only memory (the
// heading the player sees) and as the start of "タイトルメニュー" in the
// region lexmend takes.
TEST(LiveFindSaid, WholeOrPartAndReadOnlyInTextAndJson) {
    LiveFindFacts facts;
    facts.text = kTitle;
    facts.places = {
        found(0x10000, "read-only", 0x20, LIVE_FIND_BEYOND_TAKEN, LIVE_FIND_WHOLE, 0x20, kTitle),
        found(0x20000, "read-write", 0x40, LIVE_FIND_TAKEN, LIVE_FIND_START, 0x40, kTitle + kMenu),
        found(0x20000, "read-write", 0x90, LIVE_FIND_AFTER_TAKEN, LIVE_FIND_INSIDE, 0x88,
              kMenu + kTitle + kMenu),
    };
    // Set after construction: the "passed over: it follows a double quote" wording below rests on
    // this walk.
    facts.places[0].walk = LIVE_FIND_QUOTED_FIRST; // the order of regions is not checked here
    facts.taken = true;
    // A copy of the second place, at 0x20000 + 0x40 = 0x00020040, the address the summary and the
    // JSON name as taken.
    facts.taken_place = facts.places[1];

    // false asks for text, true for JSON.
    const std::string text = live_find_said(facts, false);
    // The summary counts from the three places: one WHOLE, two parts (START and INSIDE), one in
    // read-only memory.
    EXPECT_NE(text.find(u8"\"タイトル\" (83 5E 83 43 83 67 83 8B): 3 places in the game's readable "
                        "memory; lexmend's walk takes the one at 0x00020040; 1 whole text, 2 "
                        "parts of longer texts; 1 in read-only memory, which lexmend never "
                        "writes\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("  0x00010020  +0x20 in the region at 0x00010000 (4096 bytes), "
                        "read-only: passed over: it follows a double quote and is the first "
                        "place in its region, so the walk gives the whole region up; the whole "
                        "text; read-only: lexmend never writes here (Windows refuses its write)\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("read-write: taken: lexmend's walk takes this region, as its element text "
                        u8"stands here; only the start of the longer text \"タイトルメニュー\"\n"),
              std::string::npos)
        << text;
    // The INSIDE place's text starts at 0x20000 + 0x88 = 0x00020088, eight bytes before the place
    // at 0x90.
    EXPECT_NE(text.find(u8"only a part of the longer text \"メニュータイトルメニュー\" at "
                        "0x00020088\n"),
              std::string::npos)
        << text;
    // The taken place is only the start of a longer text, so this wording must not appear.
    EXPECT_EQ(text.find("this is its element text"), std::string::npos) << text;

    const std::string json = live_find_said(facts, true);
    // Four lines: one object per place and the summary object.
    EXPECT_EQ(count_of(json, "\n"), 4u) << json;
    EXPECT_NE(json.find("\"walk\":\"passed-over-quoted\",\"is\":\"whole\",\"text_address\":"
                        u8"\"0x00010020\",\"whole_text\":\"タイトル\",\"never_written\":true,"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"walk\":\"taken\",\"is\":\"start\",\"text_address\":\"0x00020040\","
                        u8"\"whole_text\":\"タイトルメニュー\",\"never_written\":false,"),
              std::string::npos)
        << json;
    // The summary: 3 places, all listed, none unlisted, and the taken address.
    EXPECT_NE(json.find(u8"{\"find\":\"タイトル\",\"places\":3,\"listed\":3,\"unlisted\":0,"
                        "\"taken\":\"0x00020040\"}\n"),
              std::string::npos)
        << json;

    // Taken in read-only memory: the whole block changes nothing.
    facts.places[1].protection = "read-only";
    // With places[1] now read-only, the text must say that the block's records change nothing.
    EXPECT_NE(
        live_find_said(facts, false)
            .find("read-only: lexmend never writes here, nor anywhere in this region (Windows "
                  "refuses its writes): the block's records change nothing\n"),
        std::string::npos);
}

TEST(LiveFindSaid, NoTextOfItsOwn) {
    LiveFindFacts facts;
    // One byte, found at offset 4 of the region as kGamen's last byte.
    facts.text = "\xCA"; // ﾊ
    // Both places are BEYOND_TAKEN and facts.taken is left as constructed, so the summary says the
    // walk takes none.
    facts.places = {
        found(0x10000, "read-write", 4, LIVE_FIND_BEYOND_TAKEN, LIVE_FIND_SPLIT, 1, kGamen),
        found(0x10000, "read-write", 9, LIVE_FIND_BEYOND_TAKEN, LIVE_FIND_UNENDED, 8, "AB"),
    };
    // at_end set on the UNENDED place chooses the wording that the run reaches its region's end.
    facts.places[1].place.at_end = true;
    const std::string text = live_find_said(facts, false);
    EXPECT_NE(text.find("lexmend's walk takes none of them: a !SJIS block of this text shows an "
                        "error box; 2 no texts of their own\n"),
              std::string::npos)
        << text;
    // The SPLIT place's holding text starts at 0x10000 + 1 = 0x00010001.
    EXPECT_NE(text.find("no text of its own: its first byte is the second byte of a two-byte "
                        u8"character of \"画面\" at 0x00010001\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("no text of its own: it lies in a run of bytes at 0x00010008 that runs to "
                        "its region's end with no zero\n"),
              std::string::npos)
        << text;
    // With no places, both formats say so in one line, and JSON gives taken as null.
    facts.places.clear();
    EXPECT_EQ(live_find_said(facts, false),
              u8"\"ﾊ\" (CA): nowhere in the game's readable memory\n");
    EXPECT_EQ(live_find_said(facts, true),
              u8"{\"find\":\"ﾊ\",\"places\":0,\"listed\":0,\"unlisted\":0,\"taken\":null}\n");
}

// Text shows the first places and counts the rest, with the one taken when
// it is among the rest; JSON lists every place kept and counts the others.
TEST(LiveFindSaid, ListsAreCappedWithACountOfTheRest) {
    // Runs once with the taken place among those shown and once beyond them.
    for (const bool taken_late : {false, true}) {
        SCOPED_TRACE(taken_late ? "taken beyond the places shown" : "taken among them");
        LiveFindFacts facts;
        facts.text = "AB";
        // The expected numbers make kLiveFindShown 50: 70 places kept plus more = 7 gives 77, and
        // 77 - 50 = 27 are not shown.
        const size_t places = kLiveFindShown + 20;
        // 3, or 55, which lies past the 50 shown.
        const size_t taken_at = taken_late ? kLiveFindShown + 5 : 3;
        // Each place gets its own region, so the one at i = 55 lists at 0x10000 + 0x37000 + 8 =
        // 0x00047008. Places before the taken one are QUOTED_FIRST, those after it BEYOND_TAKEN.
        for (size_t i = 0; i < places; ++i)
            facts.places.push_back(found(0x10000 + 0x1000 * i, "read-write", 8,
                                         i < taken_at    ? LIVE_FIND_QUOTED_FIRST
                                         : i == taken_at ? LIVE_FIND_TAKEN
                                                         : LIVE_FIND_BEYOND_TAKEN,
                                         LIVE_FIND_WHOLE, 8, "AB"));
        facts.more = 7; // beyond the places kept
        facts.taken = true;
        facts.taken_place = facts.places[taken_at];
        const std::string text = live_find_said(facts, false);
        // One line per shown place, plus one for the taken place when it lies beyond them.
        EXPECT_EQ(count_of(text, "\n  0x"), kLiveFindShown + (taken_late ? 1 : 0)) << text;
        EXPECT_NE(text.find(": 77 places in the game's readable memory;"), std::string::npos);
        // The kinds are counted over the 70 places kept, not over the 50 shown.
        EXPECT_NE(text.find("; of the first 70: 70 whole texts\n"), std::string::npos) << text;
        const std::string rest = "\n  and 27 more places not shown (--format json lists up to " +
                                 std::to_string(kLiveFindKept) + ")";
        EXPECT_NE(
            text.find(rest + (taken_late ? "; the one lexmend's walk takes:\n  0x00047008" : "\n")),
            std::string::npos)
            << text;

        const std::string json = live_find_said(facts, true);
        // JSON has an object for each of the 70 kept places.
        EXPECT_EQ(count_of(json, "{\"find\":\"AB\",\"address\""), places);
        EXPECT_NE(json.find("\"places\":77,\"listed\":70,\"unlisted\":7,"), std::string::npos);
    }
}

TEST(LiveFindSaid, TheGameItRead) {
    // A known folder is printed as given; the empty folder below reads "unknown" in text and null
    // in JSON.
    const LiveFindGame game{"Veltane.exe", 32, "/games/a"};
    EXPECT_EQ(live_find_game_said(game, false), "game: Veltane.exe, process 32, folder /games/a\n");
    EXPECT_EQ(live_find_game_said(game, true),
              "{\"game\":\"Veltane.exe\",\"pid\":32,\"folder\":\"/games/a\"}\n");
    const LiveFindGame unknown{"Quenby.exe", 7, ""};
    EXPECT_EQ(live_find_game_said(unknown, false), "game: Quenby.exe, process 7, folder unknown\n");
    EXPECT_EQ(live_find_game_said(unknown, true),
              "{\"game\":\"Quenby.exe\",\"pid\":7,\"folder\":null}\n");
}

// A game that ends: the listings printed stand, and the texts not read are
// named (the first ten in words, every one in JSON).
TEST(LiveFindSaid, AGameThatEndedLeavesTheRestUnread) {
    std::vector<std::string> unread;
    for (int i = 0; i < 12; ++i)
        unread.push_back("T" + std::to_string(i));
    // Twelve names: the text names the first ten and counts the other 2.
    const LiveFindEnded text = live_find_ended_said(unread, false);
    // In text mode nothing goes to out; the whole notice is in err.
    EXPECT_EQ(text.out, "");
    EXPECT_EQ(text.err, "titlecheck: the game has ended during --find: the listings above were "
                        "read before it ended and stand; not read: \"T0\", \"T1\", \"T2\", \"T3\", "
                        "\"T4\", \"T5\", \"T6\", \"T7\", \"T8\", \"T9\" and 2 more texts\n");
    const LiveFindEnded json = live_find_ended_said({"T0", "T1"}, true);
    EXPECT_EQ(json.out,
              "{\"ended\":\"the game has ended during --find\",\"not_read\":[\"T0\",\"T1\"]}\n");
    // "not read: \"T0\", \"T1\"\n" is 21 bytes, so this checks that err in JSON mode still ends
    // with the names.
    EXPECT_EQ(json.err.find("not read: \"T0\", \"T1\"\n"), json.err.size() - 21);
    const LiveFindEnded none = live_find_ended_said({}, false);
    // With nothing unread, a different sentence stands and names no text.
    EXPECT_EQ(none.err, "titlecheck: the game has ended during --find, after every text was "
                        "read: the listings above stand\n");
    EXPECT_EQ(none.err.find("not shown"), std::string::npos);
}

TEST(LiveGames, GamesOfOneFileNameAreToldApartByFolder) {
    // a and b differ only in letter case, and the expected wording treats them as one file name.
    const LiveGame a{32, "Veltane.exe"}, b{40, "VELTANE.EXE"}, other{48, "Tessaly.exe"};
    const std::vector<LiveGame> games = {a, other, b};
    // The folders match games by position. Tessaly.exe's folder is left out, as no other game
    // shares its name; b's empty folder reads "unknown". The warning names the game passed as the
    // one checked.
    EXPECT_EQ(live_games_warning(games, b, {"/games/a", "/games/t", ""}),
              "3 games are running: Veltane.exe (process 32, folder /games/a), Tessaly.exe "
              "(process 48), VELTANE.EXE (process 40, folder unknown); the check takes "
              "VELTANE.EXE (process 40, folder unknown), the first in lexmend's order of names; "
              "give --pid ID to check another");
    // Same rule: folders are shown only for the two games sharing a name.
    EXPECT_EQ(live_games_named(games, {"/games/a", "/games/t", "/games/b"}),
              (std::vector<std::string>{"Veltane.exe (process 32, folder /games/a)",
                                        "Tessaly.exe (process 48)",
                                        "VELTANE.EXE (process 40, folder /games/b)"}));
}
