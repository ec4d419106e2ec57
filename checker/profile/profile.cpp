#include "checker/profile/profile.h"

#include "checker/profile/profile_cp932.h"

#include <cstring>
#include <string>
#include <vector>

// The API converts the file to UTF-16, parses and copies in UTF-16 code units, and converts
// the result back to code page 932. Here the file becomes code page 932 text in which each
// character stands for one UTF-16 unit (a lead byte always starts a pair), so the counts in
// units that decide every cut come out as the API's.

namespace {

struct Span {
    size_t pos = 0, len = 0;
};

struct Entry {
    Span name, value;
    bool has_value = false;
    int line = 0; // 1-based, counted in line feeds as an editor shows them
};

struct Section {
    Span name;
    std::vector<Entry> entries;
};

struct Text {
    std::string bytes;

    size_t unit_len(size_t i) const {
        return profile_cp932_is_lead(static_cast<unsigned char>(bytes[i])) ? 2 : 1;
    }
    size_t units(Span s) const {
        size_t n = 0;
        for (size_t i = s.pos; i < s.pos + s.len; i += unit_len(i)) {
            n++;
        }
        return n;
    }
    // Names and values are C strings in the API: they end at a zero unit.
    Span cstr(Span s) const {
        const void *zero = std::memchr(bytes.data() + s.pos, 0, s.len);
        if (zero) {
            s.len = static_cast<size_t>(static_cast<const char *>(zero) - (bytes.data() + s.pos));
        }
        return s;
    }
};

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == 0x1A;
}

// A blank is one byte below 0x40, so it is never the second byte of a pair.
Span trim_left(const Text &t, Span s) {
    while (s.len && is_blank(t.bytes[s.pos])) {
        s.pos++;
        s.len--;
    }
    return s;
}

Span trim_right(const Text &t, Span s) {
    while (s.len && is_blank(t.bytes[s.pos + s.len - 1])) {
        s.len--;
    }
    return s;
}

Span trim(const Text &t, Span s) {
    return trim_right(t, trim_left(t, s));
}

unsigned char fold(unsigned char c) {
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

bool same_name(const Text &t, Span a, Span b) {
    if (a.len != b.len) {
        return false;
    }
    for (size_t i = 0; i < a.len;) {
        const size_t n = t.unit_len(a.pos + i);
        if (n != t.unit_len(b.pos + i)) {
            return false;
        }
        const auto x = static_cast<unsigned char>(t.bytes[a.pos + i]);
        const auto y = static_cast<unsigned char>(t.bytes[b.pos + i]);
        if (n == 1 ? fold(x) != fold(y)
                   : x != y || t.bytes[a.pos + i + 1] != t.bytes[b.pos + i + 1]) {
            return false;
        }
        i += n;
    }
    return true;
}

void put_pair(std::string &out, unsigned char lead, unsigned char trail) {
    unsigned char pair[2];
    profile_cp932_pair(lead, trail, pair);
    out.push_back(static_cast<char>(pair[0]));
    out.push_back(static_cast<char>(pair[1]));
}

void put_wide(std::string &out, uint32_t unit) {
    if (unit < 0x80) {
        out.push_back(static_cast<char>(unit));
        return;
    }
    char sjis[2];
    const size_t n = unit >= 0xD800 && unit <= 0xDFFF
                         ? 0
                         : profile_wide_to_sjis(static_cast<uint16_t>(unit), sjis);
    const auto lead = static_cast<unsigned char>(sjis[0]);
    if (n == 1 && !profile_cp932_is_lead(lead)) {
        out.push_back(sjis[0]);
    } else if (n == 2 && profile_cp932_is_lead(lead) && sjis[1] != 0) {
        put_pair(out, lead, static_cast<unsigned char>(sjis[1]));
    } else {
        out.push_back('?');
    }
}

void decode_ansi(std::string &out, const unsigned char *p, size_t n) {
    for (size_t i = 0; i < n;) {
        if (!profile_cp932_is_lead(p[i])) {
            out.push_back(static_cast<char>(p[i++]));
        } else if (i + 1 == n || p[i + 1] == 0) {
            out += "\x81\x45";
            i++;
        } else {
            put_pair(out, p[i], p[i + 1]);
            i += 2;
        }
    }
}

// Mirrors the system's UTF-8 decoder: one U+FFFD for each ill-formed stretch it steps over.
uint32_t decode_utf8_char(const unsigned char *p, size_t n, size_t *i) {
    const unsigned char c = p[(*i)++];
    if (c < 0x80) {
        return c;
    }
    const unsigned len = c < 0xC2 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : c < 0xF5 ? 3 : 0;
    static const unsigned char mask[4] = {0x7F, 0x1F, 0x0F, 0x07};
    uint32_t res = c & mask[len];
    const size_t end = *i + len;
    if (end > n) {
        *i = n;
        return 0xFFFD;
    }
    unsigned ch;
    switch (len) {
    case 3:
        if ((ch = p[end - 3] ^ 0x80u) >= 0x40) {
            break;
        }
        res = res << 6 | ch;
        (*i)++;
        if (res < 0x10) {
            break;
        }
        [[fallthrough]];
    case 2:
        if ((ch = p[end - 2] ^ 0x80u) >= 0x40) {
            break;
        }
        res = res << 6 | ch;
        if (res >= 0x110000 >> 6) {
            break;
        }
        (*i)++;
        if (res < 0x20 || (res >= 0xD800 >> 6 && res <= 0xDFFF >> 6)) {
            break;
        }
        [[fallthrough]];
    case 1:
        if ((ch = p[end - 1] ^ 0x80u) >= 0x40) {
            break;
        }
        res = res << 6 | ch;
        (*i)++;
        if (res < 0x80) {
            break;
        }
        return res;
    }
    return 0xFFFD;
}

void decode_utf8(std::string &out, const unsigned char *p, size_t n) {
    for (size_t i = 0; i < n;) {
        const uint32_t c = decode_utf8_char(p, n, &i);
        if (c >= 0x10000) {
            put_wide(out, 0xD800 | ((c - 0x10000) >> 10));
            put_wide(out, 0xDC00 | (c & 0x3FF));
        } else {
            put_wide(out, c);
        }
    }
}

// An odd last byte reads as a unit of its own.
void decode_utf16(std::string &out, const unsigned char *p, size_t n, bool big_endian) {
    size_t i = 0;
    for (; i + 1 < n; i += 2) {
        put_wide(out, big_endian ? uint32_t(p[i] << 8 | p[i + 1]) : uint32_t(p[i + 1] << 8 | p[i]));
    }
    if (i < n) {
        put_wide(out, p[i]);
    }
}

void decode_file(std::string &out, const unsigned char *p, size_t n) {
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
        decode_utf8(out, p + 3, n - 3);
    } else if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
        decode_utf16(out, p + 2, n - 2, false);
    } else if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF) {
        decode_utf16(out, p + 2, n - 2, true);
    } else {
        decode_ansi(out, p, n);
    }
}

// The caller's texts reach the API's UTF-16 side through a conversion that takes a lead
// byte before the terminator as the end of the text.
Span add_caller_text(Text &t, const char *s) {
    t.bytes.push_back('\0');
    Span span{t.bytes.size(), 0};
    const auto *p = reinterpret_cast<const unsigned char *>(s ? s : "");
    for (size_t i = 0; p[i];) {
        if (!profile_cp932_is_lead(p[i])) {
            t.bytes.push_back(static_cast<char>(p[i++]));
        } else if (p[i + 1] == 0) {
            break;
        } else {
            put_pair(t.bytes, p[i], p[i + 1]);
            i += 2;
        }
    }
    span.len = t.bytes.size() - span.pos;
    return span;
}

std::vector<Section> parse(const Text &t) {
    std::vector<Section> sections(1); // lines before the first header
    const size_t n = t.bytes.size();
    int line_number = 1;
    for (size_t i = 0; i < n;) {
        const size_t start = i;
        while (i < n && t.bytes[i] != '\n' && t.bytes[i] != '\r') {
            i++;
        }
        const Span line = trim(t, {start, i - start});
        const int number = line_number;
        if (i < n) {
            line_number += t.bytes[i] == '\n';
            i++;
        }
        if (!line.len) {
            continue;
        }
        const size_t end = line.pos + line.len;
        if (t.bytes[line.pos] == '[') {
            size_t close = 0;
            for (size_t j = line.pos; j < end; j += t.unit_len(j)) {
                if (t.bytes[j] == ']') {
                    close = j;
                }
            }
            if (close) {
                sections.push_back({trim(t, {line.pos + 1, close - line.pos - 1}), {}});
                continue;
            }
        }
        Entry entry;
        entry.name = line;
        entry.line = number;
        for (size_t j = line.pos; j < end; j += t.unit_len(j)) {
            if (t.bytes[j] == '=') {
                entry.name = trim_right(t, {line.pos, j - line.pos});
                entry.value = trim_left(t, {j + 1, end - j - 1});
                entry.has_value = true;
                break;
            }
        }
        // The API keeps no second nameless entry in a row.
        std::vector<Entry> &entries = sections.back().entries;
        if (!entry.name.len && !entries.empty() && !t.cstr(entries.back().name).len) {
            continue;
        }
        entries.push_back(entry);
    }
    return sections;
}

// The result on the UTF-16 side: units of code page 932 text and the count the API returns.
struct Wide {
    std::string bytes;
    size_t units = 0;
};

// lstrcpyn into `room` units: at most room - 1 units of s.
size_t copy_units(const Text &t, Span s, size_t room, std::string &out) {
    size_t n = 0, i = s.pos;
    for (; i < s.pos + s.len && n + 1 < room; i += t.unit_len(i)) {
        n++;
    }
    out.append(t.bytes, s.pos, i - s.pos);
    return n;
}

void drop_last_unit(std::string &out) {
    size_t last = 0;
    for (size_t i = 0; i < out.size();
         i += profile_cp932_is_lead(static_cast<unsigned char>(out[i])) ? 2 : 1) {
        last = i;
    }
    out.resize(last);
}

// A value or the default: one pair of surrounding quotes goes. When the value only just fits
// with its closing quote cut off, the API drops its last character as well.
Wide copy_entry(const Text &t, Span value, size_t room) {
    Wide w;
    Span v = t.cstr(value);
    bool quoted = false;
    if (v.len >= 2 && (t.bytes[v.pos] == '"' || t.bytes[v.pos] == '\'') &&
        t.bytes[v.pos + v.len - 1] == t.bytes[v.pos]) {
        quoted = true;
        v.pos++;
        v.len--;
    }
    w.units = copy_units(t, v, room, w.bytes);
    if (quoted && room >= t.units(v) && w.units) {
        drop_last_unit(w.bytes);
        w.units--;
    }
    return w;
}

const Section *find_section(const Text &t, const std::vector<Section> &sections, Span name) {
    for (const Section &s : sections) {
        if (same_name(t, t.cstr(s.name), name)) {
            return &s;
        }
    }
    return nullptr;
}

// The entry a lookup of key in section reads, or none.
const Entry *find_entry(Text &t, const std::vector<Section> &sections, const char *section,
                        const char *key) {
    const Span section_name = trim(t, add_caller_text(t, section));
    const Span key_name = trim(t, add_caller_text(t, key));
    if (const Section *s = find_section(t, sections, section_name)) {
        for (const Entry &e : s->entries) {
            if (same_name(t, t.cstr(e.name), key_name)) {
                return &e;
            }
        }
    }
    return nullptr;
}

Wide key_names(const Text &t, const Section &section, size_t len) {
    Wide w;
    const size_t oldlen = len;
    for (const Entry &e : section.entries) {
        if (len <= 2) {
            break;
        }
        const Span name = t.cstr(e.name);
        if (!e.has_value || (name.len && t.bytes[name.pos] == ';')) {
            continue;
        }
        const size_t n = copy_units(t, name, len - 1, w.bytes);
        w.bytes.push_back('\0');
        len -= n + 1;
        if (len < 2) {
            break;
        }
    }
    w.units = len <= 1 ? oldlen - 2 : oldlen - len;
    return w;
}

Wide section_names(const Text &t, const std::vector<Section> &sections, size_t len) {
    Wide w;
    if (len == 1) {
        return w;
    }
    size_t room = len - 1;
    for (const Section &s : sections) {
        const Span name = t.cstr(s.name);
        if (!name.len) {
            continue;
        }
        const size_t need = t.units(name) + 1;
        if (need >= room) {
            copy_units(t, name, room, w.bytes);
            w.bytes.push_back('\0');
            w.units = len - 2;
            return w;
        }
        w.bytes.append(t.bytes, name.pos, name.len);
        w.bytes.push_back('\0');
        room -= need;
        w.units += need;
    }
    return w;
}

// The ANSI side: the result's units converted into out_size - 1 bytes. When they do not fit,
// the characters that do are written, the last byte becomes the terminator and the count is
// out_size - 1; a byte between them stays as it was.
uint32_t to_caller(const Wide &w, char *out, uint32_t out_size) {
    size_t bytes = 0;
    for (size_t u = 0; u < w.units; u++) {
        const size_t n = profile_cp932_is_lead(static_cast<unsigned char>(w.bytes[bytes])) ? 2 : 1;
        if (bytes + n > out_size - 1) {
            std::memcpy(out, w.bytes.data(), bytes);
            out[out_size - 1] = '\0';
            return out_size - 1;
        }
        bytes += n;
    }
    std::memcpy(out, w.bytes.data(), bytes);
    out[bytes] = '\0';
    return static_cast<uint32_t>(bytes);
}

} // namespace

uint32_t profile_get_string(const char *bytes, size_t size, const char *section, const char *key,
                            const char *def, char *out, uint32_t out_size) {
    if (!out || !out_size) {
        return 0;
    }
    Text t;
    decode_file(t.bytes, reinterpret_cast<const unsigned char *>(bytes), bytes ? size : 0);
    const std::vector<Section> sections = parse(t);

    // The default loses trailing spaces, but never its first character.
    Span fallback = add_caller_text(t, def);
    while (fallback.len > 1 && t.bytes[fallback.pos + fallback.len - 1] == ' ') {
        fallback.len--;
    }

    Wide w;
    if (!section) {
        w = section_names(t, sections, out_size);
    } else if (!key) {
        const Section *s = find_section(t, sections, add_caller_text(t, section));
        if (s) {
            w = key_names(t, *s, out_size);
        }
        if (w.bytes.empty() || w.bytes[0] == '\0') {
            w = copy_entry(t, fallback, out_size);
        }
    } else {
        const Entry *found = find_entry(t, sections, section, key);
        w = copy_entry(t, found && found->has_value ? found->value : fallback, out_size);
    }
    return to_caller(w, out, out_size);
}

int profile_key_line(const char *bytes, size_t size, const char *section, const char *key) {
    Text t;
    decode_file(t.bytes, reinterpret_cast<const unsigned char *>(bytes), bytes ? size : 0);
    const std::vector<Section> sections = parse(t);
    const Entry *found = find_entry(t, sections, section, key);
    return found ? found->line : 0;
}

std::vector<int> profile_key_lines(const char *bytes, size_t size, const char *section,
                                   const char *key) {
    Text t;
    decode_file(t.bytes, reinterpret_cast<const unsigned char *>(bytes), bytes ? size : 0);
    const std::vector<Section> sections = parse(t);
    std::vector<int> lines;
    const Span section_name = trim(t, add_caller_text(t, section));
    const Span key_name = trim(t, add_caller_text(t, key));
    if (const Section *s = find_section(t, sections, section_name)) {
        for (const Entry &e : s->entries) {
            if (same_name(t, t.cstr(e.name), key_name)) {
                lines.push_back(e.line);
            }
        }
    }
    return lines;
}

bool profile_has_section(const char *bytes, size_t size, const char *section) {
    Text t;
    decode_file(t.bytes, reinterpret_cast<const unsigned char *>(bytes), bytes ? size : 0);
    const std::vector<Section> sections = parse(t);
    return find_section(t, sections, trim(t, add_caller_text(t, section))) != nullptr;
}
