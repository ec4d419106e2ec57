// Where a key stands in a settings file, for pointing a finding at its line.
// The values themselves are read through the profile reader.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Names compared as the profile reader compares them: ASCII letters without
// regard to case.
bool ini_same_name(const std::string &a, const std::string &b);

// 1-based line of the first "key = ..." line inside the first [section];
// 0 when there is none.
int ini_key_line(const std::vector<uint8_t> &bytes, const char *section, const char *key);
