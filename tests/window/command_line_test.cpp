// Reading the command line, and the texts it answers with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window/app_settings.h"
#include "window/command_line.h"

namespace {

using window::BadArgument;
using window::CommandAction;

// One command line and the reading expected of it. Rows that leave out bad and argument expect
// None and an empty string, so a reader that reports an error beside Help or Run fails too.
struct ReadCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and use only
    // letters, digits and underscores.
    std::string name;
    // The arguments without the program name; an empty list is a bare start.
    std::vector<const char*> args;
    CommandAction action;
    BadArgument bad = BadArgument::None;
    std::string argument{};
    // GoogleTest prints parameters through this operator; without it a failure would show the
    // struct's raw bytes.
    friend std::ostream& operator<<(std::ostream& out, const ReadCase& c) { return out << c.name; }
};

// The rows pin down the order of decisions. The first argument that decides wins, so "--help"
// hides a later "--bogus" but not an earlier one. A value is judged after the name: "--he=" still
// matches help and is reported as OptionWithValue, while "--x=1" is simply unknown. After "--"
// even "--help" is an operand.
const ReadCase kReadCases[] = {
    {"Nothing", {}, CommandAction::Run},
    {"EndOfOptionsAlone", {"--"}, CommandAction::Run},
    {"Help", {"--help"}, CommandAction::Help},
    {"Version", {"--version"}, CommandAction::Version},
    {"HelpPrefix", {"--he"}, CommandAction::Help},
    {"VersionPrefix", {"--v"}, CommandAction::Version},
    {"FirstOfHelpAndVersionWins", {"--version", "--help"}, CommandAction::Version},
    {"HelpBeforeABadOne", {"--help", "--bogus"}, CommandAction::Help},
    {"BadBeforeHelp", {"--bogus", "--help"}, CommandAction::BadArgument, BadArgument::UnknownOption, "--bogus"},
    {"UnknownLong", {"--colour"}, CommandAction::BadArgument, BadArgument::UnknownOption, "--colour"},
    {"LongerThanTheName", {"--helpme"}, CommandAction::BadArgument, BadArgument::UnknownOption, "--helpme"},
    {"CaseMatters", {"--HELP"}, CommandAction::BadArgument, BadArgument::UnknownOption, "--HELP"},
    {"ShortOption", {"-h"}, CommandAction::BadArgument, BadArgument::UnknownOption, "-h"},
    {"OptionWithValue", {"--version=2"}, CommandAction::BadArgument, BadArgument::OptionWithValue, "--version=2"},
    {"PrefixWithValue", {"--he="}, CommandAction::BadArgument, BadArgument::OptionWithValue, "--he="},
    {"UnknownWithValue", {"--x=1"}, CommandAction::BadArgument, BadArgument::UnknownOption, "--x=1"},
    {"EqualsAlone", {"--="}, CommandAction::BadArgument, BadArgument::UnknownOption, "--="},
    {"Operand", {"4bant"}, CommandAction::BadArgument, BadArgument::Operand, "4bant"},
    {"Dash", {"-"}, CommandAction::BadArgument, BadArgument::Operand, "-"},
    {"EmptyArgument", {""}, CommandAction::BadArgument, BadArgument::Operand, ""},
    {"HelpAfterEndOfOptions", {"--", "--help"}, CommandAction::BadArgument, BadArgument::Operand, "--help"},
};

class ReadCommandLine : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadCommandLine, DecidesByTheFirstArgumentThatMatters) {
    const ReadCase& c = GetParam();
    const window::CommandLine got = window::readCommandLine(c.args);
    EXPECT_EQ(got.action, c.action);
    EXPECT_EQ(got.bad, c.bad);
    EXPECT_EQ(got.argument, c.argument);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadCommandLine, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return info.param.name; });

TEST(CommandLineTexts, UsageListsEveryOptionAndTheExitStatuses) {
    const std::string usage = window::usageText();
    EXPECT_TRUE(usage.starts_with("Kullanım: direnc [SEÇENEK]\n")) << usage;
    // The blanks around the digits keep a digit inside a longer number or a version from passing
    // for an exit status.
    for (const char* part : {"--help", "--version", "Çıkış durumu", " 0 ", " 1 ", " 2 "})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    EXPECT_NE(usage.find(app::kWebAddress), std::string::npos);
    EXPECT_TRUE(usage.ends_with("\n"));
}

TEST(CommandLineTexts, VersionStartsWithNameAndVersion) {
    const std::string version = window::versionText();
    // Compares the whole first line, so extra text after the version number fails as well.
    EXPECT_EQ(version.substr(0, version.find('\n')), "direnc " + std::string(app::kVersion));
    EXPECT_NE(version.find("MIT"), std::string::npos);
}

// A single argument and the complete message expected for it, including the final newline.
struct BadTextCase {
    std::string name;
    const char* argument;
    std::string expected;
    friend std::ostream& operator<<(std::ostream& out, const BadTextCase& c) { return out << c.name; }
};

// In the Newline row each control character becomes one question mark, so "a", newline, "b", tab,
// "c" reads 'a?b?c'.
const BadTextCase kBadTextCases[] = {
    {"UnknownOption", "--bogus", "direnc: bilinmeyen seçenek: '--bogus'; seçenekler için: direnc --help\n"},
    {"Operand", "dosya", "direnc: beklenmeyen argüman: 'dosya'; seçenekler için: direnc --help\n"},
    {"WithValue", "--help=yes", "direnc: seçenek değer almaz: '--help=yes'; seçenekler için: direnc --help\n"},
    // Control characters must not break the message into several lines.
    {"Newline", "a\nb\tc", "direnc: beklenmeyen argüman: 'a?b?c'; seçenekler için: direnc --help\n"},
};

class BadArgumentText : public ::testing::TestWithParam<BadTextCase> {};

TEST_P(BadArgumentText, IsOneLineNamingTheArgumentAndPointingToHelp) {
    // The argument goes through readCommandLine first, so the message is checked against what the
    // reader really reports and not a result built by hand.
    const std::vector<const char*> args{GetParam().argument};
    EXPECT_EQ(window::badArgumentText(window::readCommandLine(args)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadArgumentText, ::testing::ValuesIn(kBadTextCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
