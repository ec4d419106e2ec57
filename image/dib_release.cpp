#include "image/dib.h"

DibImage *dib_clear(DibImage *image) {
    *image = DibImage();
    return image;
}

DibImage *dib_release(DibImage *image) {
    // mem_free skips a block whose handle is null.
    mem_free(&image->header);
    mem_free(&image->index_image);
    mem_free(&image->pixels);
    return dib_clear(image);
}
