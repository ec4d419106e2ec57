#include "framework/text.h"

// A lead byte takes the next byte with it. A lead byte that sits right before
// the terminator (a cut character) is taken as one byte of its own, so no
// routine here ever steps over the terminator.

static bool is_lead(unsigned char b) {
    return (b >= 0x80 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFD);
}

static int char_bytes(const unsigned char *p) {
    return (is_lead(p[0]) && p[1] != 0) ? 2 : 1;
}

int text_is_single_byte(unsigned char b) {
    return is_lead(b) ? 0 : 1;
}

int text_size(const char *text) {
    if (!text)
        return 0;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    int count = 0;
    while (p[count] != 0)
        count += char_bytes(p + count);
    return count + 1;
}

int text_copy(char *dest, const char *src) {
    if (!dest || !src)
        return 0;
    int n = text_size(src);
    for (int i = 0; i < n; ++i)
        dest[i] = src[i];
    return n;
}

int text_copy_bounded(char *dest, const char *src, int limit) {
    if (limit <= 0)
        return 0;
    int n = text_size(src);
    if (n < limit) {
        if (!src) {
            dest[0] = 0;
            return 0;
        }
        for (int i = 0; i < n; ++i)
            dest[i] = src[i];
        return n;
    }
    // n >= limit, so the terminator lies at or beyond limit - 1 and the walk
    // below stops before it.
    const unsigned char *p = reinterpret_cast<const unsigned char *>(src);
    int i = 0;
    while (i < limit - 1) {
        int step = char_bytes(p + i);
        if (step == 2 && i == limit - 2)
            break;
        for (int k = 0; k < step; ++k)
            dest[i + k] = src[i + k];
        i += step;
    }
    dest[i] = 0;
    return i + 1;
}

int text_compare(const char *a, const char *b) {
    if (!a)
        return -1;
    if (!b)
        return 1;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(a);
    const unsigned char *q = reinterpret_cast<const unsigned char *>(b);
    for (;;) {
        if (*p == 0)
            return *q == 0 ? 0 : -2;
        if (*q == 0)
            return 2;
        if (*p != *q)
            break;
        if (!is_lead(*p)) {
            ++p;
            ++q;
            continue;
        }
        if (p[1] != q[1])
            return p[1] > q[1] ? 1 : -1;
        // Both cut at the same lead byte: equal up to both terminators.
        if (p[1] == 0)
            return 0;
        p += 2;
        q += 2;
    }
    bool lead_a = is_lead(*p);
    bool lead_b = is_lead(*q);
    if (lead_a && !lead_b)
        return -1;
    if (!lead_a && lead_b)
        return 1;
    return *p > *q ? 1 : -1;
}

void text_change_case(char *text, int to_upper) {
    if (!text)
        return;
    unsigned char *p = reinterpret_cast<unsigned char *>(text);
    while (*p != 0) {
        int step = char_bytes(p);
        if (step == 1) {
            if (to_upper && *p >= 'a' && *p <= 'z')
                *p = static_cast<unsigned char>(*p - 0x20);
            else if (!to_upper && *p >= 'A' && *p <= 'Z')
                *p = static_cast<unsigned char>(*p + 0x20);
        }
        p += step;
    }
}

// Offset of the first (or last) single-byte character equal to the low byte
// of c; the second byte of a two-byte character never matches.
static int find_char(const char *text, int c, bool last) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    unsigned char want = static_cast<unsigned char>(c & 0xFF);
    int found = -1;
    int i = 0;
    while (p[i] != 0) {
        int step = char_bytes(p + i);
        // A cut lead byte is one byte but still a lead byte: it never matches.
        if (step == 1 && !is_lead(p[i]) && p[i] == want) {
            if (!last)
                return i;
            found = i;
        }
        i += step;
    }
    return found;
}

int text_find_char(const char *text, int c) {
    return find_char(text, c, false);
}

int text_find_last_char(const char *text, int c) {
    return find_char(text, c, true);
}
