/*
 * Reports what the script's line reader does with bytes that are not plain text, and maps file
 * offsets to line numbers. script_byte_findings walks the lines before the first Ctrl-Z through
 * script_each_line, checking each for a NUL, a length past one piece and bytes that are not
 * Shift-JIS. It then looks past that Ctrl-Z for anything that would be lost. script_line_feeds
 * builds the sorted offsets that script_line_at searches, so both must be given the same bytes.
 */
#include "checker/script/script_bytes.h"

#include "checker/host/host.h"
#include "checker/text/column.h"
#include "checker/text/sjis.h"
#include "patcher/script.h"

#include <algorithm>

namespace {

constexpr uint8_t kEndOfFile = 0x1A;
// Each piece is one byte short of the reader's line buffer.
constexpr size_t kPiece = SCRIPT_LINE_SIZE - 1;

bool is_blank(uint8_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// How a long line comes out of the reader: one line per piece.
std::string pieces_of(const std::string &line) {
    std::string out;
    // With pieces of 239 bytes, a 500-byte line gives pieces at 0, 239 and 478, of 239, 239 and 22
    // bytes.
    for (size_t at = 0; at < line.size(); at += kPiece) {
        if (!out.empty())
            out += " | ";
        out += "\"" + host_to_utf8(line.substr(at, kPiece)) + "\"";
    }
    return out;
}

} // namespace

std::vector<size_t> script_line_feeds(const std::vector<uint8_t> &bytes) {
    std::vector<size_t> feeds;
    // Counting first lets the vector be filled without growing.
    feeds.reserve(static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')));
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n')
            feeds.push_back(i);
    return feeds;
}

int script_line_at(const std::vector<size_t> &line_feeds, long offset) {
    // The line feeds before the last byte read; that byte may be the line's own.
    const size_t last = offset > 0 ? static_cast<size_t>(offset) - 1 : 0;
    return 1 + static_cast<int>(std::lower_bound(line_feeds.begin(), line_feeds.end(), last) -
                                line_feeds.begin());
}

std::vector<ScriptByteFinding> script_byte_findings(const std::vector<uint8_t> &bytes,
                                                    const std::vector<size_t> &line_feeds) {
    std::vector<ScriptByteFinding> out;
    const size_t stop = script_each_line(bytes, [&](const ScriptLine &l) {
        const int number = l.number;
        const std::string &line = l.text;
        const size_t nul = line.find('\0');
        if (nul != std::string::npos)
            out.push_back({number, column_in_sjis(line, nul), RULE_SCRIPT_NUL,
                           "a NUL byte at column " + std::to_string(column_in_sjis(line, nul)) +
                               " ends this line's text; the rest of its 239-byte piece is "
                               "ignored",
                           ""});
        // A line of exactly one piece is read whole; its newline then comes
        // back as an empty line, which changes nothing.
        if (line.size() > kPiece)
            out.push_back({number, column_in_sjis(line, kPiece), RULE_SCRIPT_LONG_LINE,
                           "the line is " + std::to_string(line.size()) +
                               " bytes long; lexmend reads lines in pieces of 239 bytes, each "
                               "a line of its own, so it reads " +
                               pieces_of(line),
                           ""});
        // With no NUL, npos keeps the whole line; otherwise bytes after the NUL are not checked as
        // Shift-JIS.
        const std::string text = line.substr(0, nul);
        const size_t bad = sjis_first_invalid(text);
        if (bad != std::string::npos)
            out.push_back({number, column_in_sjis(text, bad), RULE_SCRIPT_NOT_SJIS,
                           "not valid Shift-JIS (" + sjis_describe_invalid(text, bad) +
                               "); lexmend compares and writes the bytes as they are",
                           ""});
    });
    if (stop < bytes.size()) {
        // Blanks and further Ctrl-Z bytes after the stop lose nothing, so only other bytes give a
        // finding.
        const bool more = std::any_of(bytes.begin() + stop + 1, bytes.end(),
                                      [](uint8_t c) { return !is_blank(c) && c != kEndOfFile; });
        if (more)
            out.push_back({script_line_at(line_feeds, static_cast<long>(stop) + 1), 0,
                           RULE_SCRIPT_CTRL_Z,
                           "a Ctrl-Z byte (0x1A) ends the reading here: everything after it is "
                           "never applied",
                           ""});
    }
    return out;
}
