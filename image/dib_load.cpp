/*
 * Reads a whole bitmap file into a temporary block and fills a DibImage from it. The headers are
 * checked first, and a copy is kept of every byte before the pixel array. The index copy and the
 * 32-bit copy are then built by parsing the same bytes again. The file block is freed on every
 * path, and each copy is written into its own block.
 */
#include "image/dib.h"
#include "image/dib_layout.h"
#include "image/dib_seam.h"
#include "framework/format.h"

// "<label><suffix>" into dest; the unlabelled name when there is no label or
// the composition does not fit (a label only names the block in reports).
static const char *dib_compose_label(char *dest, const char *label, const char *format,
                                     const char *fallback) {
    if (!label)
        return fallback;
    // A negative result means "<label><suffix>" did not fit in DIB_LABEL_SIZE bytes.
    if (text_format_bounded(dest, DIB_LABEL_SIZE, format, label) < 0)
        return fallback;
    return dest;
}

void dib_load(DibImage *image, const char *file_name, const char *label, int slot, int folder) {
    MemBlock file = {nullptr, nullptr};
    int read = file_read_all(file_name, &file, label, slot, folder);
    // On a failed or empty read the image is left as it was, with no field set.
    if (read <= 0 || !file.data) {
        mem_free(&file);
        return;
    }
    DibReader reader = dib_reader(file.data, uint32_t(read));
    DibLayout layout;
    if (!dib_read_headers(&reader, &layout)) {
        mem_free(&file);
        return;
    }
    image->pixel_offset = layout.pixel_offset;

    char header_label[DIB_LABEL_SIZE];
    const char *name =
        dib_compose_label(header_label, label, "%s_HEADER", DIB_DEFAULT_HEADER_LABEL);
    mem_alloc(&image->header, layout.pixel_offset, name);
    if (image->header.handle && image->header.data) {
        dib_read_bytes(&reader, 0, image->header.data, layout.pixel_offset);
    } else {
        image->header.handle = nullptr; // no header copy; the other copies still come
        image->header.data = nullptr;
    }
    image->bit_depth = layout.bit_depth;

    char image_label[DIB_LABEL_SIZE];
    name = dib_compose_label(image_label, label, "%s_IMAGE", DIB_DEFAULT_IMAGE_LABEL);
    // Both the index copy and the 32-bit copy are allocated under the same "_IMAGE" label.
    dib_build_index_image(file.data, uint32_t(read), &image->index_image, &image->index_width,
                          &image->index_height, name);
    dib_build_pixels(file.data, uint32_t(read), &image->pixels, &image->width, &image->height,
                     name);
    mem_free(&file);
}
