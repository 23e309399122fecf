// Resistor colour-code calculator (IEC 60062:2016).
#include <cstdio>
#include <exception>

#include "window/program.h"

int main(int /*argc*/, char** argv) {
    try {
        return window::runProgram(argv[0]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "direnc: %s\n", e.what());
    } catch (...) {
        std::fputs("direnc: unexpected error\n", stderr);
    }
    return 1;
}
