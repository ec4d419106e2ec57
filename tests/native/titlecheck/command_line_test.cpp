/*
 * Tests command-line parsing and the colour decision. parse() prepends a program name and passes
 * the list as argc/argv to command_line_parse, which fills a CommandLine with the rule folder,
 * script, output format, ignored rules, help/version flags and an error text that is empty on
 * success. command_line_colour takes the parsed line, the NO_COLOR value, TERM and whether output
 * is a terminal. In the table, the option, a non-empty NO_COLOR, TERM "dumb" or a non-terminal
 * each turn colour off, while an empty NO_COLOR or an unset TERM keep it.
 */
#include <gtest/gtest.h>

#include "checker/command_line.h"

#include <vector>

namespace {

// Takes the vector by value, so inserting the program name does not alter the caller's list.
CommandLine parse(std::vector<const char *> args) {
    args.insert(args.begin(), "titlecheck");
    return command_line_parse(static_cast<int>(args.size()), args.data());
}

} // namespace

TEST(CommandLine, OptionsInEveryForm) {
    const CommandLine spaced = parse({"--script", "a.dat", "--format", "sarif", "dir"});
    const CommandLine joined = parse({"--script=a.dat", "--format=sarif", "dir"});
    // Both spellings must give identical results, whether the value is a separate argument or
    // follows "=".
    for (const CommandLine &c : {spaced, joined}) {
        EXPECT_EQ(c.error, "");
        EXPECT_EQ(c.check.script, "a.dat");
        EXPECT_EQ(c.check.folder, "dir");
        EXPECT_EQ(c.format, FORMAT_SARIF);
    }
    // After --, a folder may start with a dash; a lone "-" is a folder too.
    EXPECT_EQ(parse({"--", "--verbose"}).check.folder, "--verbose");
    EXPECT_EQ(parse({"-"}).check.folder, "-");
    // The empty entry between the two commas is skipped without an error.
    const CommandLine ignore = parse({"--ignore", "ini-key-empty,,script-nul", "dir"});
    EXPECT_EQ(ignore.error, "");
    EXPECT_TRUE(ignore.ignored[RULE_INI_KEY_EMPTY]);
    EXPECT_TRUE(ignore.ignored[RULE_SCRIPT_NUL]);
    EXPECT_FALSE(ignore.ignored[RULE_SCRIPT_NO_VALUE]);
    // --help and --version need no folder.
    EXPECT_TRUE(parse({"--help"}).help);
    EXPECT_TRUE(parse({"--version"}).version);
    // An empty value after "=" is rejected, and the error text ends with that empty value.
    EXPECT_EQ(parse({"--format="}).error, "--format takes text, json or sarif, not: ");
    EXPECT_EQ(parse({"-x", "dir"}).error, "unknown option: -x");
}

TEST(CommandLine, ColourOnlyWhereWanted) {
    struct Case {
        bool no_colour_option;
        const char *no_color, *term;
        bool terminal, colour;
    } cases[] = {
        {false, nullptr, "xterm", true, true}, {false, nullptr, "xterm", false, false},
        {true, nullptr, "xterm", true, false}, {false, "1", "xterm", true, false},
        {false, "", "xterm", true, true},      {false, nullptr, "dumb", true, false},
        {false, nullptr, nullptr, true, true},
    };
    for (const Case &c : cases) {
        // A default CommandLine with only no_colour set, so no other parsed field affects the
        // decision.
        CommandLine line;
        line.no_colour = c.no_colour_option;
        EXPECT_EQ(command_line_colour(line, c.no_color, c.term, c.terminal), c.colour)
            << c.no_colour_option << " " << (c.no_color ? c.no_color : "-") << " "
            << (c.term ? c.term : "-") << " " << c.terminal;
    }
}
