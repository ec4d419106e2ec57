// Reading a file that Start or lexmend reads, with the findings for a name
// that is no regular file and for a file too large to be a real one.
#pragma once
#include "checker/finding.h"
#include "checker/host/host.h"

#include <cstdint>
#include <string>
#include <vector>

// consequence: what the program does with such a file, e.g. "Start reads
// every setting as empty". A missing or unreadable file gives no finding
// here: each caller says what its program does then.
HostRead checks_read_file(const std::string &path, const std::string &label,
                          const char *consequence, Findings *findings, std::vector<uint8_t> *bytes);

// The file's own name, the end of its label (a finding already names its path).
std::string checks_file_name(const std::string &label);
