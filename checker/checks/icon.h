// Whether a file is an icon file the system can load: the icon directory
// (reserved 0, type 1, at least one image) and every image inside the file.
#pragma once
#include <cstdint>
#include <vector>

bool icon_file_valid(const std::vector<uint8_t> &bytes);
