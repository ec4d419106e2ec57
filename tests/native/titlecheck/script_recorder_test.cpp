// The recorder's hooks hold for one run only: recorder_run_with clears them
// when the run returns and when a hook throws, so no later run calls into a
// context that has gone.
#include "checker/script/script_recorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Seen {
    std::vector<ScriptEventKind> kinds;
    bool throw_on_write = false;
};

void sink(const ScriptEvent &event, void *context) {
    Seen &seen = *static_cast<Seen *>(context);
    seen.kinds.push_back(event.kind);
    if (seen.throw_on_write && event.kind == EVENT_WRITE)
        throw std::runtime_error("sink");
}

void block(long, std::string *element, void *) {
    element->assign("Start\0\0\0", 8);
}

void expect_cleared() {
    EXPECT_EQ(g_recorder.finder, nullptr);
    EXPECT_EQ(g_recorder.finder_context, nullptr);
    EXPECT_EQ(g_recorder.sink, nullptr);
    EXPECT_EQ(g_recorder.sink_context, nullptr);
    EXPECT_EQ(g_recorder.block_source, nullptr);
    EXPECT_EQ(g_recorder.block_context, nullptr);
    EXPECT_TRUE(g_recorder.element.empty());
}

} // namespace

TEST(RecorderRunWith, HooksHoldForTheRunAlone) {
    char text[] = "!SJIS = MENU\nStart = Go\n!END\n";
    for (const bool throws : {false, true}) {
        SCOPED_TRACE(throws ? "the sink throws" : "the run returns");
        FILE *file = fmemopen(text, sizeof text - 1, "rb");
        ASSERT_NE(file, nullptr);
        Seen seen;
        seen.throw_on_write = throws;
        RecorderHooks hooks;
        hooks.sink = sink;
        hooks.sink_context = &seen;
        hooks.block_source = block;
        if (throws) {
            EXPECT_THROW(recorder_run_with(hooks, file, reinterpret_cast<GameProcess>(1), false),
                         std::runtime_error);
        } else {
            EXPECT_EQ(recorder_run_with(hooks, file, reinterpret_cast<GameProcess>(1), false), 0);
        }
        fclose(file);
        // The sink saw the run: the lookup of MENU and the write of Go.
        EXPECT_EQ(seen.kinds, (std::vector<ScriptEventKind>{EVENT_LOOKUP, EVENT_WRITE}));
        EXPECT_TRUE(g_recorder.events.empty());
        expect_cleared();
    }
}
