/*
 * Turns argv into a CommandLine and decides whether findings are coloured. command_line_parse
 * walks the arguments once, storing options and collecting operands, and stops at the first error.
 * It then checks how the options combine and picks the one install folder. An error is returned as
 * text in CommandLine::error rather than by exiting; help and version skip the combination checks.
 */
#include "checker/command_line.h"

#include <cstdlib>
#include <cstring>

// Printed for --help; the option combinations it states are the ones command_line_parse enforces
// after its loop.
const char kCommandLineUsage[] =
    "usage: titlecheck [OPTIONS] [--] INSTALL_FOLDER\n"
    "       titlecheck --live [--pid N] [OPTIONS] [--] [INSTALL_FOLDER]\n"
    "Checks the folder that holds Start.exe (and its lexmend.dat) as Start and lexmend\n"
    "read it.\n"
    "  --live                 hold lexmend.dat against the running game's memory, read\n"
    "                         only (Windows build); the script from INSTALL_FOLDER, or\n"
    "                         else from the game's own folder\n"
    "  --pid N                with --live: the game is process N, not the first\n"
    "                         running Veltane.exe, Tessaly.exe or Quenby.exe\n"
    "  --find TEXT            (live) every place of TEXT in the game's memory and the\n"
    "                         one lexmend's walk takes; repeatable\n"
    "  --texts                (live) the texts of the region lexmend takes for each\n"
    "                         block of the script, with offset and room\n"
    "  --element TEXT         with --texts or --draft: this element instead of the\n"
    "                         script's blocks; repeatable\n"
    "  --ascii                with --texts or --draft: texts of ASCII alone too\n"
    "  --draft FILE           (live) write a first lexmend.dat from those texts;\n"
    "                         --force writes over an existing FILE\n"
    "  --script FILE          check FILE as the patch script instead of lexmend.dat\n"
    "                         (missing or unreadable: the error script-unreadable)\n"
    "  --format text|json|sarif\n"
    "                         findings as lines for people (the default), JSON lines,\n"
    "                         or one SARIF 2.1.0 log\n"
    "  --ignore RULE[,RULE]   leave out the findings of these rules\n"
    "  --no-color             no colour (also when NO_COLOR is set or TERM=dumb)\n"
    "  --verbose              also say how each file is read when all is well\n"
    "  --version, --help\n"
    "Findings name file:line:column; a column counts characters as an editor shows\n"
    "them (a two-byte Shift-JIS character is one), not bytes, in every format.\n"
    "Exit code: 0 nothing found, 1 warnings, 2 errors, 3 the folder cannot be read\n"
    "or the command line is wrong (with --live: or the game cannot be found or read).\n"
    "--find, --texts, --draft: 0 listed, 1 a text or element is nowhere in the game,\n"
    "3 as with --live, or a text Shift-JIS cannot hold, or a draft not written.\n";

namespace {

const char kNeedsValue[] = "needs a value: ";
const char kUnknownOption[] = "unknown option: ";
const char kUnknownFormat[] = "--format takes text, json or sarif, not: ";
const char kUnknownRule[] = "--ignore: no rule named: ";
const char kNoFolder[] = "no install folder given";
const char kBadPid[] = "--pid takes a process id, not: ";
const char kPidAlone[] = "--pid goes with --live";
const char kOneFolder[] = "one install folder only; also given: ";
const char kOneList[] = "one of --find, --texts and --draft at a time";
const char kNeedsList[] = " goes with --texts or --draft";
const char kForceAlone[] = "--force goes with --draft";
const char kListSarif[] = "--format sarif goes with findings, not with --find, --texts or --draft";
const char kEmptyText[] = " needs a value, not an empty one";

// Splits on commas and skips empty items, so "a,,b," names two rules, and an empty list does
// nothing. The first unknown name sets the error and stops, leaving the rules before it marked.
void ignore_rules(CommandLine *c, const std::string &list) {
    size_t at = 0;
    while (at <= list.size()) {
        size_t end = list.find(',', at);
        if (end == std::string::npos)
            end = list.size();
        Rule rule;
        if (end > at) {
            if (!rule_find(list.data() + at, end - at, &rule)) {
                c->error = kUnknownRule + list.substr(at, end - at);
                return;
            }
            c->ignored[rule] = true;
        }
        at = end + 1;
    }
}

// Takes only a whole decimal string: "12x" stops at 'x' and is refused, as are an empty text, 0
// and anything above UINT32_MAX.
void set_pid(CommandLine *c, const std::string &text) {
    char *end = nullptr;
    const unsigned long long pid = strtoull(text.c_str(), &end, 10);
    if (text.empty() || *end || pid == 0 || pid > UINT32_MAX)
        c->error = kBadPid + text;
    else
        c->pid = static_cast<uint32_t>(pid);
}

// Names are exact and case-sensitive; anything else sets the error and leaves the format
// unchanged.
void set_format(CommandLine *c, const std::string &name) {
    if (name == "text")
        c->format = FORMAT_TEXT;
    else if (name == "json")
        c->format = FORMAT_JSON;
    else if (name == "sarif")
        c->format = FORMAT_SARIF;
    else
        c->error = kUnknownFormat + name;
}

} // namespace

CommandLine command_line_parse(int argc, const char *const *argv) {
    CommandLine c;
    bool operands_only = false;
    std::vector<std::string> operands;
    // Stops after the argument that sets an error, so only the first error is kept.
    for (int i = 1; i < argc && c.error.empty(); ++i) {
        const std::string arg = argv[i];
        // An argument not starting with '-' is an operand, and so is "-" alone, being shorter than
        // two bytes.
        if (operands_only || arg.size() < 2 || arg[0] != '-') {
            operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            operands_only = true;
            continue;
        }
        // Only the part before '=' names the option, so --format=json and --format json are the
        // same; a flag written with '=' is unknown.
        const size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const bool inline_value = equals != std::string::npos;
        const bool takes_value = name == "--script" || name == "--format" || name == "--ignore" ||
                                 name == "--pid" || name == "--find" || name == "--element" ||
                                 name == "--draft";
        if (takes_value) {
            std::string value;
            if (inline_value) {
                value = arg.substr(equals + 1);
            } else if (i + 1 < argc) {
                // A separate value is taken whatever it looks like, so --script --live uses
                // "--live" as the file.
                value = argv[++i];
            } else {
                c.error = kNeedsValue + name;
                break;
            }
            if (name == "--find" || name == "--element") {
                // Records the argv index that holds the value and where the value begins in it.
                // For --find=abc at index 3, that is index 3 and offset 7; for --find abc, it is
                // the index of abc and offset 0.
                const LiveArgument text{value, i, inline_value ? equals + 1 : 0};
                (name == "--find" ? c.finds : c.elements).push_back(text);
                if (value.empty())
                    c.error = name + kEmptyText;
            } else if (name == "--draft") {
                c.draft = value;
                if (value.empty())
                    c.error = name + kEmptyText;
            } else if (name == "--script")
                c.check.script = value;
            else if (name == "--format")
                set_format(&c, value);
            else if (name == "--pid")
                set_pid(&c, value);
            else
                ignore_rules(&c, value);
        } else if (!inline_value && (arg == "--help" || arg == "-h")) {
            c.help = true;
        } else if (!inline_value && arg == "--version") {
            c.version = true;
        } else if (!inline_value && arg == "--live") {
            c.live = true;
        } else if (!inline_value && arg == "--texts") {
            c.texts = true;
        } else if (!inline_value && arg == "--ascii") {
            c.ascii = true;
        } else if (!inline_value && arg == "--force") {
            c.force = true;
        } else if (!inline_value && arg == "--verbose") {
            c.verbose = true;
        } else if (!inline_value && (arg == "--no-color" || arg == "--no-colour")) {
            c.no_colour = true;
        } else {
            c.error = kUnknownOption + arg;
        }
    }
    // Help, version and errors return before any combination is checked.
    if (!c.error.empty() || c.help || c.version)
        return c;
    c.argc = argc;
    // Counts the list modes --find, --texts and --draft; any of them implies --live, which makes
    // the folder operand optional.
    const int lists = !c.finds.empty() + c.texts + !c.draft.empty();
    if (lists)
        c.live = true;
    // Only the first failing rule is reported, in this order.
    if (lists > 1)
        c.error = kOneList;
    else if (lists && c.format == FORMAT_SARIF)
        c.error = kListSarif;
    else if (!c.elements.empty() && !c.texts && c.draft.empty())
        c.error = std::string("--element") + kNeedsList;
    else if (c.ascii && !c.texts && c.draft.empty())
        c.error = std::string("--ascii") + kNeedsList;
    else if (c.force && c.draft.empty())
        c.error = kForceAlone;
    else if (c.pid && !c.live)
        c.error = kPidAlone;
    else if (operands.empty() && !c.live)
        c.error = kNoFolder;
    else if (operands.size() > 1)
        c.error = kOneFolder + operands[1];
    else if (!operands.empty())
        c.check.folder = operands[0];
    return c;
}

// Colour needs a terminal and no --no-color. A non-empty NO_COLOR or a TERM of exactly "dumb"
// turns it off, while an empty NO_COLOR leaves it on.
bool command_line_colour(const CommandLine &c, const char *no_color, const char *term,
                         bool terminal) {
    return terminal && !c.no_colour && !(no_color && no_color[0]) &&
           !(term && strcmp(term, "dumb") == 0);
}
