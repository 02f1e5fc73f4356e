// The chat box: 1,000 marked-up chat lines appended to a box that keeps 200
// lines (parsing, layout, dropping the oldest line once full), and one full
// redraw of a 300 x 200 chat box of 14-pixel lines on FreeType glyphs, with
// the pixel cache (a scroll of one line) and without it.
#include "engine/controls/BoardObject.h"
#include "engine/controls/TextBoxObject.h"

#include "tests/engine/controls/ControlKit.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int LINE_COUNT = 1000;
constexpr int LINE_LIMIT = 200;

std::vector<std::string> ChatLines() {
  std::vector<std::string> lines;
  for (int i = 0; i < LINE_COUNT; ++i) {
    lines.push_back("\n#r[系统]#k <c=16711680;e=b>玩家" + std::to_string(i) +
                    "<>：出牌 <e=u>三带二<> and a few words of chat #<" + std::to_string(i * 7) + "#>");
  }
  return lines;
}

// The view moved by hand, so that a benchmark times exactly one redraw.
class ChatBox : public CTextBoxObject {
 public:
  void SetScrollY(int y) { m_nScrollY = y; }
};

ChatBox* MakeChatBox(ControlKit& kit, DWORD dwFlags) {
  auto* pBox = kit.Make<ChatBox>();
  pBox->Create(300, 200, TB_KEEP_IN_VIEW | TB_BACK_COLOR | dwFlags, 0);
  pBox->SetMaxLines(LINE_LIMIT);
  pBox->MoveTo(400, 300);
  pBox->Show();
  return pBox;
}

void BM_AppendChatLines(benchmark::State& state) {
  ControlKit kit;
  const std::vector<std::string> lines = ChatLines();
  for (auto _ : state) {
    state.PauseTiming();
    // Lines arriving between two ticks: one redraw is requested for them
    // all, and drawing is the other benchmark's.
    CTextBoxObject* pBox = MakeChatBox(kit, 0);
    state.ResumeTiming();
    for (const std::string& line : lines) pBox->AppendText(line.c_str());
    benchmark::DoNotOptimize(pBox->GetNodeCount());
    state.PauseTiming();
    kit.m_pScene->RemoveObject(pBox->GetId());
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * LINE_COUNT);
}
BENCHMARK(BM_AppendChatLines)->Unit(benchmark::kMillisecond);

void BM_RedrawFullChatBox(benchmark::State& state) {
  ControlKit kit;
  ChatBox* pBox = MakeChatBox(kit, TB_REDRAW_AT_ONCE);
  for (const std::string& line : ChatLines()) pBox->AppendText(line.c_str());
  const int bUseCache = static_cast<int>(state.range(0));
  const int nEnd = pBox->GetScrollY();
  int nLine = 16;
  for (auto _ : state) {
    // With the cache the view moves by one line, so most glyphs are copied.
    if (bUseCache) {
      pBox->SetScrollY(nEnd - nLine);
      nLine = 16 - nLine;
    }
    pBox->Redraw(bUseCache);
    benchmark::DoNotOptimize(pBox->GetTextBoard()->GetPixels());
  }
}
BENCHMARK(BM_RedrawFullChatBox)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
