// The rules of titlecheck: every finding names one, by an id that stays the
// same from release to release, so that a maker can look it up in the guide
// and silence it with --ignore.
#pragma once
#include "checker/severity.h"

#include <cstddef>

enum Rule {
    RULE_START_EXE_MISSING,
    RULE_DATA_FOLDER,
    RULE_NOT_A_FILE,
    RULE_FILE_TOO_LARGE,
    RULE_INI_MISSING,
    RULE_INI_NO_SECTION,
    RULE_INI_ENCODING,
    RULE_INI_CONVERTED,
    RULE_INI_CHARACTER_LOST,
    RULE_INI_VALUE_CUT,
    RULE_INI_KEY_TWICE,
    RULE_INI_NOT_READ,
    RULE_INI_NOT_SJIS,
    RULE_INI_KEY_EMPTY,
    RULE_INI_FILE_MISSING,
    RULE_INI_TITLE_TOO_LONG,
    RULE_INI_SHORTCUT_RULE,
    RULE_INI_SHORTCUT_LENGTH,
    RULE_ICON_INVALID,
    RULE_BMP_MISSING,
    RULE_BMP_NOT_DRAWN,
    RULE_BMP_DRAWN,
    RULE_BMP_TOO_LARGE,
    RULE_BMP_PALETTE,
    RULE_UNINSTALLER_MISSING,
    RULE_UNINSTALLER_COMMAND_LINE,
    RULE_UNINSTALLER_ESCAPED,
    RULE_SCRIPT_UNREADABLE,
    RULE_SCRIPT_ENCODING,
    RULE_SCRIPT_NOT_FOUND,
    RULE_SCRIPT_GAME_NAME,
    RULE_SCRIPT_BLOCK_OPEN,
    RULE_SCRIPT_NUL,
    RULE_SCRIPT_LONG_LINE,
    RULE_SCRIPT_NOT_SJIS,
    RULE_SCRIPT_CTRL_Z,
    RULE_SCRIPT_LONE_CR,
    RULE_SCRIPT_OUTSIDE_BLOCK,
    RULE_SCRIPT_UNKNOWN_MODE,
    RULE_SCRIPT_NO_ELEMENT_TEXT,
    RULE_SCRIPT_ERROR,
    RULE_SCRIPT_SUMMARY,
    RULE_SCRIPT_NEVER_APPLIED,
    RULE_SCRIPT_OVERWRITE,
    RULE_SCRIPT_SAME_TEXT,
    RULE_SCRIPT_HAND_BLOCK,
    RULE_SCRIPT_NO_GAME,
    RULE_SCRIPT_GAME_UNREACHED,
    RULE_SCRIPT_ELEMENT_BLANK,
    RULE_SCRIPT_KEY_BLANK,
    RULE_SCRIPT_VALUE_BLANK,
    RULE_SCRIPT_NO_VALUE,
    RULE_LIVE_GAME,
    RULE_LIVE_ELEMENT_FOUND,
    RULE_LIVE_ELEMENT_MISSING,
    RULE_LIVE_ELEMENT_QUOTED,
    RULE_LIVE_REGION_PARTIAL,
    RULE_LIVE_REGION_WRITTEN,
    RULE_LIVE_WRITE,
    RULE_LIVE_OVERWRITE,
    RULE_LIVE_MISSED,
    RULE_LIVE_MISSED_BEFORE,
    RULE_LIVE_PATCHED,
    RULE_LIVE_SAME_PLACE,
    RULE_LIVE_SUMMARY,
    RULE_COUNT
};

struct RuleInfo {
    const char *id;      // e.g. "ini-key-empty"
    Severity severity;   // every finding of the rule has it
    const char *summary; // one line, for the SARIF rules table
};

const RuleInfo &rule_info(Rule rule);

// The rule of that id; false when there is none.
bool rule_find(const char *id, size_t length, Rule *rule);
