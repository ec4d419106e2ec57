/*
 * Reports what the panel shows of panel_bitmap_name in the data folder. picture_check reads it
 * through checks_read_file and then tells three cases apart. A missing file gets one finding. A
 * file that dib_read_layout rejects is explained by why_not_drawn. An accepted file gets one
 * finding on whether it fits the picture area or is cut, and palette_check may add a note for
 * one-bit pictures. The DibReader over the bytes is the view the helpers read header fields and
 * palette entries through.
 */
#include "checker/checks/file_read.h"
#include "checker/host/host.h"
#include "checker/checks/settings_check.h"
#include "image/dib.h"
#include "image/dib_layout.h"
#include "image/dib_reader.h"
#include "launcher/panel.h"

#include <algorithm>
#include <cstdio>

namespace {

const char kAreaEmpty[] = "the panel's picture area stays empty";

// length is given separately because the TIFF signatures hold zero bytes, where a string's length
// would stop.
struct Signature {
    const char *bytes;
    size_t length;
    const char *name;
};

// Other picture formats saved under the name Start.bmp.
const Signature kSignatures[] = {
    {"\x89PNG\r\n\x1a\n", 8, "a PNG file"},
    {"\xff\xd8\xff", 3, "a JPEG file"},
    {"GIF8", 4, "a GIF file"},
    {"II*\0", 4, "a TIFF file"},
    {"MM\0*", 4, "a TIFF file"},
    {"RIFF", 4, "a RIFF (WebP) file"},
};

// Names of the compression field's values.
const char *const kCompressions[] = {
    "none", "RLE8", "RLE4", "bit fields", "JPEG", "PNG", "alpha bit fields"};

std::string why_not_drawn(const DibReader &reader, const std::vector<uint8_t> &bytes) {
    // Signatures come first, so a PNG named Start.bmp is named as a PNG rather than reported as a
    // bad header.
    for (const Signature &s : kSignatures)
        if (bytes.size() >= s.length &&
            std::equal(s.bytes, s.bytes + s.length, bytes.begin(),
                       [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }))
            return std::string("it is ") + s.name +
                   ", not a Windows bitmap; save it as a BMP of 1, 4, 8 or 24 bits";
    DibLayout layout;
    if (!dib_read_headers(&reader, &layout))
        return "it is not a Windows bitmap file Start can read (\"BM\", a 40-byte or larger "
               "info header, the pixels after the headers)";
    // Offset 30 is the info header's compression field: 14 bytes of file header, then 16 into the
    // info header.
    const uint32_t compression = dib_read_u32(&reader, 30);
    // The depth is checked before the compression, so a picture with an unusable depth reports its
    // depth whatever its compression is.
    if (layout.bit_depth != 1 && layout.bit_depth != 4 && layout.bit_depth != 8 &&
        layout.bit_depth != 24)
        return "it has " + std::to_string(layout.bit_depth) +
               " bits per pixel; Start draws 1, 4, 8 and 24 bits only";
    // Compression 1 gives "(compression 1, RLE8)"; a value past the seven names, such as 9, gives
    // "(compression 9)".
    if (compression != 0)
        return "it is compressed (compression " + std::to_string(compression) +
               (compression < sizeof kCompressions / sizeof kCompressions[0]
                    ? std::string(", ") + kCompressions[compression]
                    : std::string()) +
               "); Start draws uncompressed bitmaps only";
    // Reached when the headers read and the depth and compression are usable, yet the layout was
    // still rejected.
    return "its size is out of range or its rows do not fit into the file";
}

// Palette entries are stored blue, green, red, so bytes 00 80 FF give "#FF8000"; 8 chars hold the
// 7 characters and the terminator.
std::string colour_of(const DibReader &reader, uint64_t entry) {
    char text[8];
    snprintf(text, sizeof text, "#%02X%02X%02X", dib_read_u8(&reader, entry + 2),
             dib_read_u8(&reader, entry + 1), dib_read_u8(&reader, entry));
    return text;
}

// Start draws a clear bit white and a set bit black, whatever the palette
// says; a picture made with other colours looks different in the panel.
void palette_check(const DibReader &reader, const DibLayout &layout, const std::string &label,
                   Findings *findings) {
    if (layout.bit_depth != 1)
        return;
    const uint64_t palette = layout.palette_offset;
    // Both entries must exist before they are read.
    if (layout.palette_entries < 2)
        return;
    // Each palette entry takes four bytes, so entry 1 starts 4 after entry 0.
    const std::string clear = colour_of(reader, palette), set = colour_of(reader, palette + 4);
    if (clear == "#FFFFFF" && set == "#000000")
        return;
    // The palette most programs save a 1-bit picture with.
    if (clear == "#000000" && set == "#FFFFFF") {
        finding_add(findings, RULE_BMP_PALETTE, label, 0,
                    "Start.bmp has 1 bit per pixel and the usual palette (entry 0 #000000, "
                    "entry 1 #FFFFFF): Start draws a clear bit #FFFFFF and a set bit #000000 "
                    "whatever the palette says, so the player sees it as a negative: "
                    "black where other programs show white and white where they show black; invert "
                    "its bits so that each black pixel is a set "
                    "bit (with entry 0 #FFFFFF and entry 1 #000000 it then looks the same "
                    "everywhere), or save it with 4 or more bits");
        return;
    }
    // Any other pair of colours: the picture loses them, not only its sense of black and white.
    finding_add(findings, RULE_BMP_PALETTE, label, 0,
                "Start.bmp has 1 bit per pixel and the colours " + clear + " and " + set +
                    " in its palette: Start draws it black and white all the same (a clear bit "
                    "#FFFFFF, a set bit #000000); save it with 4 or more bits to keep its colours");
}

} // namespace

void picture_check(const InstallFolder &folder, Findings *findings) {
    const std::string path = host_join(folder.data, panel_bitmap_name);
    const std::string label = install_label(path);
    std::vector<uint8_t> bytes;
    const HostRead read = checks_read_file(path, label, kAreaEmpty, findings, &bytes);
    // Both cases already got a finding inside checks_read_file.
    if (read == READ_NOT_A_FILE || read == READ_TOO_LARGE)
        return;
    // Every other failed read is reported as missing.
    if (read != READ_OK) {
        finding_add(findings, RULE_BMP_MISSING, label, 0,
                    std::string("Start.bmp not found in ") + install_data_folder_name(folder) +
                        ": " + kAreaEmpty);
        return;
    }
    const DibReader reader = dib_reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    DibLayout layout;
    // At 0x80000000 bytes or more the layout is not read at all, and why_not_drawn explains from
    // the headers alone.
    if (bytes.size() >= 0x80000000u || !dib_read_layout(&reader, &layout)) {
        finding_add(findings, RULE_BMP_NOT_DRAWN, label, 0,
                    "Start.bmp draws nothing: " + why_not_drawn(reader, bytes));
        return;
    }
    palette_check(reader, layout, label, findings);
    // The plan is asked for at the picture's own size in a PANEL_IMAGE_SIDE square; a plan of the
    // same size means it is drawn whole.
    const DibDrawPlan plan = dib_plan_draw(layout.width, layout.height, PANEL_IMAGE_SIDE,
                                           PANEL_IMAGE_SIDE, DIB_MODE_OWN_SIZE, DIB_MODE_OWN_SIZE);
    if (plan.width == layout.width && plan.height == layout.height) {
        finding_add(findings, RULE_BMP_DRAWN, label, 0,
                    "Start.bmp is " + std::to_string(layout.width) + " x " +
                        std::to_string(layout.height) + " pixels, " +
                        std::to_string(layout.bit_depth) +
                        " bits per pixel: drawn as it is, at its own size, at the top left of "
                        "the 256 x 256 picture area, which stands 8 pixels below the panel's "
                        "top and is centred across it");
        return;
    }
    // Each side shown is the smaller of plan and picture, so a plan of 256 × 200 for a 300 × 200
    // picture reports 256 × 200.
    const int32_t shown_width = plan.width < layout.width ? plan.width : layout.width;
    const int32_t shown_height = plan.height < layout.height ? plan.height : layout.height;
    finding_add(
        findings, RULE_BMP_TOO_LARGE, label, 0,
        "Start.bmp is " + std::to_string(layout.width) + " x " + std::to_string(layout.height) +
            " pixels, larger than the 256 x 256 picture area: the panel draws it at its "
            "own scale, neither reduced nor enlarged, and shows only " +
            std::to_string(shown_width) + " x " + std::to_string(shown_height) + " pixels of it");
}
