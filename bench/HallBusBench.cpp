// One WM_COPYDATA send over the hall bus to a window of another thread and
// its answer, as the hall's start data travels: the record's size is the
// argument (the largest start data is about 24 KB).
#include "platform/Message.h"
#include "platform/Window.h"
#include "platform/WindowBus.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

LRESULT AnswerProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  if (nMsg == WM_COPYDATA) return static_cast<LRESULT>(reinterpret_cast<const COPYDATASTRUCT*>(lParam)->cbData);
  return DefWindowProc(hWnd, nMsg, wParam, lParam);
}

// The bus folder is fixed at its first use: one for the whole run.
char g_szFolder[] = "/tmp/kvbusbench-XXXXXX";

void BM_BusSendCopyData(benchmark::State& state) {
  static const bool s_bFolder = [] {
    if (mkdtemp(g_szFolder) == nullptr) return false;
    setenv("XDG_RUNTIME_DIR", g_szFolder, 1);
    atexit([] {
      rmdir((std::string(g_szFolder) + "/velt-bus").c_str());
      rmdir(g_szFolder);
    });
    return true;
  }();
  if (!s_bFolder) {
    state.SkipWithError("no folder");
    return;
  }
  std::promise<std::pair<HWND, DWORD>> made;
  std::thread owner([&made] {
    WNDCLASS wc{};
    wc.lpfnWndProc = AnswerProc;
    wc.lpszClassName = "BusBenchWindow";
    RegisterClass(&wc);
    const HWND hWnd = CreateWindowEx(WS_EX_BUS, "BusBenchWindow", "", 0, 0, 0, 0, 0, 0, nullptr);
    made.set_value({hWnd, GetCurrentThreadId()});
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0) > 0) DispatchMessage(&msg);
    DestroyWindow(hWnd);
  });
  const auto [hWnd, dwThread] = made.get_future().get();
  std::vector<BYTE> record(static_cast<size_t>(state.range(0)), 0x5A);
  COPYDATASTRUCT cds{1, static_cast<DWORD>(record.size()), record.data()};
  for (auto _ : state) {
    LRESULT lResult = 0;
    if (!platform::BusSend(hWnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), 5000, &lResult)) {
      state.SkipWithError("send failed");
      break;
    }
    benchmark::DoNotOptimize(lResult);
  }
  PostThreadMessage(dwThread, WM_QUIT, 0, 0);
  owner.join();
}
BENCHMARK(BM_BusSendCopyData)->Arg(188)->Arg(24020)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
