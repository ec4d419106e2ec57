// Any bytes as lexmend.dat through the script check. Its findings come from
// the bytes, the applied and the hand-started runs and the records, and go
// out as they are made: once the whole check has run (the summary is there),
// they stand in line order, and the summary only once.
#include "checker/script/script_check.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string path = "/tmp/fuzz-scriptorder-" + std::to_string(getpid()) + ".dat";
    FILE *file = fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    fwrite(data, 1, size, file);
    fclose(file);
    Findings findings;
    script_check(path, "lexmend.dat", &findings);
    size_t summaries = 0;
    for (const Finding &f : findings)
        summaries += f.rule == RULE_SCRIPT_SUMMARY;
    if (summaries > 1)
        abort();
    for (size_t i = 1; summaries && i < findings.size(); ++i)
        if (findings[i].line < findings[i - 1].line)
            abort();
    return 0;
}
