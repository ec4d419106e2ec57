/*
 * Holds the table of expected titlecheck results for each fixture folder and the two helpers that
 * run a case and compare its outcome. Each case gives a folder and, optionally, a script path
 * below the same root. It also gives a number that is 2 wherever an error is expected, 1 where the
 * worst is a warning and 0 otherwise. Last come the expected findings, in the exact order
 * titlecheck_run yields them once info findings are dropped. titlecheck_run_case builds the
 * options, runs the check and passes the findings to titlecheck_mismatch, which pairs them with
 * the expectations position by position and returns a readable list of differences; an empty
 * string means the case holds. Matching is loose where paths and wording vary: a file matches by
 * its last path component, and a message or shown text matches by substring.
 */
#include "tests/native/titlecheck/titlecheck_cases.h"

#include "checker/titlecheck.h"

#include <algorithm>

namespace {

// Texts the player sees are compared in UTF-8, as titlecheck prints them.
const std::vector<FolderCase> kCases = {
    {"clean", nullptr, 0, {}},
    {"settings",
     nullptr,
     2,
     {
         {"Start.ini", 6, FINDING_WARNING, "ini-not-sjis",
          "MANUAL_NAME is not valid Shift-JIS (byte 0xFF", nullptr},
         {"Start.ini", 7, FINDING_ERROR, "ini-value-cut",
          "EXE_NAME is 304 bytes long; Start reads only its first 259", nullptr},
         {"Start.ini", 3, FINDING_ERROR, "ini-key-empty", "TITLE_NAME is empty or missing",
          u8"TITLE_NAME を設定して下さい。"},
         {"Start.ini", 7, FINDING_ERROR, "ini-file-missing", "names the game executable",
          u8"実行プログラムが見つかりません。\n\n  "},
         {"Start.ini", 6, FINDING_ERROR, "ini-file-missing", "names the manual",
          u8"マニュアルが見つかりません。"},
         {"Start.ini", 4, FINDING_WARNING, "ini-shortcut-rule", "outside the shortcut name rule",
          u8"この名前では作成できません。  \n\n　ショートカット名 ： My Title!  "},
         {"game.ico", 0, FINDING_WARNING, "icon-invalid", "not an icon", nullptr},
         {"Start.bmp", 0, FINDING_WARNING, "bmp-missing",
          "Start.bmp not found in the program folder", nullptr},
         {"VeltaneDelete.exe", 0, FINDING_ERROR, "uninstaller-missing",
          "the Uninstall button does nothing", nullptr},
     }},
    {"datafolder",
     nullptr,
     2,
     {
         {"Start.ini", 5, FINDING_ERROR, "ini-file-missing",
          "not a file in the data folder VELTANEDATA", u8"マニュアルが見つかりません。\n\n  "},
         {"Start.bmp", 0, FINDING_WARNING, "bmp-not-drawn", "32 bits per pixel", nullptr},
         {"VeltaneDelete.exe", 0, FINDING_NOTE, "uninstaller-escaped",
          "\" /TITLE=\"The \\\"Veltane\\\" Story\"", nullptr},
     }},
    {"nosection",
     nullptr,
     2,
     {
         {"Start.ini", 0, FINDING_ERROR, "ini-no-section",
          "section [VeltaneStart Initial] not found", nullptr},
         {"Start.ini", 0, FINDING_ERROR, "ini-key-empty", "TITLE_NAME is empty",
          u8"TITLE_NAME を設定して下さい。"},
         {"Start.ini", 0, FINDING_ERROR, "ini-key-empty", "EXE_NAME is empty",
          u8"EXE_NAME を設定して下さい。"},
         {"Start.ini", 0, FINDING_ERROR, "ini-key-empty", "MANUAL_NAME is empty",
          u8"MANUAL_NAME を設定して下さい。"},
         {"Start.ini", 0, FINDING_ERROR, "ini-key-empty", "SHORTCUT_NAME is empty",
          u8"SHORTCUT_NAME を設定して下さい。"},
         {"Start.ini", 0, FINDING_ERROR, "ini-key-empty", "ICON_NAME is empty",
          u8"ICON_NAMEを設定して下さい。"},
     }},
    {"picture",
     nullptr,
     1,
     {
         {"Start.bmp", 0, FINDING_WARNING, "bmp-too-large",
          "300 x 20 pixels, larger than the 256 x 256", nullptr},
     }},
    {"script",
     nullptr,
     2,
     {
         {"lexmend.dat", 0, FINDING_WARNING, "script-no-game", "no !GAME line",
          "This is not a stand-alone application.\nTo play the game, please launch the game "
          "normally."},
         {"lexmend.dat", 2, FINDING_WARNING, "script-hand-block", "started by hand",
          "Error: unable to find UI element."},
         {"lexmend.dat", 3, FINDING_ERROR, "script-overwrite",
          u8"the replacement \"Start a brand new game\" is 22 bytes, the text it replaces "
          u8"\"はじめから\" 10 bytes: lexmend writes it whole with its terminating zero and "
          u8"overwrites 12 bytes",
          nullptr},
         {"lexmend.dat", 4, FINDING_WARNING, "script-same-text",
          "the same text as the record on line 3", nullptr},
         {"lexmend.dat", 5, FINDING_WARNING, "script-value-blank",
          "the replacement ends in 3 blank(s)", nullptr},
         {"lexmend.dat", 6, FINDING_WARNING, "script-key-blank",
          "the text to find ends in 1 full-width space(s)", nullptr},
         {"lexmend.dat", 6, FINDING_WARNING, "script-no-value",
          u8"writes an empty text over \"せってい　\"", nullptr},
         {"lexmend.dat", 7, FINDING_WARNING, "script-long-line", "the line is 301 bytes long",
          nullptr},
         {"lexmend.dat", 7, FINDING_WARNING, "script-no-value", "writes an empty text over \"xxxx",
          nullptr},
         {"lexmend.dat", 8, FINDING_WARNING, "script-block-open",
          "a !SJIS line while the block of line 2 has no !END", nullptr},
         {"lexmend.dat", 8, FINDING_WARNING, "script-element-blank",
          "the element text ends in 1 blank(s)", nullptr},
         {"lexmend.dat", 9, FINDING_WARNING, "script-nul", "a NUL byte at column 12", nullptr},
         {"lexmend.dat", 10, FINDING_WARNING, "script-not-sjis",
          "not valid Shift-JIS (byte 0x82 at column 1)", nullptr},
         {"lexmend.dat", 11, FINDING_ERROR, "script-unknown-mode", "a mode line that is none of",
          "Error: unknown mode in lexmend.dat."},
         {"lexmend.dat", 12, FINDING_WARNING, "script-never-applied", "stopped reading at line 11",
          nullptr},
         {"lexmend.dat", 13, FINDING_WARNING, "script-ctrl-z", "Ctrl-Z", nullptr},
     }},
    {"clean",
     "scripts/no_element_text.dat",
     2,
     {
         {"no_element_text.dat", 2, FINDING_ERROR, "script-no-element-text",
          "!SJIS without an element text", "Error: invalid data in lexmend.dat."},
         {"no_element_text.dat", 3, FINDING_WARNING, "script-never-applied",
          "stopped reading at line 2", nullptr},
     }},
    {"clean",
     "scripts/outside_block.dat",
     2,
     {
         {"outside_block.dat", 2, FINDING_ERROR, "script-outside-block",
          "a record outside any block", "Error: data outside block in lexmend.dat."},
         {"outside_block.dat", 3, FINDING_WARNING, "script-never-applied",
          "stopped reading at line 2", nullptr},
     }},
    // Started by hand, the block's element is missing and the reader passes
    // over everything up to an !END that never comes, the !GAME line too.
    {"clean",
     "scripts/game_in_block.dat",
     1,
     {
         {"game_in_block.dat", 1, FINDING_WARNING, "script-hand-block",
          "started by hand, lexmend finds no game", "Error: unable to find UI element."},
         {"game_in_block.dat", 3, FINDING_WARNING, "script-game-unreached",
          "never reaches this !GAME line", "To play the game, please launch the game normally."},
     }},
    // Saved in another encoding than Shift-JIS: named, with where it shows
    // and the fix; with a mark, each character Start does not get as it is.
    {"encoding-utf8",
     nullptr,
     2,
     {
         {"Start.ini", 2, FINDING_ERROR, "ini-encoding",
          "Start.ini is saved in UTF-8 without a byte-order mark (first seen at line 2, column "
          "12): Start reads it as Shift-JIS",
          nullptr},
         {"Start.ini", 3, FINDING_WARNING, "ini-shortcut-rule", u8"SHORTCUT_NAME \"繝ｴ繧ｧ",
          u8"ショートカット名 ： 繝ｴ繧ｧ"},
     }},
    {"encoding-utf8-mark",
     nullptr,
     1,
     {
         {"Start.ini", 1, FINDING_NOTE, "ini-converted",
          "saved in UTF-8 with a byte-order mark (the mark at line 1, column 1): Start converts "
          "it to Shift-JIS",
          nullptr},
         {"Start.ini", 2, FINDING_WARNING, "ini-character-lost",
          u8"the character \"é\" (U+00E9) is not in Shift-JIS: Start gets \"e\" instead", nullptr},
         {"Start.ini", 2, FINDING_WARNING, "ini-character-lost",
          u8"the character \"☃\" (U+2603) is not in Shift-JIS: Start gets \"?\" instead", nullptr},
     }},
    {"encoding-utf16",
     nullptr,
     2,
     {
         {"Start.ini", 1, FINDING_ERROR, "ini-encoding",
          "saved in UTF-16 (little-endian) without a byte-order mark", nullptr},
         {"Start.ini", 0, FINDING_ERROR, "ini-no-section", "section [VeltaneStart Initial] not",
          nullptr},
         {"Start.ini", 0, FINDING_ERROR, "ini-key-empty", "TITLE_NAME is empty", "TITLE_NAME"},
         {"Start.ini", 0, FINDING_ERROR, "ini-key-empty", "EXE_NAME is empty", "EXE_NAME"},
         {"Start.ini", 0, FINDING_ERROR, "ini-key-empty", "MANUAL_NAME is empty", "MANUAL_NAME"},
         {"Start.ini", 0, FINDING_ERROR, "ini-key-empty", "SHORTCUT_NAME is empty",
          "SHORTCUT_NAME"},
         {"Start.ini", 0, FINDING_ERROR, "ini-key-empty", "ICON_NAME is empty", "ICON_NAME"},
     }},
    {"encoding-utf16-mark",
     nullptr,
     1,
     {
         {"Start.ini", 1, FINDING_NOTE, "ini-converted",
          "saved in UTF-16 (little-endian) with a byte-order mark", nullptr},
         {"Start.ini", 2, FINDING_WARNING, "ini-character-lost", u8"\"é\" (U+00E9)", nullptr},
         {"Start.ini", 2, FINDING_WARNING, "ini-character-lost", u8"\"☃\" (U+2603)", nullptr},
     }},
    {"clean",
     "scripts/utf8.dat",
     2,
     {
         {"utf8.dat", 2, FINDING_ERROR, "script-encoding",
          "utf8.dat is saved in UTF-8 without a byte-order mark (first seen at line 2, column 9): "
          "lexmend compares its bytes with the game's Shift-JIS texts as they are, so none of its "
          "texts can match; save it in Shift-JIS (iconv -f UTF-8 -t CP932",
          nullptr},
     }},
    // The mark stands before "!GAME": lexmend reads a record outside any block.
    {"clean",
     "scripts/utf8_mark.dat",
     2,
     {
         {"utf8_mark.dat", 1, FINDING_ERROR, "script-encoding",
          "saved in UTF-8 with a byte-order mark (the mark at line 1, column 1)", nullptr},
         {"utf8_mark.dat", 1, FINDING_ERROR, "script-outside-block", "a record outside any block",
          "Error: data outside block in lexmend.dat."},
         {"utf8_mark.dat", 1, FINDING_WARNING, "script-no-value", "a record without a replacement",
          nullptr},
         {"utf8_mark.dat", 2, FINDING_WARNING, "script-never-applied", "stopped reading at line 1",
          nullptr},
         {"utf8_mark.dat", 2, FINDING_WARNING, "script-game-unreached",
          "never reaches this !GAME line", "To play the game"},
     }},
    {"clean",
     "scripts/utf16.dat",
     2,
     {
         {"utf16.dat", 1, FINDING_ERROR, "script-encoding",
          "saved in UTF-16 (little-endian) with a byte-order mark", nullptr},
     }},
    {"clean",
     "scripts/utf16be.dat",
     2,
     {
         {"utf16be.dat", 1, FINDING_ERROR, "script-encoding",
          "saved in UTF-16 (big-endian) without a byte-order mark (zero bytes between its "
          "characters from line 1, column 1)",
          nullptr},
     }},
    // Traps: each reads without a complaint from Start or lexmend, but does
    // not do what was meant; the message quotes what is at fault.
    {"traps-settings",
     nullptr,
     1,
     {
         {"Start.ini", 7, FINDING_WARNING, "ini-key-twice",
          "TITLE_NAME is given again here; Start reads only the first, at line 2: \"Veltane\"",
          nullptr},
         {"Start.ini", 6, FINDING_WARNING, "script-game-name",
          "EXE_NAME \"Other.exe\" is none of Veltane.exe, Tessaly.exe and Quenby.exe", nullptr},
         {"Start.ini", 3, FINDING_WARNING, "ini-shortcut-rule",
          "SHORTCUT_NAME \"My Title\" holds a space at byte 3", u8"ショートカット名 ： My Title"},
         {"Start.bmp", 0, FINDING_WARNING, "bmp-palette",
          "1 bit per pixel and the colours #0000FF and #FF0000 in its palette: Start draws it "
          "black and white",
          nullptr},
     }},
    {"traps-datafolder",
     nullptr,
     1,
     {
         {"Start.ini", 0, FINDING_WARNING, "ini-not-read",
          "this Start.ini is never read: with a data folder VELTANEDATA Start reads "
          "VELTANEDATA\\Start.ini instead",
          nullptr},
         {"lexmend.dat", 0, FINDING_WARNING, "script-not-found",
          "lexmend.dat is in the data folder VELTANEDATA only", nullptr},
     }},
    {"picture-png",
     nullptr,
     1,
     {
         {"Start.bmp", 0, FINDING_WARNING, "bmp-not-drawn",
          "it is a PNG file, not a Windows bitmap", nullptr},
     }},
    {"picture-negative",
     nullptr,
     1,
     {
         {"Start.bmp", 0, FINDING_WARNING, "bmp-palette",
          "Start.bmp has 1 bit per pixel and the usual palette (entry 0 #000000, entry 1 "
          "#FFFFFF): Start draws a clear bit #FFFFFF and a set bit #000000 whatever the palette "
          "says, so the player sees it as a negative: black where other programs show white and "
          "white where they show black; invert its bits so that each black pixel is a set bit "
          "(with entry 0 #FFFFFF and entry 1 #000000 "
          "it then looks the same everywhere), or save it with 4 or more bits",
          nullptr},
     }},
    {"picture-1bit", nullptr, 0, {}},
    // A record stops the reading before the !GAME line: no block is involved.
    {"clean",
     "scripts/wrong_reason.dat",
     2,
     {
         {"wrong_reason.dat", 1, FINDING_ERROR, "script-outside-block",
          "a record outside any block", "Error: data outside block"},
         {"wrong_reason.dat", 2, FINDING_WARNING, "script-never-applied",
          "stopped reading at line 1", nullptr},
         {"wrong_reason.dat", 2, FINDING_WARNING, "script-game-unreached",
          "never reaches this !GAME line: it stops reading at line 1, before it",
          "To play the game"},
     }},
    {"clean",
     "scripts/game_equals.dat",
     2,
     {
         {"game_equals.dat", 0, FINDING_WARNING, "script-no-game", "no !GAME line",
          "To play the game"},
         {"game_equals.dat", 1, FINDING_ERROR, "script-unknown-mode",
          "\"!GAME=Veltane\" has no blank before \"=\" (column 6), so all of it is the key; write "
          "\"!GAME = Veltane\"",
          "Error: unknown mode"},
         {"game_equals.dat", 2, FINDING_WARNING, "script-never-applied",
          "stopped reading at line 1", nullptr},
     }},
    {"clean",
     "scripts/sjis_equals.dat",
     2,
     {
         {"sjis_equals.dat", 2, FINDING_ERROR, "script-no-element-text",
          "\"!SJIS=Menu\" has no blank before \"=\" (column 6)", "Error: invalid data"},
         {"sjis_equals.dat", 3, FINDING_WARNING, "script-never-applied",
          "stopped reading at line 2", nullptr},
     }},
    {"clean",
     "scripts/no_equals.dat",
     1,
     {
         {"no_equals.dat", 3, FINDING_WARNING, "script-no-value",
          u8"the full-width \"＝\" at column 6 is no \"=\"", nullptr},
         {"no_equals.dat", 4, FINDING_WARNING, "script-no-value",
          "a tab stands where \" = \" belongs", nullptr},
     }},
    {"clean",
     "scripts/lone_cr.dat",
     2,
     {
         {"lone_cr.dat", 3, FINDING_WARNING, "script-lone-cr",
          "lexmend keeps it and the text after it, \"Load = B\", in the replacement of \"New\", "
          "which it reads as \"A\rLoad = B\". Only a line feed ends a line for lexmend, so it "
          "counts this as line 3; editors that also end a line at a lone carriage return show the "
          "text after it as line 4",
          nullptr},
         {"lone_cr.dat", 3, FINDING_ERROR, "script-overwrite",
          "the replacement \"A\rLoad = B\" is 10 bytes, the text it replaces \"New\" 3 bytes: "
          "lexmend writes it whole with its terminating zero and overwrites 7 bytes of the game's "
          "memory after the text; a carriage return without a line feed (byte 2 of the "
          "replacement)",
          nullptr},
     }},
    // A lone CR wherever it stands: what lexmend reads, and the line editors show.
    {"clean",
     "scripts/lone_cr_value.dat",
     1,
     {
         {"lone_cr_value.dat", 3, FINDING_WARNING, "script-lone-cr",
          u8"lexmend keeps it and the text after it, \"X = Y\", in the replacement of "
          u8"\"はじめから\", which it reads as \"Go\rX = Y\"",
          nullptr},
     }},
    {"clean",
     "scripts/lone_cr_mode.dat",
     2,
     {
         {"lone_cr_mode.dat", 4, FINDING_WARNING, "script-lone-cr",
          "it ends \"!END\" for lexmend, which reads it alone, with no \"=\" after it, and never "
          "reads the text after it, \"!SJIS = Options\". Only a line feed ends a line for "
          "lexmend, so it counts this as line 4; editors that also end a line at a lone carriage "
          "return show the text after it as line 5 and every later line 1 further down",
          nullptr},
         {"lone_cr_mode.dat", 5, FINDING_ERROR, "script-outside-block",
          "a record outside any block", "Error: data outside block in lexmend.dat."},
         {"lone_cr_mode.dat", 6, FINDING_WARNING, "script-never-applied",
          "stopped reading at line 5", nullptr},
     }},
    {"clean",
     "scripts/lone_cr_element.dat",
     2,
     {
         {"lone_cr_element.dat", 2, FINDING_WARNING, "script-lone-cr",
          "lexmend keeps it and the text after it, \"New = Neu\", in the element text of "
          "\"!SJIS\", which it reads as \"Menu\rNew = Neu\"",
          nullptr},
         {"lone_cr_element.dat", 4, FINDING_WARNING, "script-lone-cr",
          "lexmend takes it for a blank, so the \"#\" after it starts no comment and the line is "
          "read as a record with the key \"#\"",
          nullptr},
         {"lone_cr_element.dat", 4, FINDING_ERROR, "script-outside-block",
          "a record outside any block", "Error: data outside block in lexmend.dat."},
         {"lone_cr_element.dat", 4, FINDING_WARNING, "script-no-value",
          "writes an empty text over \"#\"", nullptr},
     }},
    {"clean",
     "scripts/lone_cr_places.dat",
     1,
     {
         {"lone_cr_places.dat", 1, FINDING_WARNING, "script-lone-cr",
          "the line is a comment for lexmend (it begins with \"#\"), so the text after it, \"New "
          "= Neu\", is part of the comment and never read",
          nullptr},
         {"lone_cr_places.dat", 2, FINDING_WARNING, "script-lone-cr",
          "lexmend keeps it in the game name of \"!GAME\", which it reads as \"Veltane\r\". Only "
          "a line feed ends a line for lexmend, so it counts this as line 2; editors that also end "
          "a line at a lone carriage return show what follows as line 4 and every later line 2 "
          "further down",
          nullptr},
         {"lone_cr_places.dat", 4, FINDING_WARNING, "script-lone-cr",
          "it ends \"Load\" for lexmend, which reads it alone, with no \"=\" after it, and never "
          "reads the text after it, \"Save = Neu\". Only a line feed ends a line for lexmend, so "
          "it counts this as line 4; editors that also end a line at a lone carriage return show "
          "the text after it as line 7",
          nullptr},
         {"lone_cr_places.dat", 4, FINDING_WARNING, "script-no-value",
          "writes an empty text over \"Load\"", nullptr},
         {"lone_cr_places.dat", 7, FINDING_WARNING, "script-lone-cr",
          "lexmend keeps it in the replacement of \"Load\", which it reads as \"B\r\"; the file "
          "ends in it. Only a line feed ends a line for lexmend, so it counts this as line 7; "
          "editors that also end a line at a lone carriage return show what follows as line 11; "
          "save the file",
          nullptr},
         {"lone_cr_places.dat", 7, FINDING_WARNING, "script-value-blank",
          "the replacement ends in 1 blank(s)", nullptr},
     }},
    // Other encodings a Japanese editor saves in, each named with its first
    // sign and its conversion; Shift-JIS that resembles them is no finding.
    {"encoding-euc",
     nullptr,
     2,
     {
         {"Start.ini", 2, FINDING_ERROR, "ini-encoding",
          "Start.ini is saved in EUC-JP (its first two-byte character at line 2, column 12): "
          "Start reads it as Shift-JIS, so its Japanese text turns into garbage and its names may "
          "not be found; save it in Shift-JIS (iconv -f EUC-JP-MS -t CP932",
          nullptr},
         {"Start.ini", 3, FINDING_WARNING, "ini-shortcut-rule", "holds the half-width katakana",
          u8"ショートカット名 ： ･"},
     }},
    {"encoding-euc-ascii",
     nullptr,
     0,
     {
         {"Start.ini", 1, FINDING_NOTE, "ini-encoding-ascii",
          "Start.ini is saved in EUC-JP (its first two-byte character at line 1, column 3): Start "
          "reads it as Shift-JIS, but every value it reads is plain ASCII and reads the same",
          nullptr},
     }},
    {"encoding-jis",
     nullptr,
     2,
     {
         {"Start.ini", 2, FINDING_ERROR, "ini-encoding",
          "Start.ini is saved in ISO-2022-JP (\"JIS\") (its first escape sequence at line 2, "
          "column 12): Start reads it as Shift-JIS, so its Japanese text turns into garbage and "
          "its names may not be found; save it in Shift-JIS (iconv -f ISO-2022-JP-3 -t CP932",
          nullptr},
         {"Start.ini", 3, FINDING_WARNING, "ini-shortcut-rule", "holds the control byte 0x1B",
          u8"ショートカット名 ： \x1B$B"},
     }},
    {"encoding-utf7",
     nullptr,
     2,
     {
         {"Start.ini", 2, FINDING_ERROR, "ini-encoding",
          "Start.ini is saved in UTF-7 (its first \"+\" run at line 2, column 12): Start reads "
          "it as Shift-JIS, so its Japanese text turns into garbage",
          nullptr},
         {"Start.ini", 3, FINDING_WARNING, "ini-shortcut-rule", "holds \"+\" at byte 1",
          "+MPQwpzDrML8wzU9TmhNySA"},
     }},
    {"encoding-utf32",
     nullptr,
     2,
     {
         {"Start.ini", 1, FINDING_ERROR, "ini-encoding",
          "saved in UTF-32 (little-endian) with a byte-order mark (the mark at line 1, column 1): "
          "Start reads it as Shift-JIS",
          nullptr},
         {"Start.ini", 0, FINDING_ERROR, "ini-no-section", "section [VeltaneStart Initial] not",
          nullptr},
         {"Start.ini", 0, FINDING_ERROR, "ini-key-empty", "TITLE_NAME is empty", "TITLE_NAME"},
         {"Start.ini", 0, FINDING_ERROR, "ini-key-empty", "EXE_NAME is empty", "EXE_NAME"},
         {"Start.ini", 0, FINDING_ERROR, "ini-key-empty", "MANUAL_NAME is empty", "MANUAL_NAME"},
         {"Start.ini", 0, FINDING_ERROR, "ini-key-empty", "SHORTCUT_NAME is empty",
          "SHORTCUT_NAME"},
         {"Start.ini", 0, FINDING_ERROR, "ini-key-empty", "ICON_NAME is empty", "ICON_NAME"},
     }},
    {"encoding-sjis", nullptr, 0, {}},
    {"clean", "scripts/sjis_kana.dat", 0, {}},
    {"clean",
     "scripts/euc.dat",
     2,
     {
         {"euc.dat", 2, FINDING_ERROR, "script-encoding",
          "euc.dat is saved in EUC-JP (its first two-byte character at line 2, column 9): lexmend "
          "compares its bytes with the game's Shift-JIS texts as they are, so none of its texts "
          "can match; save it in Shift-JIS (iconv -f EUC-JP-MS -t CP932",
          nullptr},
     }},
    {"clean",
     "scripts/jis.dat",
     2,
     {
         {"jis.dat", 2, FINDING_ERROR, "script-encoding",
          "jis.dat is saved in ISO-2022-JP (\"JIS\") (its first escape sequence at line 2, column "
          "9): lexmend compares its bytes with the game's Shift-JIS texts as they are, so none of "
          "its texts can match; save it in Shift-JIS (iconv -f ISO-2022-JP-3 -t CP932",
          nullptr},
     }},
    {"clean",
     "scripts/utf32.dat",
     2,
     {
         {"utf32.dat", 1, FINDING_ERROR, "script-encoding",
          "saved in UTF-32 (little-endian) with a byte-order mark (the mark at line 1, column 1)",
          nullptr},
     }},
    {"clean",
     "scripts/utf32be.dat",
     2,
     {
         {"utf32be.dat", 1, FINDING_ERROR, "script-encoding",
          "saved in UTF-32 (big-endian) without a byte-order mark (zero bytes between its "
          "characters from line 1, column 1): lexmend compares its bytes with the game's "
          "Shift-JIS texts as they are, so none of its texts can match; save it in Shift-JIS "
          "(iconv -f UTF-32BE -t CP932",
          nullptr},
     }},
    {"clean",
     "scripts/utf7.dat",
     2,
     {
         {"utf7.dat", 2, FINDING_ERROR, "script-encoding",
          "utf7.dat is saved in UTF-7 (its first \"+\" run at line 2, column 9): lexmend compares "
          "its bytes with the game's Shift-JIS texts as they are, so none of its texts can match; "
          "save it in Shift-JIS (iconv -f UTF-7 -t CP932",
          nullptr},
     }},
    // A code without a character is U+FFFD in both builds.
    {"clean",
     "scripts/unassigned.dat",
     2,
     {
         {"unassigned.dat", 3, FINDING_WARNING, "script-not-sjis", "byte 0xFF at column 12",
          nullptr},
         {"unassigned.dat", 3, FINDING_ERROR, "script-overwrite",
          u8"the replacement \"A\uFFFDB\uFFFDC\uFFFD\" is 8 bytes", nullptr},
     }},
    {"clean",
     "scripts/open_block.dat",
     1,
     {
         {"open_block.dat", 4, FINDING_WARNING, "script-block-open",
          "a !SJIS line while the block of line 2 has no !END", nullptr},
     }},
};

// Tells whether a finding's path names the expected file, so an expectation such as "Start.ini"
// can stand for a full fixture path under any root. The name must be the whole path or its tail,
// preceded by either slash, so the root may be joined with '/' or '\\'. For example,
// "fix/settings/Start.ini" matches "Start.ini", but "fix/MyStart.ini" does not.
bool ends_with_name(const std::string &path, const std::string &name) {
    // compare returns nonzero on any difference. The size test comes first, so the start index
    // path.size() - name.size() can never wrap below zero.
    if (path.size() < name.size() || path.compare(path.size() - name.size(), name.size(), name))
        return false;
    // The path is exactly the name, so no character stands before it to check.
    if (path.size() == name.size())
        return true;
    // This is the character just before the matched tail. It is what keeps "MyStart.ini" from
    // passing for "Start.ini".
    const char before = path[path.size() - name.size() - 1];
    return before == '/' || before == '\\';
}

// Renders an actual finding in one line as file:line: severity: message {rule id} [shown text]. It
// uses the same layout as the "expected" line built in titlecheck_mismatch, so the two can be read
// column against column. When the finding shows the player nothing, the brackets stay empty.
std::string describe(const Finding &f) {
    // The rule is printed by its id string, the same form the expectations use in their rule
    // field, so the reader can compare the two directly.
    return f.file + ":" + std::to_string(f.line) + ": " + finding_severity_name(f.severity) + ": " +
           f.message + " {" + rule_info(f.rule).id + "} [" + f.shown + "]";
}

} // namespace

// Hands out the case table by reference. The table is a namespace-scope constant, so the reference
// stays valid for the whole run and no case is copied.
const std::vector<FolderCase> &titlecheck_cases() {
    return kCases;
}

// Compares the findings of one run with a case's expectations, pair by pair in order, and returns
// one entry per difference, or an empty string when all agree. Because pairing is by position, one
// finding that is missing or extra in the middle shifts every later pair. The report then lists
// each of them as a mismatch, so the first entry is usually the one that matters.
std::string titlecheck_mismatch(const FolderCase &c, const Findings &all) {
    // The copy is needed because finding_drop_info changes the list it is given, while the
    // caller's findings arrive as a const reference.
    Findings findings = all; // the info findings are what --verbose adds
    finding_drop_info(&findings);
    std::string out;
    // The loop runs to the longer of the two lists so that both shortfalls show up. For example,
    // with 3 expected and 2 found, i = 2 reports one "missing". With 2 expected and 4 found, i = 2
    // and i = 3 report two "unexpected".
    const size_t n = std::max(c.findings.size(), findings.size());
    for (size_t i = 0; i < n; ++i) {
        // The run produced fewer findings than expected. Only the expected message part is given,
        // since no actual finding exists to describe.
        if (i >= findings.size()) {
            out += "missing: " + std::string(c.findings[i].message_part) + "\n";
            continue;
        }
        // From here on, i is within the actual findings, so indexing them is in range.
        const Finding &f = findings[i];
        // The run produced more findings than the case lists, so the whole actual finding is
        // shown.
        if (i >= c.findings.size()) {
            out += "unexpected: " + describe(f) + "\n";
            continue;
        }
        // Both lists have an entry at i; this is the only branch that compares field by field.
        const ExpectedFinding &e = c.findings[i];
        // A null shown part means the player must be shown nothing: the finding's shown text has
        // to be empty. For example, the "ini-not-sjis" expectation in the settings case requires
        // that. A non-null part only has to occur somewhere in the shown text, so an expectation
        // may quote just the start of a longer dialog text.
        const bool shown_ok =
            e.shown_part ? f.shown.find(e.shown_part) != std::string::npos : f.shown.empty();
        if (!ends_with_name(f.file, e.file) || f.line != e.line || f.severity != e.severity ||
            std::string(rule_info(f.rule).id) != e.rule ||
            f.message.find(e.message_part) == std::string::npos || !shown_ok)
            out += "expected " + std::string(e.file) + ":" + std::to_string(e.line) + ": " +
                   finding_severity_name(e.severity) + ": ..." + e.message_part + "... {" + e.rule +
                   "} [" + (e.shown_part ? e.shown_part : "") + "]\n     got " + describe(f) + "\n";
    }
    // Each difference adds one line, or two when a pair disagrees. Callers can therefore test for
    // emptiness and print the text as it stands.
    return out;
}

// Runs one case against the fixtures under root and returns titlecheck_mismatch's text. If the
// folder cannot be checked at all, it returns a message naming the folder instead, which is never
// empty, so a failed run is never taken for a pass.
std::string titlecheck_run_case(const FolderCase &c, const std::string &root, char separator) {
    CheckOptions options;
    // The separator only joins the root to the case's folder. It lets the same cases run with '/'
    // or '\\' paths, and ends_with_name accepts either.
    options.folder = root + separator + c.folder;
    // The script path is joined to the root the same way. Any slashes inside the case's own script
    // path, such as "scripts/utf8.dat", stay as written. Several cases reuse the "clean" folder,
    // whose own case expects no findings, so in those cases the expected findings all name the
    // script.
    if (c.script)
        options.script = root + separator + c.script;
    Findings findings;
    // titlecheck_run reports through its return value whether the folder could be read. When it
    // cannot, the findings are not compared at all.
    if (!titlecheck_run(options, &findings))
        return "the folder cannot be read: " + options.folder;
    // The findings are passed unfiltered. Dropping info findings happens inside
    // titlecheck_mismatch, on its own copy.
    return titlecheck_mismatch(c, findings);
}
