/*
 * Turns the arguments into one CommandLine and supplies the Turkish texts that answer it.
 * readCommandLine walks the arguments and passes long options to readLongOption, which looks them
 * up in kOptions; a refusal from either carries its reason and the argument as given.
 * badArgumentText later puts that reason into words. Nothing here prints or exits, so the caller
 * chooses stream and status.
 */
#include "window/command_line.h"

#include <array>

#include "window/app_settings.h"

namespace window {
namespace {

struct LongOption {
    std::string_view name;  // without the leading "--"
    CommandAction action;
};

constexpr std::array kOptions{
    LongOption{"help", CommandAction::Help},
    LongOption{"version", CommandAction::Version},
};

CommandLine bad(BadArgument why, std::string_view argument) {
    return {CommandAction::BadArgument, why, std::string(argument)};
}

// getopt_long's rules: an exact name wins, otherwise a prefix of exactly one name.
CommandLine readLongOption(std::string_view argument) {
    std::string_view name = argument.substr(2);
    const std::size_t equals = name.find('=');
    const bool hasValue = equals != std::string_view::npos;
    // Only the part before the first "=" is matched, while refusals still quote the whole
    // argument.
    if (hasValue) name = name.substr(0, equals);

    const LongOption* found = nullptr;
    int prefixMatches = 0;
    for (const LongOption& option : kOptions) {
        if (option.name == name) {
            found = &option;
            // Set rather than incremented: an exact name drops any prefix matches counted before
            // it, so it can't be ambiguous.
            prefixMatches = 1;
            break;
        }
        // Every name starts with the empty string, so without the first test "--=x" would match
        // each option instead of being unknown.
        if (!name.empty() && option.name.starts_with(name)) {
            found = &option;
            ++prefixMatches;
        }
    }
    if (prefixMatches == 0) return bad(BadArgument::UnknownOption, argument);
    if (prefixMatches > 1) return bad(BadArgument::AmbiguousOption, argument);
    // Checked after the name: "--ver=1" is a known option with a value, but "--foo=1" is an
    // unknown option.
    if (hasValue) return bad(BadArgument::OptionWithValue, argument);
    return {found->action, BadArgument::None, {}};
}

// The argument comes back on one line whatever it holds.
std::string printable(std::string_view argument) {
    std::string out(argument);
    // The cast keeps UTF-8 intact: where char is signed, bytes from 0x80 up are negative and would
    // pass as below 0x20. A newline becomes "?", while "ş" (C5 9F) stays.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

}  // namespace

CommandLine readCommandLine(std::span<const char* const> args) {
    bool optionsEnded = false;
    for (const char* raw : args) {
        // A null entry is read as an empty argument, which is then refused as an operand.
        const std::string_view argument = raw != nullptr ? raw : "";
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        // The size test comes before the indexing and makes "" and a lone "-" operands. After "--"
        // even "--help" is one, and so is a second "--".
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') return bad(BadArgument::Operand, argument);
        if (argument[1] != '-') return bad(BadArgument::UnknownOption, argument);
        CommandLine option = readLongOption(argument);
        if (option.action != CommandAction::Run) return option;
    }
    // Reached with no arguments or just "--"; the default members mean Run.
    return {};
}

std::string usageText() {
    std::string text;
    text.append("Kullanım: ").append(app::kProgramName).append(" [SEÇENEK]\n");
    text.append(
        "Direnç renk kodu hesaplayıcı: 4, 5 ve 6 bantlı dirençlerin renk\n"
        "bantlarından değeri, toleransı, sıcaklık katsayısını ve izin verilen\n"
        "aralığı gösteren bir pencere açar.\n"
        "\n"
        "Seçenekler:\n"
        "      --help     bu yardımı gösterir ve çıkar\n"
        "      --version  sürüm bilgisini gösterir ve çıkar\n"
        "\n"
        "Çıkış durumu:\n"
        " 0  olağan çıkış\n"
        " 1  araç takımı yüklenemedi (örneğin ekran yok) ya da beklenmeyen bir hata\n"
        " 2  geçersiz komut satırı argümanı\n"
        "\n");
    text.append("Ana sayfa: ").append(app::kWebAddress).append("\n");
    return text;
}

std::string versionText() {
    std::string text;
    text.append(app::kProgramName).append(" ").append(app::kVersion).append("\n");
    text.append(
        "Telif hakkı (c) 2026 direnc yazarları.\n"
        "MIT lisansı: bu yazılımı kullanmakta, değiştirmekte ve dağıtmakta özgürsünüz.\n"
        "Hiçbir garanti verilmez.\n");
    return text;
}

std::string badArgumentText(const CommandLine& commandLine) {
    std::string_view what = "geçersiz argüman";
    switch (commandLine.bad) {
        case BadArgument::UnknownOption: what = "bilinmeyen seçenek"; break;
        case BadArgument::AmbiguousOption: what = "belirsiz seçenek"; break;
        case BadArgument::OptionWithValue: what = "seçenek değer almaz"; break;
        case BadArgument::Operand: what = "beklenmeyen argüman"; break;
        case BadArgument::None: break;
    }
    std::string text;
    text.append(app::kProgramName).append(": ").append(what).append(": '");
    text.append(printable(commandLine.argument)).append("'; seçenekler için: ");
    text.append(app::kProgramName).append(" --help\n");
    return text;
}

}  // namespace window
