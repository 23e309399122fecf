/*
 * Runs Orca as a child process in a temporary folder and turns its debug log into a growing list
 * of utterances. No thread reads the log: new speech enters the list only when a method polls it
 * through readLog(). The list is only appended to, so an index stays valid: a caller notes
 * spoken().size() before typing a key and passes it as `from` to look only at what follows. A
 * failed start shows up in ready(), which comes before the waits.
 */
#include "tests/a11y/orca_speech.h"

#include <unistd.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace a11ytest {
namespace {

using Clock = std::chrono::steady_clock;

// Runs Orca's own launcher with its debug log line-buffered and without the
// check for other Orcas of the user (ours lives on a desktop of its own, and
// the same user may run other tests' Orcas at the same time): `otherOrcas`
// up to Orca 48, `other_orcas` from Orca 51 on, which refuses to start
// ("Another screen reader process is already running") while another runs.
constexpr const char* kLauncher = R"(import builtins, sys
program, log = sys.argv[1], sys.argv[2]
real_open = builtins.open
def open_log_line_buffered(file, mode='r', *args, **kwargs):
    if file == log and 'w' in mode:
        return real_open(file, mode, 1, encoding='utf-8')
    return real_open(file, mode, *args, **kwargs)
builtins.open = open_log_line_buffered
sys.argv = ['orca', '--debug-file', log]
launcher = {'__name__': 'orca_launcher', '__file__': program}
exec(compile(real_open(program).read(), program, 'exec'), launcher)
for name in ('otherOrcas', 'other_orcas'):
    launcher[name] = lambda: []
sys.exit(launcher['main']())
)";

constexpr std::string_view kSpeech = "SPEECH OUTPUT: '";

}  // namespace

std::string OrcaSpeech::program() {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // An empty PATH entry means the current directory: "/usr/bin::/bin" tries "./orca" second.
        const std::string candidate = (dir.empty() ? "." : dir) + "/orca";
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// Reports no failure itself: each early return leaves orca_ null, which ready() turns into a
// reason.
OrcaSpeech::OrcaSpeech(const std::vector<windowtest::EnvChange>& desktop) {
    char pattern[] = "/tmp/direnc-orca-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    dir_ = pattern;
    log_ = dir_ + "/orca.log";
    std::filesystem::create_directories(dir_ + "/data");
    std::vector<windowtest::EnvChange> env = desktop;
    // A home inside the temporary folder, with GSettings kept in memory below, keeps the user's
    // own settings out of the run and unchanged by it.
    env.push_back({"HOME", dir_});
    env.push_back({"XDG_DATA_HOME", dir_ + "/data"});  // Orca's settings
    env.push_back({"GSETTINGS_BACKEND", "memory"});
    env.push_back({"SPEECHD_CMD", "/bin/false"});      // no speech server: speech is only logged
    env.push_back({"PYTHONUNBUFFERED", "1"});
    const std::string orca = program();
    if (orca.empty()) return;
    // The Python that Orca's launcher names: its modules are installed for it.
    std::string interpreter;
    std::getline(std::ifstream(orca), interpreter);
    interpreter = interpreter.starts_with("#!") ? interpreter.substr(2) : "/usr/bin/python3";
    interpreter.erase(0, interpreter.find_first_not_of(' '));
    interpreter.erase(interpreter.find_last_not_of(" \r") + 1);
    // With "-c", Python's sys.argv[0] is "-c" itself, so the launcher finds the orca path in
    // argv[1] and the log in argv[2].
    orca_ = std::make_unique<windowtest::RunningProcess>(
        std::vector<std::string>{interpreter, "-c", kLauncher, orca, log_}, env);
}

OrcaSpeech::~OrcaSpeech() {
    // Orca has to be gone before its folder is removed, as it still writes its log there.
    orca_.reset();  // SIGKILL by its PID, then reaped
    if (!dir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
}

bool OrcaSpeech::ready(std::string& why) {
    if (program().empty()) {
        why = "orca is not installed (Debian package orca)";
        return false;
    }
    if (!orca_ || !orca_->started()) {
        why = "orca did not start";
        return false;
    }
    const auto end = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < end) {
        readLog();
        for (const std::string& line : spoken_)
            if (line.starts_with("Screen reader on")) return true;
        // This wait is also the loop's pause, so an Orca that exits early is noticed within about
        // 50 ms instead of after the full 30 s.
        if (const std::optional<int> status = orca_->waitFor(std::chrono::milliseconds(50))) {
            why = "orca ended with status " + std::to_string(*status);
            return false;
        }
    }
    why = "orca said nothing in 30 s";
    return false;
}

void OrcaSpeech::readLog() {
    std::ifstream in(log_, std::ios::binary);
    if (!in) return;
    in.seekg(static_cast<std::streamoff>(readUpTo_));
    std::string chunk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Counts an unfinished last line as read too, since partial_ keeps it. "SPEECH OUTPUT: 'Ka"
    // followed by "hve.'" and a newline in the next read gives one utterance, "Kahve.".
    readUpTo_ += chunk.size();
    partial_ += chunk;
    std::size_t start = 0;
    for (std::size_t end; (end = partial_.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string_view line(partial_.data() + start, end - start);
        const auto at = line.find(kSpeech);
        if (at == std::string_view::npos) continue;
        const std::string_view rest = line.substr(at + kSpeech.size());
        // "SPEECH OUTPUT: 'text'" and then, for most, the voice: "{'established': False}".
        auto close = std::min(rest.find("'{"), rest.find("' {"));
        // Without a voice part the last quote ends the text, so an apostrophe survives: "it's on'"
        // gives "it's on".
        if (close == std::string_view::npos) close = rest.rfind('\'');
        spoken_.emplace_back(rest.substr(0, close == std::string_view::npos ? rest.size() : close));
    }
    // Only now, because the views in the loop point into partial_; the unfinished tail stays for
    // the next read.
    partial_.erase(0, start);
}

const std::vector<std::string>& OrcaSpeech::spoken() {
    readLog();
    return spoken_;
}

// Reads and searches before looking at the clock, so a deadline of 0 ms still checks once
// everything logged so far.
std::optional<std::size_t> OrcaSpeech::waitFor(const std::function<bool(const std::string&)>& match,
                                               std::size_t from, std::chrono::milliseconds deadline) {
    const auto end = Clock::now() + deadline;
    for (;;) {
        readLog();
        for (std::size_t i = from; i < spoken_.size(); ++i)
            if (match(spoken_[i])) return i;
        if (Clock::now() >= end) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Silence counts from the call at the earliest: with 800 ms, speech noticed after 300 ms moves the
// return to about 1100 ms. Steady talk ends the wait after 10 s, without an error.
void OrcaSpeech::settle(std::chrono::milliseconds quiet) {
    const auto end = Clock::now() + std::chrono::seconds(10);
    std::size_t seen = spoken().size();
    auto lastChange = Clock::now();
    while (Clock::now() < end && Clock::now() - lastChange < quiet) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (spoken().size() != seen) {
            seen = spoken_.size();
            lastChange = Clock::now();
        }
    }
}

std::string OrcaSpeech::heard(std::size_t from) {
    readLog();
    std::string out;
    for (std::size_t i = from; i < spoken_.size(); ++i) out += "  \"" + spoken_[i] + "\"\n";
    return out.empty() ? "  (nothing)\n" : out;
}

}  // namespace a11ytest
