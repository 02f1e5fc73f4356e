// Board text on the real FreeType glyph source: a 40-character GBK line at
// 12 px drawn into a board with warm glyphs (goal: under 20 us), over the
// text of the draw before (every glyph pixel blended) and onto a cleared
// board, and the measurement of the same line.
#include "engine/controls/BoardObject.h"
#include "engine/controls/FreeTypeGlyphSource.h"
#include "engine/controls/TextRenderer.h"

#include <benchmark/benchmark.h>

namespace {

// 40 double-byte characters.
constexpr const char* LINE = "皇帝保镖反贼四副牌五人对战出牌过牌炸弹春天"
                             "登基退位进贡买三同花顺连对飞机三带二单";

struct BoardFixture {
  BoardFixture() : renderer(std::make_unique<CFreeTypeGlyphSource>()) {
    renderer.Init();
    board.Create(500, 16, 0xff00ff, &renderer);
    board.SetFont(12, 400, "宋体");
    board.SetTextColor(0xffffff, 1.0);
  }
  CTextRenderer renderer;
  CBoardObject board;
};

void BM_BoardDrawLine(benchmark::State& state) {
  BoardFixture f;
  f.board.DrawText(0, 2, LINE);  // warms the glyph cache
  for (auto _ : state) {
    f.board.DrawText(0, 2, LINE);
    benchmark::DoNotOptimize(f.board.GetPixels());
  }
  state.SetItemsProcessed(state.iterations() * 40);
}
BENCHMARK(BM_BoardDrawLine);

// The same line onto a freshly cleared, transparent board (the clear of its
// 500 x 16 pixels included), as a caption is drawn.
void BM_BoardClearAndDrawLine(benchmark::State& state) {
  BoardFixture f;
  f.board.DrawText(0, 2, LINE);
  for (auto _ : state) {
    f.board.Clear();
    f.board.DrawText(0, 2, LINE);
    benchmark::DoNotOptimize(f.board.GetPixels());
  }
  state.SetItemsProcessed(state.iterations() * 40);
}
BENCHMARK(BM_BoardClearAndDrawLine);

void BM_BoardMeasureLine(benchmark::State& state) {
  BoardFixture f;
  for (auto _ : state) benchmark::DoNotOptimize(f.board.MeasureText(LINE, 500));
  state.SetItemsProcessed(state.iterations() * 40);
}
BENCHMARK(BM_BoardMeasureLine);

void BM_RendererMeasureText(benchmark::State& state) {
  BoardFixture f;
  TEXT_STYLE style = f.board.GetFontBlock();
  f.renderer.SetStyle(&style);
  int nRight = 0;
  int nBottom = 0;
  for (auto _ : state) {
    f.renderer.MeasureText(0, 0, LINE, &nRight, &nBottom);
    benchmark::DoNotOptimize(nRight);
  }
}
BENCHMARK(BM_RendererMeasureText);

}  // namespace

BENCHMARK_MAIN();
