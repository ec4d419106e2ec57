/*
 * Holds the fixed description of each rule a finding can report, and looks rules up in both
 * directions. kRules has one entry per Rule value, at the index of that value: its text id, its
 * severity and a one-line description. rule_info reaches an entry by using the Rule as the index.
 * rule_find goes from an id's text back to the Rule by scanning the ids in order. The
 * static_assert ties the entry count to RULE_COUNT at compile time, so adding a Rule without an
 * entry, or an entry without a Rule, does not build.
 */
#include "checker/rules.h"

#include <cstring>

namespace {

// In the order of enum Rule; ids are never renamed once released.
const RuleInfo kRules[] = {
    {"start-exe-missing", FINDING_WARNING, "Start.exe is not in the folder checked"},
    {"data-folder", FINDING_INFO, "the folder has a data folder VELTANEDATA"},
    {"not-a-file", FINDING_ERROR, "a name the programs read is not a regular file"},
    {"file-too-large", FINDING_ERROR, "a file is far larger than any real one"},
    {"ini-missing", FINDING_ERROR, "Start.ini is not in the data folder"},
    {"ini-no-section", FINDING_ERROR, "Start.ini has no [VeltaneStart Initial] section"},
    {"ini-encoding", FINDING_ERROR, "Start.ini is saved in an encoding Start reads as garbage"},
    {"ini-encoding-ascii", FINDING_NOTE,
     "Start.ini is saved in an encoding Start reads as garbage, but every value it reads is ASCII"},
    {"ini-converted", FINDING_NOTE, "Start.ini has a byte-order mark and is converted"},
    {"ini-character-lost", FINDING_WARNING,
     "a character of Start.ini is lost or changed by the conversion to Shift-JIS"},
    {"ini-value-cut", FINDING_ERROR, "a value is longer than the 259 bytes Start reads"},
    {"ini-key-twice", FINDING_WARNING, "a key is given twice: Start reads only the first"},
    {"ini-not-read", FINDING_WARNING,
     "a Start.ini in the program folder beside a data folder is never read"},
    {"ini-not-sjis", FINDING_WARNING, "a value is not valid Shift-JIS"},
    {"ini-key-empty", FINDING_ERROR, "a key is empty or missing: Start warns at every start"},
    {"ini-file-missing", FINDING_ERROR, "a key names a file that is not there"},
    {"ini-title-too-long", FINDING_ERROR, "TITLE_NAME is too long for the window class"},
    {"ini-shortcut-rule", FINDING_WARNING, "SHORTCUT_NAME breaks the shortcut name rule"},
    {"ini-shortcut-length", FINDING_WARNING, "SHORTCUT_NAME is longer than 63 bytes"},
    {"icon-invalid", FINDING_WARNING, "ICON_NAME names a file that is not an icon"},
    {"bmp-missing", FINDING_WARNING, "Start.bmp is not in the data folder"},
    {"bmp-not-drawn", FINDING_WARNING, "Start.bmp is a file the panel cannot draw"},
    {"bmp-drawn", FINDING_INFO, "how Start.bmp is drawn"},
    {"bmp-too-large", FINDING_WARNING, "Start.bmp is larger than the 256 x 256 picture area"},
    {"bmp-palette", FINDING_WARNING,
     "a 1-bit Start.bmp whose palette is not the black and white Start draws"},
    {"uninstaller-missing", FINDING_ERROR, "VeltaneDelete.exe is missing or empty"},
    {"uninstaller-command-line", FINDING_ERROR,
     "the uninstaller's command line cannot be composed"},
    {"uninstaller-escaped", FINDING_NOTE, "the title is handed to the uninstaller escaped"},
    {"script-unreadable", FINDING_ERROR, "lexmend.dat cannot be read"},
    {"script-encoding", FINDING_ERROR, "lexmend.dat is not saved in Shift-JIS"},
    {"script-not-found", FINDING_WARNING,
     "lexmend.dat is only in the data folder, where lexmend does not look"},
    {"script-game-name", FINDING_WARNING, "EXE_NAME is none of the names under which lexmend acts"},
    {"script-block-open", FINDING_WARNING, "a !SJIS line while a block is still open"},
    {"script-nul", FINDING_WARNING, "a NUL byte ends a line's text"},
    {"script-long-line", FINDING_WARNING, "a line is longer than 239 bytes"},
    {"script-not-sjis", FINDING_WARNING, "a line is not valid Shift-JIS"},
    {"script-ctrl-z", FINDING_WARNING, "a Ctrl-Z byte ends the reading"},
    {"script-lone-cr", FINDING_WARNING,
     "a carriage return without a line feed, which ends no line for lexmend"},
    {"script-outside-block", FINDING_ERROR, "a record outside any block"},
    {"script-unknown-mode", FINDING_ERROR, "a mode line that is none of !SJIS, !GAME and !END"},
    {"script-no-element-text", FINDING_ERROR, "!SJIS without an element text"},
    {"script-error", FINDING_ERROR, "lexmend reports an error"},
    {"script-summary", FINDING_INFO, "how many blocks and replacements lexmend applies"},
    {"script-never-applied", FINDING_WARNING, "lines after the reading stopped"},
    {"script-overwrite", FINDING_ERROR, "a replacement longer than the text it replaces"},
    {"script-same-text", FINDING_WARNING, "a record finds the same place as the one before"},
    {"script-hand-block", FINDING_WARNING, "a block before the first !GAME line"},
    {"script-no-game", FINDING_WARNING, "no !GAME line"},
    {"script-game-unreached", FINDING_WARNING,
     "a !GAME line lexmend started by hand never reaches"},
    {"script-element-blank", FINDING_WARNING, "an element text ends in blanks"},
    {"script-key-blank", FINDING_WARNING, "a text to find ends in full-width spaces"},
    {"script-value-blank", FINDING_WARNING, "a replacement ends in blanks"},
    {"script-no-value", FINDING_WARNING, "a record without a replacement"},
    {"live-game", FINDING_NOTE, "--live: the game the script is held against"},
    {"live-element-found", FINDING_NOTE, "--live: the region lexmend takes for a block"},
    {"live-element-missing", FINDING_WARNING,
     "--live: a block's element is not in the game's memory now"},
    {"live-element-quoted", FINDING_NOTE,
     "--live: the element text behind a double quote in a region the walk gives up"},
    {"live-region-partial", FINDING_NOTE, "--live: a region could be read only in part"},
    {"live-region-written", FINDING_NOTE,
     "--live: a block's region holds what lexmend writes before it"},
    {"live-write", FINDING_NOTE, "--live: where lexmend writes a record, and its room"},
    {"live-overwrite", FINDING_ERROR,
     "--live: a replacement overwrites data after the text and its zeros"},
    {"live-missed", FINDING_WARNING, "--live: a record's text is not in the element's region"},
    {"live-missed-before", FINDING_WARNING,
     "--live: a record's text lies only before the previous hit"},
    {"live-patched", FINDING_NOTE, "--live: the region holds the replacement already"},
    {"live-same-place", FINDING_WARNING, "--live: two records hit the same place"},
    {"live-summary", FINDING_NOTE, "--live: blocks found, records written and missed"},
    {"live-split-character", FINDING_WARNING,
     "--live: a record's hit starts on the second byte of a two-byte character"},
    {"live-inside-text", FINDING_WARNING,
     "--live: a record's text is part of a longer text, which the write changes"},
    {"live-before-element", FINDING_WARNING,
     "--live: a record's hit lies before the element text in its region"},
    {"live-in-replacement", FINDING_WARNING,
     "--live: a write lands inside an earlier record's replacement"},
    {"live-games", FINDING_WARNING, "--live: more than one game is running"},
    {"live-over-data", FINDING_ERROR,
     "--live: a write covers bytes that read as an address of the game's memory"},
    {"live-tail", FINDING_WARNING,
     "--live: a shorter replacement leaves the rest of the old text, which reads as a text"},
    {"live-tail-covered", FINDING_NOTE,
     "--live: a replacement's trailing blanks cover the rest of the old text"},
    {"name-in-shift-jis", FINDING_NOTE,
     "a name Start.ini gives stands on disk in Shift-JIS bytes, not UTF-8"},
    {"name-case-twins", FINDING_WARNING,
     "two names in a folder the programs read differ only in letter case"},
};
// Only the count is checked. Two entries swapped in order still build, and each would then answer
// for the other's Rule, since the index is the only link between an entry and its Rule.
static_assert(sizeof kRules / sizeof kRules[0] == RULE_COUNT, "one entry per rule");

} // namespace

// No bounds check: rule must be a Rule value below RULE_COUNT, because any other value indexes
// past the table. The reference points into the static table and stays valid for the whole run.
const RuleInfo &rule_info(Rule rule) {
    return kRules[rule];
}

// id need not end in a zero byte, since only length bytes of it are compared, so a slice of a
// longer string can be passed. On a match *rule is set and true is returned. With no match *rule
// is left unchanged, so the caller must test the result before reading it; rule must not be null.
bool rule_find(const char *id, size_t length, Rule *rule) {
    // A linear scan in table order; the first entry that matches is the one returned.
    for (int i = 0; i < RULE_COUNT; ++i) {
        // The length test comes first so that a prefix cannot match. For "ini-key" with length 7,
        // strncmp alone would accept "ini-key-twice", but that id's strlen is 13. With
        // "ini-missing" and length 11, both tests pass at index 4, which is returned as that Rule.
        // A zero byte inside id's first length bytes makes strncmp report a difference, because no
        // table id has one that early.
        if (strlen(kRules[i].id) == length && strncmp(kRules[i].id, id, length) == 0) {
            *rule = static_cast<Rule>(i);
            // The index converts directly to Rule because kRules is in enum order.
            return true;
        }
    }
    // Unknown ids, empty ones and a length of 0 all end here.
    return false;
}
