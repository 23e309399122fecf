// The window's widgets at 96 DPI, where each lies and how large it is, held
// in a table (window_geometry_96dpi.txt) that the Windows build's test
// compares its own window with: the two builds must show the same window.
// Here the Linux build must still lay it out as the table says; when a
// change of the layout is meant, the test prints the table to put there.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/xvfb_server.h"
#include "tests/window/program_driver.h"
#include "window/window_layout.h"

namespace {

using windowtest::ProgramDriver;

// Every widget the window shows on its first tab, as "x y width height"
// from the window's corner, sorted: the table's form.
std::vector<std::string> shownWidgets(ProgramDriver& program) {
    const std::string top = program.topPath();
    const int left = program.rootX(top);
    const int upper = program.rootY(top);
    std::vector<std::string> rows;
    std::vector<std::string> pending{top};
    while (!pending.empty()) {
        const std::string path = pending.back();
        pending.pop_back();
        if (program.call({"winfo", "toplevel", path}) != top || program.call({"winfo", "ismapped", path}) != "1")
            continue;
        std::ostringstream row;
        row << program.rootX(path) - left << " " << program.rootY(path) - upper << " " << program.width(path) << " "
            << program.height(path);
        rows.push_back(row.str());
        std::istringstream children(program.call({"winfo", "children", path}));
        for (std::string child; children >> child;) pending.push_back(child);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::vector<std::string> tableRows() {
    std::ifstream in(WINDOW_GEOMETRY_TABLE);
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line.front() != '#') rows.push_back(line);
    return rows;
}

TEST(WindowGeometry, TheLinuxBuildLaysTheWindowOutAsTheTableSays) {
    REQUIRE_XVFB();
    ProgramDriver program;
    if (program.tk().scale() != 1) GTEST_SKIP() << "the table is for scale 1";
    program.pass();
    const std::vector<std::string> shown = shownWidgets(program);
    const std::vector<std::string> table = tableRows();
    ASSERT_FALSE(table.empty()) << "no table at " << WINDOW_GEOMETRY_TABLE;
    std::string now;
    for (const std::string& row : shown) now += row + "\n";
    EXPECT_EQ(shown, table) << "the window's widgets now, for " << WINDOW_GEOMETRY_TABLE << ":\n" << now;
}

}  // namespace
