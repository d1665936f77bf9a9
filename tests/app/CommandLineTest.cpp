/*
 * Checks how a command line is turned into an action, a mistake text and a list of files, without
 * opening a window. The parsing tests go through Parse, which puts a program name in front of the
 * arguments and hands them on as main would get them. The usage text is checked on its own.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

using TAction = TCommandLine::TAction;

// The vector has no closing null pointer, so the count is the only end of the array that the
// parser is given.
TCommandLine Parse(std::initializer_list<const char*> arguments) {
    std::vector<const char*> argv{"tunaria"};
    argv.insert(argv.end(), arguments);
    return ParseCommandLine(int(argv.size()), argv.data());
}

TEST(CommandLine, AnswersWithoutAWindowOrNamesTheMistake) {
    struct Case {
        std::initializer_list<const char*> Arguments;
        TAction Action;
        std::string Mistake;
    };
    // The first argument that settles the matter wins: "-x" before "--help" is a mistake, while
    // "-h" before a file is help. "--style=fusion=x" passes, so "--stylez" is the one reported.
    const Case cases[] = {
        {{"--help"}, TAction::Help, ""},
        {{"-h", "a.mp3"}, TAction::Help, ""},
        {{"a.mp3", "--version"}, TAction::Version, ""},
        {{"--verbose"}, TAction::Mistake, "unknown option --verbose"},
        {{"-x", "--help"}, TAction::Mistake, "unknown option -x"},
        {{"--style=fusion=x", "--stylez"}, TAction::Mistake, "unknown option --stylez"},
        {{"-reverse=1"}, TAction::Mistake, "unknown option -reverse=1"},
        {{"a.mp3", "-platform"}, TAction::Mistake, "option -platform needs a value"},
    };
    for (const Case& c : cases) {
        const TCommandLine line = Parse(c.Arguments);
        EXPECT_EQ(line.Action, c.Action) << *c.Arguments.begin();
        EXPECT_EQ(line.Mistake, c.Mistake) << *c.Arguments.begin();
    }
}

TEST(CommandLine, KeepsFilesInOrderAndLeavesQtsOptionsToQt) {
    // The options -platform and -session take the next argument with them, so "offscreen" and
    // "abc" are not files. A lone "-" is a file, and after "--" so is "--help".
    const TCommandLine line = Parse({"one.mp3", "-platform", "offscreen", "--style=fusion", "-reverse", "",
                                     "two.m3u", "-session", "abc", "-", "--", "--help", "-three.mp3"});
    EXPECT_EQ(line.Action, TAction::Run);
    EXPECT_EQ(line.Files, (std::vector<std::string>{"one.mp3", "two.m3u", "-", "--help", "-three.mp3"}));
}

TEST(CommandLine, TheUsageNamesTheProgramAndEveryOption) {
    const std::string usage = UsageText("tunaria");
    EXPECT_EQ(usage.rfind("Usage: tunaria [OPTION]... [FILE]...\n", 0), 0u);
    for (const char* option : {"--help", "--version", "--"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

} // namespace
