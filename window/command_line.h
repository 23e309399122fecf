#pragma once
// The command line, read before the toolkit loads so that --help and --version
// work without a display. The program takes no operands; its options follow
// GNU conventions (long options, unambiguous prefixes such as --ver, "--" ends
// the options).

#include <span>
#include <string>
#include <string_view>

namespace window {

enum class CommandAction { Run, Help, Version, BadArgument };

enum class BadArgument { None, UnknownOption, AmbiguousOption, OptionWithValue, Operand };

struct CommandLine {
    CommandAction action = CommandAction::Run;
    BadArgument bad = BadArgument::None;
    std::string argument{};  // the bad argument, as given
};

// `args` are the arguments after the program's name. The first --help,
// --version or bad argument decides, as getopt's loop would.
CommandLine readCommandLine(std::span<const char* const> args);

// Full text for standard output, ending in a newline.
std::string usageText();
std::string versionText();
// One line for standard error, ending in a newline.
std::string badArgumentText(const CommandLine& commandLine);

// Exit statuses, as the manual page lists them.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitBadArgument = 2;

}  // namespace window
