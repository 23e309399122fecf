/*
 * Prepares what a spawn call takes: environmentWith builds the environment as NAME=value strings,
 * and wordPointers turns such strings into the pointer array that execve expects.
 */
#include "tests/support/child_environment.h"

extern char** environ;

namespace testsupport {

std::vector<std::string> environmentWith(const std::vector<EnvChange>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry(*e);
        bool replaced = false;
        // The "=" is part of the match, so a change to PATH leaves PATH_EXTRA alone.
        for (const EnvChange& change : changes) replaced = replaced || entry.starts_with(change.name + "=");
        if (!replaced) env.push_back(std::move(entry));
    }
    for (const EnvChange& change : changes) {
        if (change.value) env.push_back(change.name + "=" + *change.value);
    }
    return env;
}

std::vector<char*> wordPointers(std::vector<std::string>& words) {
    std::vector<char*> out;
    for (std::string& w : words) out.push_back(w.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace testsupport
