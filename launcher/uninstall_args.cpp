#include "launcher/uninstall.h"

const char uninstall_program_name[] = "VeltaneDelete.exe";

namespace {

// Lead and second bytes as code page 932 reads them when the command line is
// widened for the started program; that reading decides what is a quote or a
// backslash, so it is the one to follow here.
bool is_cp932_lead(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
bool is_cp932_trail(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

struct Writer {
    char *dest;
    int capacity;
    int used; // bytes written, terminator not counted
    bool ok;
};

void put(Writer *w, char c) {
    if (!w->ok)
        return;
    if (w->used + 1 >= w->capacity) { // room for the terminator stays
        w->ok = false;
        return;
    }
    w->dest[w->used++] = c;
}

void put_text(Writer *w, const char *text) {
    for (; *text; ++text)
        put(w, *text);
}

void put_backslashes(Writer *w, int count) {
    for (int i = 0; i < count; ++i)
        put(w, '\\');
}

// Writes text between double quotes so that it parses back as itself.
void put_quoted(Writer *w, const char *text) {
    put(w, '"');
    int backslashes = 0; // run of backslashes not yet known to precede a quote
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    while (*p && w->ok) {
        unsigned char b = *p;
        if (is_cp932_lead(b)) {
            if (!is_cp932_trail(p[1])) {
                w->ok = false;
                return;
            }
            put_backslashes(w, backslashes);
            backslashes = 0;
            put(w, static_cast<char>(b));
            put(w, static_cast<char>(p[1]));
            p += 2;
            continue;
        }
        if (b == '\\') {
            ++backslashes;
        } else if (b == '"') {
            put_backslashes(w, 2 * backslashes + 1);
            backslashes = 0;
            put(w, '"');
        } else {
            put_backslashes(w, backslashes);
            backslashes = 0;
            put(w, static_cast<char>(b));
        }
        ++p;
    }
    put_backslashes(w, 2 * backslashes); // the closing quote follows them
    put(w, '"');
}

} // namespace

int uninstall_compose_command_line(char *dest, int capacity, const char *program_dir,
                                   const char *title) {
    if (!dest || capacity <= 0)
        return 0;
    Writer w = {dest, capacity, 0, program_dir != nullptr && title != nullptr};
    put_text(&w, "/PATH=");
    if (w.ok)
        put_quoted(&w, program_dir);
    put_text(&w, " /TITLE=");
    if (w.ok)
        put_quoted(&w, title);
    if (!w.ok) {
        dest[0] = '\0';
        return 0;
    }
    dest[w.used] = '\0';
    return 1;
}
