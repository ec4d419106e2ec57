/*
 * Builds the table of profile-reading cases: each entry holds a name, the file's bytes, a section,
 * a key, a default, a buffer size, the exact bytes expected in the buffer and the count expected
 * back. build makes the table on the first call of profile_cases, and a function-local static
 * keeps it. Helper functions make the larger files: settings_file covers the name, quoting and
 * default rules, lengths_file covers cuts at a 260-byte buffer, and utf16le makes a file with a
 * UTF-16 byte-order mark. profile_all_pairs_file stands apart: one section pairing every lead byte
 * with every nonzero trail byte.
 */
#include "tests/native/checker/profile_cases.h"

// sizeof minus one keeps embedded zeros and drops only the literal's own terminator. It therefore
// works on array literals only; on a pointer it would give the pointer's size.
#define BYTES(lit) std::string(lit, sizeof(lit) - 1)

namespace {

const char *const S = "VeltaneStart Initial";

// タイトル in Shift-JIS.
const std::string kTitle = "\x83\x5E\x83\x43\x83\x67\x83\x8B";

// One line per rule under test. The cases below each read one of these: the duplicate title_name
// in another case, the lowercase copy of the section, NOEQ without '=' before NOEQ with it, and
// the last line with no newline.
std::string settings_file() {
    return "; settings\r\n"
           "K0=before\r\n"
           "[VeltaneStart Initial]\r\n"
           "  TITLE_NAME  =  " +
           kTitle +
           "  \r\n"
           "title_name=second\r\n"
           ";EXE_NAME=commented.exe\r\n"
           "#ICON_NAME=hash.ico\r\n"
           "SHORTCUT_NAME=\"  quoted  \"\r\n"
           "MANUAL_NAME='single'\r\n"
           "Q_MIXED=\"mixed'\r\n"
           "Q_ONE=\"\r\n"
           "Q_EMPTY=\"\"\r\n"
           "NOEQ\r\n"
           "NOEQ=later\r\n"
           "EMPTY=\r\n"
           "EQ=a=b\r\n"
           "\t TAB \t=\t v \t\r\n"
           "[veltanestart initial]\r\n"
           "EXE_NAME=second-section.exe\r\n"
           "[ Other ]\r\n"
           "last=no-newline";
}

// Lengths around a 260-byte buffer: A is 259 bytes, B is 260 and C is 300. J is 150 double-byte
// pairs (300 bytes). K is 'a' plus 129 pairs (259 bytes), so K's last pair ends exactly at byte
// 258.
std::string lengths_file() {
    std::string f = "[S]\r\nA=" + std::string(259, 'x') + "\r\nB=" + std::string(260, 'y') +
                    "\r\nC=" + std::string(300, 'z') + "\r\nJ=";
    for (int i = 0; i < 150; i++) {
        f += "\x93\xFA"; // 日
    }
    f += "\r\nK=a";
    for (int i = 0; i < 129; i++) {
        f += "\x93\xFA";
    }
    return f + "\r\nQ=\"quoted\"\r\n";
}

std::string utf16le(const char16_t *s) {
    // Writes the byte-order mark FF FE, then each UTF-16 unit low byte first. It stops at the
    // first zero unit, so no terminator is written.
    std::string out = "\xFF\xFE";
    for (; *s; s++) {
        out.push_back(static_cast<char>(*s & 0xFF));
        out.push_back(static_cast<char>(*s >> 8));
    }
    return out;
}

std::string repeat(const std::string &s, int n) {
    std::string out;
    for (int i = 0; i < n; i++) {
        out += s;
    }
    return out;
}

std::vector<ProfileCase> build() {
    const std::string set = settings_file();
    const std::string len = lengths_file();
    const std::string utf8 =
        BYTES("\xEF\xBB\xBF[VeltaneStart Initial]\r\n"
              "TITLE_NAME=\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"      // 日本語
              "\xE3\x82\xBF\xE3\x82\xA4\xE3\x83\x88\xE3\x83\xAB\r\n" // タイトル
              "EXE_NAME=\xF0\x9F\x98\x80.exe\r\n"                    // one emoji
              "LATIN=Caf\xC3\xA9\r\n"
              "BAD=\xC0\xAF|\xED\xA0\x80|\xE6\x97");
    // The Shift-JIS bytes that both Unicode files are expected to decode to: three pairs, then
    // kTitle's four, 14 bytes in all, which is the return the encoding cases expect.
    const std::string sjis_jp_title = "\x93\xFA\x96\x7B\x8C\xEA" + kTitle;
    const std::string utf16 = utf16le(u"[VeltaneStart Initial]\r\nTITLE_NAME=日本語タイトル\r\n");
    const std::string odd = BYTES("[S]\r\n"
                                  "D=\x93\nE=e\r\n"
                                  "I=\x85\x40\r\n"
                                  "J=\x80\xA0\xFD\xFE\xFF\r\n"
                                  "R=\xED\x40\x87\x90\r\n"
                                  "\x85\x40=dot\r\n"
                                  "FW\x81\x40=fsp\r\n"
                                  "\x82\x60=fullA\r\n"
                                  "T=end\x93");
    // BYTES keeps the zeros inside V's value and inside the key A\0B, and puts VT, FF and 0x1A
    // around W.
    const std::string blanks = BYTES("[S]\r\nV=x \0y\r\n\v\fW\x1A=w\x1A\r\nA\0B=ab\r\n");
    // Lines end at an LF or at a lone CR, and the section line [T] ends at a CR.
    const std::string eols = "[S]\nA=lf\rB=cr\n[T]\rC=c";
    // The first key has an empty name; the case that uses this file expects the default for the
    // key list.
    const std::string nameless = "[E]\r\n=first\r\nz=2\r\n";

    // Name lists count each name and its zero but not the list's closing zero. The twelve key
    // names give 11+11+11+14+12+8+6+8+5+6+3+4 = 99, and the three sections give 21+21+6 = 48. In
    // J's cut, 129 pairs fill bytes 0-257; the 130th pair would straddle the end, so byte 258 is
    // expected unchanged as 0xCC and byte 259 holds the zero. A quoted value needs two bytes more
    // than its length: Q returns "quoted" at size 8 but only "quote" at size 7.
    return {
        // Settings as Start reads them.
        {"value trimmed, Shift-JIS kept", set, S, "TITLE_NAME", "NoTitle", 260, kTitle + '\0', 8},
        {"duplicate key: first wins, key case ignored", set, S, "title_name", "", 260,
         kTitle + '\0', 8},
        {"section case ignored", set, "VELTANESTART INITIAL", "TITLE_NAME", "", 260, kTitle + '\0',
         8},
        {"blanks around the asked names ignored", set, " VeltaneStart Initial ", " TITLE_NAME ", "",
         260, kTitle + '\0', 8},
        {"duplicate section not merged", set, S, "EXE_NAME", "none", 260, BYTES("none\0"), 4},
        {"';' line is found as a key", set, S, ";EXE_NAME", "", 260, BYTES("commented.exe\0"), 13},
        {"'#' line is a plain key", set, S, "#ICON_NAME", "", 260, BYTES("hash.ico\0"), 8},
        {"missing key gives the default", set, S, "ICON_NAME", "", 260, BYTES("\0"), 0},
        {"double quotes removed, inner blanks kept", set, S, "SHORTCUT_NAME", "", 260,
         BYTES("  quoted  \0"), 10},
        {"single quotes removed", set, S, "MANUAL_NAME", "", 260, BYTES("single\0"), 6},
        {"unlike quotes kept", set, S, "Q_MIXED", "", 260, BYTES("\"mixed'\0"), 7},
        {"a lone quote kept", set, S, "Q_ONE", "", 260, BYTES("\"\0"), 1},
        {"two quotes give empty", set, S, "Q_EMPTY", "d", 260, BYTES("\0"), 0},
        {"key without '=' gives the default and hides a later one", set, S, "NOEQ", "d", 260,
         BYTES("d\0"), 1},
        {"empty value is no default", set, S, "EMPTY", "d", 260, BYTES("\0"), 0},
        {"value holding '='", set, S, "EQ", "", 260, BYTES("a=b\0"), 3},
        {"tabs around name and value", set, S, "TAB", "", 260, BYTES("v\0"), 1},
        {"lines before the first section: section \"\"", set, "", "K0", "", 260, BYTES("before\0"),
         6},
        {"blanks inside brackets; missing final newline", set, "Other", "last", "", 260,
         BYTES("no-newline\0"), 10},
        {"missing section gives the default", set, "Nope", "TITLE_NAME", "NoTitle", 260,
         BYTES("NoTitle\0"), 7},
        {"key names: comments and keys without '=' left out", set, S, nullptr, "", 260,
         BYTES("TITLE_NAME\0title_name\0#ICON_NAME\0SHORTCUT_NAME\0MANUAL_NAME\0Q_MIXED\0"
               "Q_ONE\0Q_EMPTY\0NOEQ\0EMPTY\0EQ\0TAB\0\0"),
         99},
        {"key names cut", set, S, nullptr, "", 8, BYTES("TITLE_\0"), 6},
        {"key names of a missing section give the default", set, "Nope", nullptr, "d", 260,
         BYTES("d\0"), 1},
        {"key names: a nameless first key gives the default", nameless, "E", nullptr, "d", 260,
         BYTES("d\0"), 1},
        {"section names", set, nullptr, nullptr, "", 260,
         BYTES("VeltaneStart Initial\0veltanestart initial\0Other\0\0"), 48},
        {"section names cut", set, nullptr, nullptr, "", 10, BYTES("VeltaneS\0"), 8},
        {"section names cut in a double-byte name", BYTES("[S]\r\n[\x93\xFA\x96\x7B]\r\n"), nullptr,
         nullptr, "", 6, BYTES("S\0\x93\xFA\xCC\0"), 5},

        // Line ends.
        {"LF and a lone CR end lines", eols, "S", "B", "", 260, BYTES("cr\0"), 2},
        {"CR ends a section line", eols, "T", "C", "", 260, BYTES("c\0"), 1},

        // Encodings.
        {"UTF-8 byte-order mark: value comes back in Shift-JIS", utf8, S, "TITLE_NAME", "", 260,
         sjis_jp_title + '\0', 14},
        {"UTF-8: a character outside code page 932 becomes '?' per UTF-16 unit", utf8, S,
         "EXE_NAME", "", 260, BYTES("??.exe\0"), 6},
        {"UTF-8: best fit of a letter with an accent", utf8, S, "LATIN", "", 260, BYTES("Cafe\0"),
         4},
        {"UTF-8: ill-formed sequences become '?'", utf8, S, "BAD", "", 260, BYTES("??|??|?\0"), 7},
        {"UTF-16 LE byte-order mark", utf16, S, "TITLE_NAME", "", 260, sjis_jp_title + '\0', 14},
        {"a lead byte takes the newline with it", odd, "S", "D", "", 260,
         BYTES("\x81\x45"
               "E=e\0"),
         5},
        {"unmapped pair reads as the middle dot", odd, "S", "I", "", 260, BYTES("\x81\x45\0"), 2},
        {"single bytes without a character kept", odd, "S", "J", "", 260,
         BYTES("\x80\xA0\xFD\xFE\xFF\0"), 5},
        {"duplicate characters come back as the preferred pair", odd, "S", "R", "", 260,
         BYTES("\xFA\x5C\x81\xE0\0"), 4},
        {"unmapped pairs in file and key compare equal", odd, "S", "\x86\x40", "", 260,
         BYTES("dot\0"), 3},
        {"lead byte at the end of the file", odd, "S", "T", "", 260, BYTES("end\x81\x45\0"), 5},
        {"ideographic space is no blank", odd, "S", "FW", "d", 260, BYTES("d\0"), 1},
        {"full-width letters keep their case", odd, "S", "\x82\x81", "d", 260, BYTES("d\0"), 1},
        {"a zero byte ends the value", blanks, "S", "V", "", 260, BYTES("x \0"), 2},
        {"a zero byte ends the key", blanks, "S", "A", "", 260, BYTES("ab\0"), 2},
        {"VT, FF and 0x1A are blanks", blanks, "S", "W", "", 260, BYTES("w\0"), 1},

        // Lengths into Start's 260-byte buffer.
        {"259 bytes fit", len, "S", "A", "", 260, std::string(259, 'x') + '\0', 259},
        {"260 bytes cut to 259", len, "S", "B", "", 260, std::string(259, 'y') + '\0', 259},
        {"300 bytes cut to 259", len, "S", "C", "", 260, std::string(259, 'z') + '\0', 259},
        {"300 bytes of double-byte text: the split character's byte is left alone", len, "S", "J",
         "", 260, repeat("\x93\xFA", 129) + "\xCC" + '\0', 259},
        {"259 bytes ending in a double-byte character fit", len, "S", "K", "", 260,
         "a" + repeat("\x93\xFA", 129) + '\0', 259},
        {"quoted value cut by its closing quote loses one more", len, "S", "Q", "", 7,
         BYTES("quote\0"), 5},
        {"quoted value that just fits", len, "S", "Q", "", 8, BYTES("quoted\0"), 6},
        {"size 2", set, S, "EQ", "", 2, BYTES("a\0"), 1},
        {"size 1", set, S, "EQ", "", 1, BYTES("\0"), 0},
        {"size 0 writes nothing", set, S, "EQ", "", 0, "", 0},

        // Defaults.
        {"default loses trailing spaces only", "", "S", "k", "  dd  ", 260, BYTES("  dd\0"), 4},
        {"default of spaces keeps one", "", "S", "k", "   ", 260, BYTES(" \0"), 1},
        {"default loses its quotes", "", "S", "k", "\"abcd\"", 5, BYTES("abc\0"), 3},
        {"default ending in a lead byte", "", "S", "k", "ab\x93", 260, BYTES("ab\0"), 2},
        {"null default", "", "S", "k", nullptr, 260, BYTES("\0"), 0},
        {"empty file has no sections", "", nullptr, nullptr, "d", 260, BYTES("\0"), 0},
    };
}

} // namespace

const std::vector<ProfileCase> &profile_cases() {
    static const std::vector<ProfileCase> cases = build();
    return cases;
}

// Sixty lines, one per lead byte: 31 from 0x81 to 0x9F and 29 from 0xE0 to 0xFC. Each key is 'k'
// plus the lead byte in upper-case hex, as in k81 or kE0.
std::string profile_all_pairs_file() {
    std::string f = "[S]\r\n";
    for (int lead = 0x81; lead <= 0xFC; lead++) {
        // Past 0x9F the loop goes straight to 0xE0, so 0xA0 to 0xDF, which are not Shift-JIS lead
        // bytes, never become keys.
        if (lead == 0xA0) {
            lead = 0xE0;
        }
        static const char hex[] = "0123456789ABCDEF";
        f += "k";
        f += hex[lead >> 4];
        f += hex[lead & 15];
        f += "=";
        // Trail bytes run from 1 to 255, giving 255 pairs or 510 value bytes per line. Zero is
        // left out so that no zero cuts the value, while 0x0A and 0x0D still sit inside pairs.
        for (int trail = 1; trail < 256; trail++) {
            f += static_cast<char>(lead);
            f += static_cast<char>(trail);
        }
        f += "\r\n";
    }
    return f;
}
