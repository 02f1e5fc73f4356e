// The socket library's costs: the codec's AES stage and the packet CRC
// beside libcrypto's and zlib's raw speed on the same buffers, and one
// request's round trip on loopback through the whole stack (codec,
// fragments, CRC, socket thread, stand-in server and back).
#include <benchmark/benchmark.h>

#include "net/BrxFragment.h"
#include "net/BrxPacketCodec.h"
#include "net/BrxSocket.h"
#include "platform/Message.h"
#include "standins/server/StandinServer.h"

#include <openssl/evp.h>
#include <time.h>
#include <zlib.h>

#include <algorithm>
#include <vector>

namespace {

const BYTE kKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// The bytes depend only on the index, so every run works on the same data. The cast keeps the low
// eight bits: the values start 7, 138, 13 (269 - 256), and as 131 is odd, the pattern repeats only
// after 256 bytes.
std::vector<BYTE> Plain(size_t n) {
  std::vector<BYTE> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<BYTE>(i * 131 + 7);
  return bytes;
}

void BM_CodecAesStageEncode(benchmark::State& state) {
  const std::vector<BYTE> plain = Plain(static_cast<size_t>(state.range(0)));
  CBrxPacketCodec codec(kKey, 128, BRX_CODEC_AES, 0);
  CBrxBuffer buffer;
  for (auto _ : state) {
    // CipherStage changes the buffer it is given, so each pass must start again from the plain
    // bytes; the refill is therefore part of the measured time.
    buffer.Reset();
    buffer.Append(plain.data(), plain.size());
    codec.CipherStage(buffer, BRX_CODEC_ENCODE);
    benchmark::DoNotOptimize(buffer.GetData());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * plain.size()));
}
BENCHMARK(BM_CodecAesStageEncode)->Arg(4000)->Arg(65536);

void BM_CodecAesStageDecode(benchmark::State& state) {
  const std::vector<BYTE> plain = Plain(static_cast<size_t>(state.range(0)));
  CBrxPacketCodec codec(kKey, 128, BRX_CODEC_AES, 0);
  // Encoded once, outside the timed loop. Each pass decodes a copy, since decoding in place would
  // leave nothing encoded for the next pass.
  CBrxBuffer encoded;
  encoded.Append(plain.data(), plain.size());
  codec.CipherStage(encoded, BRX_CODEC_ENCODE);
  CBrxBuffer buffer;
  for (auto _ : state) {
    buffer.Reset();
    buffer.Append(encoded.GetData(), encoded.GetSize());
    codec.CipherStage(buffer, BRX_CODEC_DECODE);
    benchmark::DoNotOptimize(buffer.GetData());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * plain.size()));
}
BENCHMARK(BM_CodecAesStageDecode)->Arg(4000)->Arg(65536);

// libcrypto alone: one context made once, the whole blocks enciphered.
void BM_RawEvpAes128Ecb(benchmark::State& state) {
  const std::vector<BYTE> plain = Plain(static_cast<size_t>(state.range(0)));
  // EVP_EncryptUpdate may in general write up to one block more than its input, hence the 16 spare
  // bytes.
  std::vector<BYTE> out(plain.size() + 16);
  EVP_CIPHER_CTX* pCtx = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(pCtx, EVP_aes_128_ecb(), nullptr, kKey, nullptr);
  EVP_CIPHER_CTX_set_padding(pCtx, 0);
  // Rounds down to whole blocks: 4000 gives 250 blocks and 65536 gives 4096, so nothing is cut off
  // at either size. With no partial block carried over and no chaining in ECB, the one context can
  // be used again in each pass without a new init.
  const int nWhole = static_cast<int>(plain.size() / 16 * 16);
  for (auto _ : state) {
    int nOut = 0;
    EVP_EncryptUpdate(pCtx, out.data(), &nOut, plain.data(), nWhole);
    benchmark::DoNotOptimize(out.data());
  }
  EVP_CIPHER_CTX_free(pCtx);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * plain.size()));
}
BENCHMARK(BM_RawEvpAes128Ecb)->Arg(4000)->Arg(65536);

// The CRC of a full fragment packet, with its CRC fields taken as zero.
void BM_FragmentCrc(benchmark::State& state) {
  CBrxBuffer packet;
  BRX_FRAGMENT_HEADER header{};
  header.nKind = BRX_KIND_MESSAGE;
  const std::vector<BYTE> piece = Plain(BRX_MAX_CHUNK);
  AppendFragmentPacket(packet, header, piece.data(), BRX_MAX_CHUNK, FALSE);
  const int32_t nLength = static_cast<int32_t>(packet.GetSize() - 4);
  for (auto _ : state) benchmark::DoNotOptimize(FragmentCrc(packet.GetData(), nLength));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * packet.GetSize()));
}
BENCHMARK(BM_FragmentCrc);

void BM_RawZlibCrc32(benchmark::State& state) {
  const std::vector<BYTE> bytes = Plain(BRX_MAX_CHUNK + BRX_FRAGMENT_OVERHEAD + 4);
  for (auto _ : state) benchmark::DoNotOptimize(crc32_z(0, bytes.data(), bytes.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_RawZlibCrc32);

// A request of 64 bytes answered with 256 bytes, as the game connection
// sends them (AES, CRC on every fragment). Reports the median per request.
void BM_LoopbackRoundTrip(benchmark::State& state) {
  // Declared before the socket, so on every return path it is destroyed after it.
  CStandinServer server;
  if (!server.Start(kKey, 128)) {
    state.SkipWithError("server did not start");
    return;
  }
  STANDIN_ANSWER answer;
  answer.data = Plain(256);
  // The answer is stored under the id that the request below carries, and before the connection
  // opens.
  server.SetAnswer(201001, answer);
  CBrxSocket socket(kKey, 128, BRX_CODEC_AES, 0, TRUE, BRX_MAX_CHUNK);
  if (!socket.Open("127.0.0.1", server.GetPort(), 5, 0, 0, FALSE, BRX_GAME_GREETING, sizeof BRX_GAME_GREETING, 0)) {
    state.SkipWithError("no connection");
    return;
  }
  const std::vector<BYTE> data = Plain(64);
  BRX_ROUTE route{};
  route.bNeedResponse = 1;
  BRX_MESSAGE request{};
  request.header.nId = 201001;
  request.nDataLength = static_cast<int32_t>(data.size());
  // The message only borrows the vector's bytes, so data must outlive the loop, which sends the
  // same request each time.
  request.pData = const_cast<BYTE*>(data.data());
  std::vector<double> times;
  for (auto _ : state) {
    timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    BRX_MESSAGE response{};
    BOOL bTimedOut = FALSE;
    if (!socket.SendAndWait(route, request, &response, &bTimedOut, 5000)) {
      state.SkipWithError("request failed");
      break;
    }
    // Freed before the end time is taken, so each sample includes the release of the answer.
    FreeMessageData(&response);
    clock_gettime(CLOCK_MONOTONIC, &end);
    // The nanosecond difference may be negative and still adds up: from 1.999980 s to 2.000030 s
    // gives 1000000 - 999950 = 50 us.
    times.push_back(static_cast<double>(end.tv_sec - start.tv_sec) * 1e6 +
                    static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e3);
  }
  // If the first request fails there are no samples, and there is no middle element to read.
  if (!times.empty()) {
    // Only the middle element needs its sorted place. For an even count it is the upper of the two
    // middle ones: of four samples, the third smallest.
    std::nth_element(times.begin(), times.begin() + static_cast<long>(times.size() / 2), times.end());
    state.counters["median_us"] = times[times.size() / 2];
  }
  socket.Close();
  server.Stop();
}
// Wall time, because the caller mostly waits while other threads work, which its own CPU time
// would not show.
BENCHMARK(BM_LoopbackRoundTrip)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
