/*
 * Walks the arguments once from left to right, collecting files and stepping over Qt's options
 * together with their values. The first request for help or the version, or the first mistake,
 * ends the walk and decides the action; otherwise the action stays Run.
 */
#include "app/CommandLine.h"

#include <array>
#include <string_view>

namespace {

// Qt's own options (QGuiApplication, QApplication, the X11 platform), with one dash or two; the
// first set takes the next argument as its value.
constexpr std::array QtOptionsWithValue{
    "platform",     "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "qwindowicon",  "qwindowtitle",       "session",       "style",  "stylesheet",
    "display",      "geometry",           "title",         "name",   "visual",
    "qmljsdebugger"};
constexpr std::array QtFlags{"reverse", "widgetcount", "nograb", "dograb", "sync"};

// The option's name without its dashes and without an attached "=value".
std::string_view OptionName(std::string_view argument, bool& attachedValue) {
    // Expects an argument that starts with a dash. "--style=fusion" gives "style" with
    // `attachedValue` true; without "=", the whole rest is the name.
    argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
    const size_t equals = argument.find('=');
    attachedValue = equals != std::string_view::npos;
    return argument.substr(0, equals);
}

// Comparing with a `string_view` compares characters, not pointers; case counts.
template <size_t N> bool OneOf(const std::array<const char*, N>& names, std::string_view name) {
    for (const char* known : names)
        if (name == known)
            return true;
    return false;
}

} // namespace

// Files met before an early return stay in the result: "a.mp3 --version" gives Version with one
// file, so callers must look at Action first.
TCommandLine ParseCommandLine(int argc, const char* const* argv) {
    TCommandLine line;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.empty())
            continue;
        // A lone "-" counts as a file. After "--" so does everything else, even "-x.mp3" or a
        // second "--".
        if (optionsEnded || argument[0] != '-' || argument == "-") {
            line.Files.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "--help" || argument == "-h") {
            line.Action = TCommandLine::TAction::Help;
            return line;
        }
        if (argument == "--version") {
            line.Action = TCommandLine::TAction::Version;
            return line;
        }
        bool attachedValue = false;
        const std::string_view name = OptionName(argument, attachedValue);
        // A flag with a value, such as "-sync=1", is not skipped here and ends as an unknown
        // option.
        if (OneOf(QtFlags, name) && !attachedValue)
            continue;
        if (OneOf(QtOptionsWithValue, name)) {
            if (attachedValue)
                continue;
            // The next argument is taken as the value whatever it looks like: in "-style --help"
            // no help is shown. With nothing after it, "-style" is a mistake.
            if (i + 1 < argc) {
                ++i;
                continue;
            }
            line.Action = TCommandLine::TAction::Mistake;
            line.Mistake = "option " + std::string(argument) + " needs a value";
            return line;
        }
        line.Action = TCommandLine::TAction::Mistake;
        line.Mistake = "unknown option " + std::string(argument);
        return line;
    }
    return line;
}

// The options listed here are matched by hand in ParseCommandLine, so a new one must be added in
// both places.
std::string UsageText(const std::string& program) {
    return "Usage: " + program +
           " [OPTION]... [FILE]...\n"
           "Browse folders of MP3 files, build playlists and play them.\n"
           "\n"
           "FILEs (MP3 files, M3U or PLS playlists) are added to the playlist and played; when\n"
           "Tunaria is already running, they are handed to it.\n"
           "\n"
           "  -h, --help     show this help and exit\n"
           "      --version  show the version and exit\n"
           "      --         end of options: every later argument is a file\n"
           "\n"
           "Qt's own options (-platform, -style, -reverse, ...) are accepted as well.\n"
           "See tunaria(1) for the files and settings Tunaria uses.\n";
}
