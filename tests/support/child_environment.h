#pragma once
// What the tests' helpers hand a child process they start: this process's
// environment with some variables set or unset, and argument and
// environment words as execve and posix_spawn take them.

#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct EnvChange {
    std::string name;
    std::optional<std::string> value;  // empty: unset it
};

// This process's environment with `changes` applied.
std::vector<std::string> environmentWith(const std::vector<EnvChange>& changes);

// Pointers to the words, ending in nullptr; valid while `words` is unchanged.
std::vector<char*> wordPointers(std::vector<std::string>& words);

}  // namespace testsupport
