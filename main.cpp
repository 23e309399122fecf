// Resistor colour-code calculator (IEC 60062:2016).
#include <exception>
#include <iostream>

#include "window/program.h"

int main(int /*argc*/, char** argv) {
    try {
        return window::runProgram(argv[0]);
    } catch (const std::exception& e) {
        std::cerr << "direnc: " << e.what() << '\n';
    } catch (...) {
        std::cerr << "direnc: unexpected error\n";
    }
    return 1;
}
