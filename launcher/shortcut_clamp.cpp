// Size limits of the rename dialog while it is dragged by an edge.
#include "launcher/shortcut.h"

namespace {

// Worked in 64 bits: a rectangle from a message may hold any 32-bit values.
int64_t clamp_extent(int64_t extent, int minimum, int maximum) {
    if (extent < minimum)
        extent = minimum;
    if (extent > maximum)
        extent = maximum;
    return extent;
}

int32_t moved(int64_t side, int64_t delta) {
    return static_cast<int32_t>(side + delta);
}

} // namespace

void shortcut_clamp_sizing(int edge, ShortcutRect *rect, int min_width, int min_height,
                           int max_width, int max_height) {
    const int64_t w = clamp_extent(int64_t{rect->right} - rect->left, min_width, max_width);
    const int64_t h = clamp_extent(int64_t{rect->bottom} - rect->top, min_height, max_height);
    switch (edge) {
    case 1: // left
        rect->left = moved(rect->right, -w);
        break;
    case 2: // right
        rect->right = moved(rect->left, w);
        break;
    case 3: // top
        rect->top = moved(rect->bottom, -h);
        break;
    case 4: // top left
        rect->top = moved(rect->bottom, -h);
        rect->left = moved(rect->right, -w);
        break;
    case 5: // top right
        rect->top = moved(rect->bottom, -h);
        rect->right = moved(rect->left, w);
        break;
    case 6: // bottom
        rect->bottom = moved(rect->top, h);
        break;
    case 7: // bottom left
        rect->bottom = moved(rect->top, h);
        rect->left = moved(rect->right, -w);
        break;
    case 8: // bottom right
        rect->right = moved(rect->left, w);
        rect->bottom = moved(rect->top, h);
        break;
    default:
        break;
    }
}
