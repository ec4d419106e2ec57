/*
 * Wraps host_read_file with findings for the two results that mean the name cannot be checked at
 * all. Every other result, OK and missing included, goes back for the caller to report.
 * checks_file_name cuts a label down to its last path part for the start of messages.
 */
#include "checker/checks/file_read.h"

namespace {

const char kFolder[] = " is a folder, not a file: ";
const char kOther[] = " is not a regular file (a FIFO, a device or a socket): ";
const char kTooLarge[] = " is larger than the ";
const char kTooLargeEnd[] = " MiB titlecheck reads, far more than any real file; it is not "
                            "checked";

} // namespace

HostRead checks_read_file(const std::string &path, const std::string &label,
                          const char *consequence, Findings *findings,
                          std::vector<uint8_t> *bytes) {
    const HostRead read = host_read_file(path, bytes);
    // host_probe decides between the folder text and the FIFO, device or socket text.
    if (read == READ_NOT_A_FILE)
        finding_add(findings, RULE_NOT_A_FILE, label, 0,
                    checks_file_name(label) + (host_probe(path) == HOST_FOLDER ? kFolder : kOther) +
                        consequence);
    else if (read == READ_TOO_LARGE)
        finding_add(findings, RULE_FILE_TOO_LARGE, label, 0,
                    checks_file_name(label) + kTooLarge + std::to_string(kHostReadLimit >> 20) +
                        kTooLargeEnd);
    return read;
}

std::string checks_file_name(const std::string &label) {
    // Both separators are looked for, so "game/VELTANEDATA\Start.ini" gives "Start.ini". A label
    // with neither comes back whole.
    const size_t slash = label.find_last_of("/\\");
    return slash == std::string::npos ? label : label.substr(slash + 1);
}
