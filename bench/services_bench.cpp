// How fast the drawing services are: a fill of the whole screen must stay well below a
// millisecond, and a full row of text is what every title and death screen prints.

#include <benchmark/benchmark.h>

#include <string>

#include "backends/headless/headless_backend.h"
#include "services/console.h"
#include "services/screen_text.h"

namespace {

// A whole empty screen, painted alternately in two colours so every pass repaints it all.
void wholeScreenFloodFill(benchmark::State& state) {
    HeadlessBackend backend;
    Console con(backend);
    con.openScreen();
    int paint = 1;
    for (auto _ : state) {
        con.floodFill(320, 175, paint, 15);
        paint = 3 - paint;
        benchmark::DoNotOptimize(con.screen().pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * kScreenWidth * kScreenHeight);
}
BENCHMARK(wholeScreenFloodFill)->Unit(benchmark::kMicrosecond);

// The fill of a screen divided by walls into one corridor that turns 30 times.
void windingFloodFill(benchmark::State& state) {
    HeadlessBackend backend;
    Console con(backend);
    con.openScreen();
    for (int x = 20; x < 620; x += 20) {
        con.drawLine(x, (x / 20) % 2 == 1 ? 0 : 10, x, (x / 20) % 2 == 1 ? 340 : 349, 4);
    }
    int paint = 1;
    for (auto _ : state) {
        con.floodFill(10, 200, paint, 4);
        paint = 3 - paint;
        benchmark::DoNotOptimize(con.screen().pixels.data());
    }
}
BENCHMARK(windingFloodFill)->Unit(benchmark::kMicrosecond);

// One full row of 80 cells, with umlauts to convert.
void printFullRow(benchmark::State& state) {
    HeadlessBackend backend;
    Console con(backend);
    con.openScreen();
    std::string row;
    for (int i = 0; i < 8; ++i) row += "Grüße Ωä∩ ";
    for (auto _ : state) {
        con.printAt(12, 1, row);
        benchmark::DoNotOptimize(con.screen().pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * kTextColumns);
}
BENCHMARK(printFullRow)->Unit(benchmark::kMicrosecond);

// Reading the row back, as scenario tests do for every screen they check.
void readFullRow(benchmark::State& state) {
    HeadlessBackend backend;
    Console con(backend);
    con.openScreen();
    for (int i = 0; i < 8; ++i) con.printAt(12, 1 + 10 * i, "Noch 'ne R");
    for (auto _ : state) benchmark::DoNotOptimize(readCells(con.screen(), 12, 1, kTextColumns));
    state.SetItemsProcessed(state.iterations() * kTextColumns);
}
BENCHMARK(readFullRow)->Unit(benchmark::kMicrosecond);

// A large ellipse outline at the default aspect.
void largeEllipse(benchmark::State& state) {
    HeadlessBackend backend;
    Console con(backend);
    con.openScreen();
    int colour = 1;
    for (auto _ : state) {
        con.drawEllipse(320, 175, 300, colour);
        colour = 3 - colour;
    }
}
BENCHMARK(largeEllipse)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
