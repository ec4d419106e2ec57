// The name rule of the rename dialog: two-byte Shift-JIS characters and the
// half-width characters A-Z, a-z, 0-9 and _.
#include "launcher/shortcut.h"

namespace {

int is_lead_byte(unsigned char b) {
    return (b >= 0x80 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFD);
}

int is_allowed_single(unsigned char b) {
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '_';
}

} // namespace

int shortcut_check_name(const char *name) {
    if (name == nullptr || name[0] == '\0')
        return 2;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(name);
    while (*p != 0) {
        if (is_lead_byte(*p)) {
            // A lead byte right before the terminator is a cut character: the
            // name is refused rather than read past its end.
            if (p[1] == 0)
                return 1;
            p += 2;
        } else if (is_allowed_single(*p)) {
            p += 1;
        } else {
            return 1;
        }
    }
    return 0;
}
