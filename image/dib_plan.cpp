#include "image/dib.h"

int dib_fit(int32_t image_width, int32_t image_height, int32_t *width, int32_t *height) {
    if (image_width <= 0 || image_height <= 0)
        return 0;
    // 64-bit products: the same results as 32-bit arithmetic wherever that
    // does not overflow, and the chosen side never exceeds the area's.
    int64_t wf = int64_t(image_width) * *height / image_height;
    int64_t hf = int64_t(image_height) * *width / image_width;
    if (wf - *width < hf - *height)
        *width = int32_t(wf);
    else
        *height = int32_t(hf);
    return 1;
}

static DibDrawPlan dib_plan_scaled(int32_t iw, int32_t ih, int32_t w, int32_t h, int mode) {
    DibDrawPlan plan = {DIB_CALL_STRETCH, w, h};
    if (mode == DIB_MODE_FIT && !dib_fit(iw, ih, &plan.width, &plan.height))
        plan.call = DIB_CALL_NONE;
    return plan;
}

DibDrawPlan dib_plan_draw(int32_t iw, int32_t ih, int32_t w, int32_t h, int enlarge_mode,
                          int reduce_mode) {
    if (w >= iw && h >= ih) {
        if (enlarge_mode == DIB_MODE_OWN_SIZE || (w == iw && h == ih))
            return DibDrawPlan{DIB_CALL_SET, iw, ih};
        return dib_plan_scaled(iw, ih, w, h, enlarge_mode);
    }
    // The area cuts the image: its own scale, limited to the area's size.
    if (reduce_mode == DIB_MODE_OWN_SIZE)
        return DibDrawPlan{DIB_CALL_SET, w, h};
    return dib_plan_scaled(iw, ih, w, h, reduce_mode);
}
