#include "tests/e2e/robot/robot.h"

#include <cstdlib>

DWORD robot_limit(DWORD ms) {
    // Read once: the factor belongs to the machine, not to one wait.
    static const DWORD factor = [] {
        char text[16] = {};
        DWORD n = GetEnvironmentVariableA("VS_TIME_FACTOR", text, sizeof text);
        if (n == 0 || n >= sizeof text)
            return DWORD{1};
        char *end = nullptr;
        unsigned long value = std::strtoul(text, &end, 10);
        return (*end == '\0' && value >= 1 && value <= 100) ? static_cast<DWORD>(value) : DWORD{1};
    }();
    // A product that does not fit is no limit at all: the longest finite wait.
    return ms > (INFINITE - 1) / factor ? INFINITE - 1 : ms * factor;
}
