// The fixed list of sub-folder names that the folder number picks from.
#include "framework/files.h"
#include "framework/text.h"

// Indexed by folder number; entries 0 to 4 hold no name. Rows beyond the 35 given would be
// zero-filled.
const char path_folder_name_list[APP_FOLDER_COUNT][APP_FOLDER_SIZE] = {
    "",        "",       "",       "",         "",        "TEMP", "TEST",   "DATA", "MUS",
    "PCM",     "KOE",    "TEXT",   "BMP",      "G00",     "M00",  "_DEBUG", "MASK", "SMP",
    "TCNTEMP", "NWAMUS", "NWAPCM", "NWAKOE",   "D3DDATA", "TXT",  "DAT",    "PDT",  "BGM",
    "WAV",     "WAVE",   "ANM",    "SAVEDATA", "ADR",     "MOV",  "HIK",    "GAN",
};

void path_fill_folder_table() {
    // Runs over all APP_FOLDER_COUNT rows, so g_app.folder_names needs at least that many.
    for (int i = 0; i < APP_FOLDER_COUNT; ++i) {
        text_copy(g_app.folder_names[i], path_folder_name_list[i]);
    }
}
