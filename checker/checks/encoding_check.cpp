/*
 * Turns the encoding that encoding_guess finds in a file's bytes into findings for Start's
 * settings file and lexmend's script. encoding_check_settings sorts the guess three ways.
 * Shift-JIS gives nothing. A UTF-8 or UTF-16 mark gives a conversion note, then one finding for
 * each character that does not survive the trip to code page 932. Any other encoding gives the
 * kIniGarbage finding, or the kIniAscii one when values_ascii holds. add_encoding builds every
 * encoding message the same way, and encoding_is_garbage repeats the settings switch's split for
 * callers that need no findings.
 */
#include "checker/checks/encoding_check.h"

#include "checker/checks/file_read.h"
#include "checker/host/host.h"
#include "checker/profile/profile.h"
#include "checker/text/column.h"

#include <cstdio>
#include <map>

namespace {

// These pieces are joined by add_encoding as name, kSavedIn, encoding name, first_sign,
// consequence and how_to_fix. Each consequence ends with an open parenthesis that kGuideTail
// closes.
const char kSavedIn[] = " is saved in ";
const char kIniGarbage[] = ": Start reads it as Shift-JIS, so its Japanese text turns into "
                           "garbage and its names may not be found; save it in Shift-JIS (";
const char kIniAscii[] = ": Start reads it as Shift-JIS, but every value it reads is plain ASCII "
                         "and reads the same; only text it never reads turns into garbage. Save "
                         "it in Shift-JIS before a value holds Japanese text (";
const char kIniConverted[] = ": Start converts it to Shift-JIS, and a character that "
                             "Shift-JIS lacks is changed or becomes \"?\"; Shift-JIS is safer (";
const char kScriptWrong[] = ": lexmend compares its bytes with the game's Shift-JIS texts "
                            "as they are, so none of its texts can match; save it in Shift-JIS (";
const char kGuideTail[] = ", or the editor's \"Shift-JIS\" / \"CP932\" encoding when saving)";
// More would drown the rest; the count of the others follows.
constexpr size_t kCharacterFindings = 20;

typedef TextPosition Position;

// Line and column of a byte offset; the column in characters.
Position position_of(const std::vector<uint8_t> &bytes, size_t offset, TextEncoding encoding) {
    return column_position(bytes, offset, encoding);
}

std::string where(const Position &p) {
    return "line " + std::to_string(p.line) + ", column " + std::to_string(p.column);
}

// iconv keeps a UTF-8 mark, which CP932 cannot hold: it has to go first.
std::string how_to_fix(TextEncoding encoding, const std::string &file) {
    // For a UTF-8 file with a mark named Start.ini, this gives "tail -c +4 Start.ini | iconv -f …
    // -t CP932". Reading from the fourth byte drops the three mark bytes before iconv sees them.
    const std::string iconv =
        std::string("iconv -f ") + encoding_iconv_name(encoding) + " -t CP932";
    if (encoding == ENCODING_UTF8_MARK)
        return "tail -c +4 " + file + " | " + iconv + kGuideTail;
    return iconv + kGuideTail;
}

// guess.sign is the byte offset where the encoding first shows, and the wording names the kind of
// evidence each encoding leaves there.
std::string first_sign(const std::vector<uint8_t> &bytes, const EncodingGuess &guess) {
    const Position p = position_of(bytes, guess.sign, guess.encoding);
    switch (guess.encoding) {
    case ENCODING_UTF8:
        return " (first seen at " + where(p) + ")";
    case ENCODING_UTF16LE:
    case ENCODING_UTF16BE:
    case ENCODING_UTF32LE:
    case ENCODING_UTF32BE:
        return " (zero bytes between its characters from " + where(p) + ")";
    case ENCODING_EUC_JP:
        return " (its first two-byte character at " + where(p) + ")";
    case ENCODING_ISO2022JP:
        return " (its first escape sequence at " + where(p) + ")";
    case ENCODING_UTF7:
        return " (its first \"+\" run at " + where(p) + ")";
    // The default text names the file's start and does not use p; the marked encodings reach it.
    default:
        return " (the mark at line 1, column 1)";
    }
}

std::string code_name(uint32_t code) {
    char text[16];
    // %04X pads to at least four digits, so 0xE9 gives "U+00E9" and 0x1F600 gives "U+1F600"; 16
    // chars hold "U+", up to eight digits and the terminator.
    snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
    return text;
}

// What the profile API makes of one character of a converted file: its code
// page 932 bytes, "?" for each unit it cannot hold.
std::string converted(uint32_t code) {
    uint16_t units[2];
    size_t n = 1;
    // A code above 0xFFFF becomes a surrogate pair. For U+1F600, 0x1F600 - 0x10000 = 0xF600 gives
    // 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
    if (code >= 0x10000) {
        units[0] = static_cast<uint16_t>(0xD800 + ((code - 0x10000) >> 10));
        units[1] = static_cast<uint16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        n = 2;
    } else {
        units[0] = static_cast<uint16_t>(code);
    }
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        char sjis[2];
        const size_t bytes = profile_wide_to_sjis(units[i], sjis);
        out += bytes ? std::string(sjis, bytes) : "?";
    }
    return out;
}

void lost_characters(const std::vector<uint8_t> &bytes, TextEncoding encoding,
                     const std::string &label, Findings *findings) {
    // The cache converts each distinct code point once, however often it occurs.
    std::map<uint32_t, std::string> gets; // what Start gets, "" when the character stays
    size_t count = 0;
    for (const DecodedCharacter &c : encoding_decode(bytes, encoding)) {
        // Codes below 0x80 are never checked or counted.
        if (c.code < 0x80)
            continue;
        auto known = gets.find(c.code);
        if (known == gets.end()) {
            const std::string original = encoding_utf8_of(c.code);
            // The converted bytes are read back as UTF-8 and compared with the character's own
            // UTF-8; equal means Start gets the same character, stored as "".
            const std::string back = host_to_utf8(converted(c.code));
            known = gets.emplace(c.code, back == original ? std::string() : back).first;
        }
        if (known->second.empty())
            continue;
        // count counts occurrences and keeps rising past the limit, so 25 lost occurrences give 20
        // findings with positions and one summary of "5 more".
        if (++count > kCharacterFindings)
            continue;
        const Position p = position_of(bytes, c.offset, encoding);
        finding_add_at(findings, RULE_INI_CHARACTER_LOST, label, p.line, p.column,
                       "the character \"" + encoding_utf8_of(c.code) + "\" (" + code_name(c.code) +
                           ") is not in Shift-JIS: Start gets \"" + known->second + "\" instead");
    }
    // The summary goes through finding_add with 0 rather than a line and column, since it stands
    // for many places.
    if (count > kCharacterFindings)
        finding_add(findings, RULE_INI_CHARACTER_LOST, label, 0,
                    std::to_string(count - kCharacterFindings) +
                        " more characters are not in Shift-JIS and are changed or lost");
}

void add_encoding(Rule rule, const std::vector<uint8_t> &bytes, const EncodingGuess &guess,
                  const std::string &label, const char *consequence, Findings *findings) {
    // The finding is placed where the encoding first shows, the same place first_sign names in the
    // text.
    const Position p = position_of(bytes, guess.sign, guess.encoding);
    finding_add_at(findings, rule, label, p.line, p.column,
                   checks_file_name(label) + kSavedIn + encoding_name(guess.encoding) +
                       first_sign(bytes, guess) + consequence +
                       how_to_fix(guess.encoding, checks_file_name(label)));
}

} // namespace

TextEncoding encoding_check_settings(const std::vector<uint8_t> &bytes, const std::string &label,
                                     Findings *findings, bool values_ascii) {
    // Only Shift-JIS is read unchanged; the three marked encodings are converted, and every other
    // guess is read as Shift-JIS.
    const EncodingGuess guess = encoding_guess(bytes);
    switch (guess.encoding) {
    case ENCODING_SHIFT_JIS:
        break;
    // Marked files get the conversion note and then the per-character findings.
    case ENCODING_UTF8_MARK:
    case ENCODING_UTF16LE_MARK:
    case ENCODING_UTF16BE_MARK:
        add_encoding(RULE_INI_CONVERTED, bytes, guess, label, kIniConverted, findings);
        lost_characters(bytes, guess.encoding, label, findings);
        break;
    // values_ascii only softens the finding from kIniGarbage to kIniAscii; the rule differs too.
    default:
        if (values_ascii)
            add_encoding(RULE_INI_ENCODING_ASCII, bytes, guess, label, kIniAscii, findings);
        else
            add_encoding(RULE_INI_ENCODING, bytes, guess, label, kIniGarbage, findings);
    }
    // The guess is returned in every case, Shift-JIS included, so callers can pass it to
    // encoding_is_garbage.
    return guess.encoding;
}

TextEncoding encoding_check_script(const std::vector<uint8_t> &bytes, const std::string &label,
                                   Findings *findings) {
    // The script gets no conversion case: a marked file is an error like any other non-Shift-JIS
    // one, and no character findings follow.
    const EncodingGuess guess = encoding_guess(bytes);
    if (guess.encoding != ENCODING_SHIFT_JIS)
        add_encoding(RULE_SCRIPT_ENCODING, bytes, guess, label, kScriptWrong, findings);
    return guess.encoding;
}

// False for exactly the four encodings encoding_check_settings gives no garbage finding for.
bool encoding_is_garbage(TextEncoding encoding) {
    switch (encoding) {
    case ENCODING_SHIFT_JIS:
    case ENCODING_UTF8_MARK:
    case ENCODING_UTF16LE_MARK:
    case ENCODING_UTF16BE_MARK:
        return false;
    default:
        return true;
    }
}
