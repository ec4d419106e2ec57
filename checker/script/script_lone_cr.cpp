/*
 * Finds each carriage return that no line feed follows and explains it twice: what lexmend's line
 * reader makes of it, traced through the reader's own scan of key, blanks, "=" and value, and
 * which line an editor that also breaks at a lone CR would show the following text on. The lines
 * come one by one to the callback given to script_each_line. The count of lone CRs on earlier
 * lines is carried across calls, so the editor's line number keeps growing. Each finding is placed
 * at the line's number and at the CR's column counted in Shift-JIS characters.
 */
#include "checker/script/script_lone_cr.h"

#include "checker/host/host.h"
#include "checker/text/column.h"

#include <algorithm>

namespace {

// A CR is one of these blanks, so in most cases below it simply separates parts of the line.
bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Returns line.size() when only blanks remain; callers test for that.
size_t skip_blanks(const std::string &line, size_t at) {
    while (at < line.size() && is_blank(line[at]))
        ++at;
    return at;
}

// A text as lexmend holds it, quoted for a message (a CR is escaped there).
std::string quoted(const std::string &sjis) {
    return "\"" + host_to_utf8(sjis) + "\"";
}

// What the text after "=" is to lexmend on a line with this key.
const char *text_kind(const std::string &key) {
    // The compare of five characters matches any key that begins with "!SJIS" and is false for a
    // shorter key.
    if (key.compare(0, 5, "!SJIS") == 0)
        return "element text";
    if (key == "!GAME")
        return "game name";
    // key is never empty here, because the caller only gets this far after finding a non-blank.
    return key[0] == '!' ? "mode line's text" : "replacement";
}

// What lexmend's line reader makes of the carriage return at line[cr]: the
// same scan as the reader's, "key = value", a line beginning with "#" a
// comment.
std::string what_lexmend_makes(const std::string &line, size_t cr) {
    const std::string rest = line.substr(cr + 1);
    const std::string after = "the text after it, " + quoted(rest);
    // line is never empty, since it holds the CR at cr. This tests the raw first byte before any
    // blanks are skipped, so a "#" starts a comment only in column one.
    if (line[0] == '#')
        return rest.empty() ? "it ends a comment line, which lexmend never reads"
                            : "the line is a comment for lexmend (it begins with \"#\"), so " +
                                  after + ", is part of the comment and never read";
    const size_t key_start = skip_blanks(line, 0);
    if (key_start == line.size())
        return "the line holds only blanks for lexmend, which passes it over";
    // The key ends at the first blank, and that blank may be the CR itself.
    size_t key_end = key_start;
    while (key_end < line.size() && !is_blank(line[key_end]))
        ++key_end;
    const std::string key = line.substr(key_start, key_end - key_start);
    // Only a "#" in the first column starts a comment.
    if (cr < key_start && key[0] == '#')
        return "lexmend takes it for a blank, so the \"#\" after it starts no comment and the "
               "line is read as a record with the key " +
               quoted(key);
    // A CR among the leading blanks only moves where the key starts.
    if (cr < key_start)
        return "lexmend takes it for a blank before the line's first text";
    const size_t equals = skip_blanks(line, key_end);
    const bool has_equals = equals < line.size() && line[equals] == '=';
    // Without an "=" the value start is the line's end, so no CR can fall in a value. With one,
    // "KEY = A\rB" gives key_end 3, equals 4 and value_start 6, so the CR at 7 lies in the value
    // "A\rB".
    const size_t value_start = has_equals ? skip_blanks(line, equals + 1) : line.size();
    if (cr >= value_start) {
        const std::string value = line.substr(value_start);
        return "lexmend keeps it" + (rest.empty() ? std::string() : " and " + after + ",") +
               " in the " + text_kind(key) + " of " + quoted(key) + ", which it reads as " +
               quoted(value);
    }
    // From here on the CR lies between the key's end and the value's start.
    if (has_equals)
        return "lexmend takes it for a blank around \"=\", so the line reads as " + quoted(key) +
               " = " + quoted(line.substr(value_start));
    if (rest.empty())
        return "lexmend takes it for a blank after " + quoted(key);
    // The CR is the blank right after the key, and text follows it.
    if (cr == key_end)
        return "it ends " + quoted(key) +
               " for lexmend, which reads it alone, with no \"=\" "
               "after it, and never reads " +
               after;
    return "lexmend reads " + quoted(key) + " alone and never reads " + after;
}

} // namespace

std::vector<ScriptByteFinding> script_lone_cr_findings(const std::vector<uint8_t> &bytes) {
    std::vector<ScriptByteFinding> out;
    int earlier = 0; // lone carriage returns on the lines before
    script_each_line(bytes, [&](const ScriptLine &l) {
        const int number = l.number;
        const std::string &line = l.text;
        int here = 0;
        for (size_t cr = line.find('\r'); cr != std::string::npos; cr = line.find('\r', cr + 1)) {
            ++here;
            const std::string rest = line.substr(cr + 1);
            const int editor_line = number + earlier + here;
            std::string message =
                "a carriage return without a line feed: " + what_lexmend_makes(line, cr);
            // When no line feed ends the line and the CR is its last byte, the file ends in it.
            if (rest.empty() && !l.ended)
                message += "; the file ends in it";
            message += ". Only a line feed ends a line for lexmend, so it counts this as line " +
                       std::to_string(number) +
                       "; editors that also end a line at a lone "
                       "carriage return show " +
                       (rest.empty() ? std::string("what follows") : "the text after it") +
                       " as line " + std::to_string(editor_line);
            // Later lines exist only when a line feed ends this one. They are shifted by every
            // lone CR so far.
            if (l.ended)
                message += " and every later line " + std::to_string(earlier + here) +
                           " further down than lexmend and these findings count it";
            message += "; save the file with CR LF or LF line ends";
            out.push_back({number, column_in_sjis(line, cr), RULE_SCRIPT_LONE_CR, message, ""});
        }
        // Carried to the next line, so its editor numbers include this line's CRs.
        earlier += here;
    });
    return out;
}
