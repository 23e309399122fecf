// One pass of the program's loop against a real window under a private Xvfb:
// a read that finds an event waiting, two label texts and six fills set.
// "Unchanged" sets what is already shown (the usual pass); "Changed" flips
// every text and fill, so each set reaches Tk and a redraw follows.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "gui/toolkit.h"
#include "gui/window.h"
#include "tests/support/xvfb_server.h"

namespace {

struct Scene {
    std::unique_ptr<gui::Toolkit> toolkit;
    std::unique_ptr<gui::Window> window;
    std::array<gui::CanvasItem, 6> items{};
    std::string selectorPath;
};

Scene* scene() {
    static std::unique_ptr<Scene> shared = [] () -> std::unique_ptr<Scene> {
        std::string why;
        if (testsupport::sharedXvfb(why) == nullptr) {
            std::fprintf(stderr, "gui_bench: %s\n", why.c_str());
            return nullptr;
        }
        auto s = std::make_unique<Scene>();
        s->toolkit = gui::Toolkit::load("gui_bench", why, {720, 480});
        if (!s->toolkit) {
            std::fprintf(stderr, "gui_bench: %s\n", why.c_str());
            return nullptr;
        }
        s->toolkit->useTheme("LightGrey6");
        const std::vector<std::string> colours{"Siyah", "Kahve", "Kırmızı"};
        gui::WindowSpec layout{
            .title = "Ölçüm",
            .pixels = {720, 480},
            .rows = {{gui::Canvas{.pixels = {300, 100}, .topRight = {300, 100}, .background = "lightblue", .key = "graph"}},
                     {gui::Label{.caption = "Direnç değeri...", .size = gui::Size{100, 1}, .key = "-YAZ1-"}},
                     {gui::Label{.caption = "...", .size = gui::Size{100, 1}, .key = "-YAZ2-"}},
                     {gui::Selector{.entries = colours, .initial = "Kahve", .key = "-COMBO-"}}}};
        s->window = s->toolkit->createWindow(layout);
        for (std::size_t i = 0; i < s->items.size(); ++i) {
            const double left = 13 + 30.0 * static_cast<double>(i);
            s->items[i] = s->window->drawRectangle("graph", {left, 10}, {left + 27, 80}, "darkgray");
        }
        s->selectorPath = s->window->pathOf("-COMBO-");
        return s;
    }();
    return shared.get();
}

// One pass; `flip` chooses between two complete sets of texts and fills.
void pass(Scene& s, bool flip) {
    static const std::array<const char*, 6> kFills[2] = {
        {"yellow", "purple", "red", "gold", "Gray", "darkorange"},
        {"brown", "black", "green", "blue", "white", "silver"}};
    static const char* kFirst[2] = {"4.700 K ±%5", "1.000 M ±%1"};
    static const char* kSecond[2] = {"4.465 K - 4.935 K", "990.000 K - 1.010 M"};
    const int set = flip ? 1 : 0;
    // The event the read finds: queued like a real selection would be.
    s.toolkit->call({"event", "generate", s.selectorPath, "<<ComboboxSelected>>", "-when", "tail"});
    gui::ReadResult r = s.window->read(std::chrono::milliseconds(100));
    benchmark::DoNotOptimize(r);
    s.window->setText("-YAZ1-", kFirst[set]);
    s.window->setText("-YAZ2-", kSecond[set]);
    for (std::size_t i = 0; i < s.items.size(); ++i) s.window->setFill("graph", s.items[i], kFills[set][i]);
}

void BM_PassUnchanged(benchmark::State& state) {
    Scene* s = scene();
    if (s == nullptr) {
        state.SkipWithError("no X server for the benchmark");
        return;
    }
    pass(*s, false);
    for (auto _ : state) pass(*s, false);
}
BENCHMARK(BM_PassUnchanged)->Unit(benchmark::kMicrosecond);

void BM_PassChanged(benchmark::State& state) {
    Scene* s = scene();
    if (s == nullptr) {
        state.SkipWithError("no X server for the benchmark");
        return;
    }
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        pass(*s, flip);
    }
}
BENCHMARK(BM_PassChanged)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
