// --find, --texts and --draft on the command line, and what the native
// build says of them (the lists themselves run under Wine: tests/e2e/live).
#include "checker/command_line.h"
#include "checker/live/live.h"
#include "checker/live/live_messages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Puts the program name first, so each argument's index counts as in argv: the first given
// argument is 1.
CommandLine parse(std::vector<const char *> args) {
    args.insert(args.begin(), "titlecheck");
    return command_line_parse(static_cast<int>(args.size()), args.data());
}

} // namespace

TEST(LiveListCommandLine, TextsKeepWhereTheyStand) {
    // "はい" is at index 2, behind "--find" at 1; "--find=いいえ" is at 3, and skip 7 is the length of
    // "--find=" before its value. argc counts the program name and the five arguments: 6.
    const CommandLine c = parse({"--find", "はい", "--find=いいえ", "--pid", "7"});
    ASSERT_EQ(c.error, "");
    EXPECT_TRUE(c.live); // a list implies --live
    ASSERT_EQ(c.finds.size(), 2u);
    EXPECT_EQ(c.finds[0].bytes, "はい");
    EXPECT_EQ(c.finds[0].index, 2);
    EXPECT_EQ(c.finds[0].skip, 0u);
    EXPECT_EQ(c.finds[1].bytes, "いいえ");
    EXPECT_EQ(c.finds[1].index, 3);
    EXPECT_EQ(c.finds[1].skip, 7u); // "--find="
    EXPECT_EQ(c.argc, 6);

    // The value of --element is at index 5, after titlecheck, --draft, out.dat, --force and
    // --element; the lone "dir" becomes the folder to check.
    const CommandLine d =
        parse({"--draft", "out.dat", "--force", "--element", "メニュー", "--ascii", "dir"});
    ASSERT_EQ(d.error, "");
    EXPECT_EQ(d.draft, "out.dat");
    EXPECT_TRUE(d.force);
    EXPECT_TRUE(d.ascii);
    ASSERT_EQ(d.elements.size(), 1u);
    EXPECT_EQ(d.elements[0].index, 5);
    EXPECT_EQ(d.check.folder, "dir");
}

TEST(LiveListCommandLine, Refused) {
    struct Case {
        std::vector<const char *> args;
        const char *error;
    };
    // Each case pairs arguments with the exact error the parser must give; an empty value, after
    // "=" or as its own argument, is refused apart from a missing one.
    const Case cases[] = {
        {{"--find", "a", "--texts"}, "one of --find, --texts and --draft at a time"},
        {{"--texts", "--draft", "x"}, "one of --find, --texts and --draft at a time"},
        {{"--element", "a"}, "--element goes with --texts or --draft"},
        {{"--find", "a", "--element", "b"}, "--element goes with --texts or --draft"},
        {{"--live", "--ascii"}, "--ascii goes with --texts or --draft"},
        {{"--texts", "--force"}, "--force goes with --draft"},
        {{"--find="}, "--find needs a value, not an empty one"},
        {{"--texts", "--element", ""}, "--element needs a value, not an empty one"},
        {{"--draft="}, "--draft needs a value, not an empty one"},
        {{"--find"}, "needs a value: --find"},
        {{"--texts", "--format", "sarif"},
         "--format sarif goes with findings, not with --find, --texts or --draft"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(parse(c.args).error, c.error);
    }
}

// Natively no game can be read: each list stops as --live does, with its
// message and exit code 3, and writes no draft.
TEST(LiveList, NativeBuildNeedsWindows) {
    // Removed first, so the file check at the end shows that no list wrote it.
    const std::string draft = testing::TempDir() + "titlecheck_native_draft.dat";
    std::remove(draft.c_str());
    LiveListOptions texts{LiveOptions{0, ".", ""}, 1, {}, {}, true, false, "", false, false};
    // find and drafted copy texts, turn its texts flag off, then add a --find text or a draft
    // path.
    LiveListOptions find = texts;
    find.texts = false;
    find.finds.push_back(LiveArgument{"はい", 1, 0});
    LiveListOptions drafted = texts;
    drafted.texts = false;
    drafted.draft = draft;
    for (const LiveListOptions *options : {&texts, &find, &drafted}) {
        testing::internal::CaptureStderr();
        // Each list gives 3 and writes only the Windows message to stderr.
        EXPECT_EQ(live_list(*options), 3);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("titlecheck: ") + LIVE_NEEDS_WINDOWS_TEXT + "\n");
    }
    // No draft file may exist after the run.
    FILE *file = fopen(draft.c_str(), "rb");
    EXPECT_EQ(file, nullptr);
    if (file)
        fclose(file);
}
