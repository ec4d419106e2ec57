/*
 * Reads a script's bytes through the host's stream with the script reader, and turns its records
 * into blocks: a line starting "!SJIS" opens a block, any other line starting "!" closes the
 * current one, and lines in between become that block's records. Each record keeps the stream
 * position after it, its line and its key and value columns. The first "!GAME" line with a value
 * gives the game. live_script_block_at finds blocks by that position.
 */
#include "checker/live/live_script.h"

#include "checker/host/host.h"
#include "checker/script/script_bytes.h"
#include "checker/text/column.h"
#include "patcher/script.h"

#include <algorithm>
#include <cstring>

namespace {

// The 1-based columns, in characters, of the key and the value of a line as
// the reader splits it (key up to a blank; blanks, "=", blanks; the value).
void columns(const std::vector<uint8_t> &bytes, const std::vector<size_t> &line_feeds, int line,
             LiveRecord *record) {
    const size_t start = line == 1 ? 0 : line_feeds[line - 2] + 1;
    const size_t end =
        static_cast<size_t>(line) <= line_feeds.size() ? line_feeds[line - 1] : bytes.size();
    const std::string text(bytes.begin() + start, bytes.begin() + end);
    auto blank = [&](size_t i) { return i < text.size() && (text[i] == ' ' || text[i] == '\t'); };
    size_t i = 0;
    while (blank(i))
        ++i;
    const size_t key = i;
    size_t value = key;
    while (i < text.size() && !blank(i))
        ++i;
    while (blank(i))
        ++i;
    if (i < text.size() && text[i] == '=') {
        ++i;
        while (blank(i))
            ++i;
        // The value column moves off the key only when something other than a carriage return
        // follows the "=". Otherwise a key alone reports its key's column for both.
        if (i < text.size() && text[i] != '\r')
            value = i;
    }
    record->key_column = column_in_sjis(text, key);
    record->value_column = column_in_sjis(text, value);
}

} // namespace

bool live_script_parse(const std::string &path, const std::vector<uint8_t> &bytes,
                       LiveScript *script) {
    *script = LiveScript{};
    script->path = path;
    if (bytes.empty())
        return true;                   // no line, no block
    std::vector<uint8_t> copy = bytes; // the stream reads from its own buffer
    FILE *file = host_open_stream(path, copy);
    if (!file)
        return false;
    script->bytes = bytes;
    const std::vector<size_t> line_feeds = script_line_feeds(bytes);
    char key[SCRIPT_LINE_SIZE] = "", value[SCRIPT_LINE_SIZE] = "";
    int fields;
    LiveBlock *block = nullptr;
    bool game = false;
    // The position is taken after each read, so offsets rise through the file and the blocks stay
    // sorted by offset.
    while ((fields = script_read_record(file, key, value)) != 0) {
        const long offset = ftell(file);
        const int line = script_line_at(line_feeds, offset);
        const std::string text = fields == 2 ? value : "";
        // Matches "!SJIS" and any longer key that begins with it; exact marks the key that is
        // exactly "!SJIS".
        if (strncmp(key, "!SJIS", 5) == 0) {
            LiveRecord line_columns{line, offset, key, text, 0, 0};
            columns(bytes, line_feeds, line, &line_columns);
            script->blocks.push_back(
                LiveBlock{line, offset, text, key[5] == '\0', line_columns.value_column, {}});
            // The pointer is taken again after each push_back, because the vector may move its
            // elements when it grows.
            block = &script->blocks.back();
        } else if (key[0] == '!') {
            if (strcmp(key, "!GAME") == 0 && fields == 2 && !game) {
                script->game = text;
                game = true;
            }
            // Records after another "!" line belong to no block until the next "!SJIS" line, so
            // they are dropped.
            block = nullptr;
        } else if (block) {
            LiveRecord record{line, offset, key, text, 0, 0};
            columns(bytes, line_feeds, line, &record);
            block->records.push_back(record);
        }
    }
    fclose(file);
    return true;
}

bool live_script_read(const std::string &path, LiveScript *script) {
    std::vector<uint8_t> bytes;
    return host_read_file(path, &bytes) == READ_OK && live_script_parse(path, bytes, script);
}

size_t live_script_block_at(const LiveScript &script, long offset) {
    // The binary search relies on the blocks being in rising offset order, as the parse appends
    // them. Only an exact match counts.
    const auto b =
        std::lower_bound(script.blocks.begin(), script.blocks.end(), offset,
                         [](const LiveBlock &block, long at) { return block.offset < at; });
    return b != script.blocks.end() && b->offset == offset
               ? static_cast<size_t>(b - script.blocks.begin())
               : SIZE_MAX;
}
