/*
 * Checks the packet format byte for byte and runs the receive loop without sockets. MessagePackets
 * encodes a message and cuts the stream into one entry per fragment packet; tests compare packets
 * with values built by hand or feed them, damaged or reordered, to CBrxPeer::OnReceive. The peer
 * reassembles fragments and hands messages to its callback, while a response goes to WaitResponse
 * if its serial was armed first. Fragment offsets follow one layout: a length word L, thirteen
 * header words, the piece length n and the piece, so L is n + 56.
 */
#include <gtest/gtest.h>

#include "net/BrxPeer.h"
#include "net/BrxPacketCodec.h"
#include "net/BrxWire.h"

#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

Bytes Contents(const CBrxBuffer& buffer) { return Bytes(buffer.GetData(), buffer.GetData() + buffer.GetSize()); }

// memcpy allows any offset, aligned or not. The caller makes sure that four bytes follow nOffset.
void PutWord(Bytes& bytes, size_t nOffset, int32_t nValue) { std::memcpy(bytes.data() + nOffset, &nValue, 4); }
int32_t Word(const Bytes& bytes, size_t nOffset) {
  int32_t n;
  std::memcpy(&n, bytes.data() + nOffset, 4);
  return n;
}

const BYTE kKey[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 11, 12, 13, 14, 15, 16};

// The fragment packets of one message, one entry per fragment.
std::vector<Bytes> MessagePackets(int32_t nKind, int32_t nSerial, int32_t nId, const Bytes& data,
                                  int32_t nMaxChunk = BRX_MAX_CHUNK, BOOL bCrc = TRUE) {
  BRX_MESSAGE message = MakeMessage(nId, data.data(), static_cast<int32_t>(data.size()));
  CBrxBuffer body;
  BRX_CODEC_SETTINGS codec{kKey, 128, BRX_CODEC_AES, 0};
  EXPECT_TRUE(EncodeMessage(message, codec, body));
  FreeMessageData(&message);
  CBrxBuffer stream;
  std::atomic<int32_t> nFragmentSerial{0};
  EXPECT_TRUE(AppendMessagePackets(stream, body.GetData(), body.GetSize(), nMaxChunk, nKind, nSerial, TRUE,
                                   nFragmentSerial, bCrc));
  std::vector<Bytes> packets;
  const Bytes all = Contents(stream);
  for (size_t nOffset = 0; nOffset < all.size();) {
    // The length word does not count its own four bytes: L = 57 makes a packet of 61.
    const size_t nPacket = static_cast<size_t>(Word(all, nOffset)) + 4;
    packets.emplace_back(all.begin() + static_cast<long>(nOffset), all.begin() + static_cast<long>(nOffset + nPacket));
    nOffset += nPacket;
  }
  return packets;
}

TEST(BrxWire, GreetingIsTwentyFiveBytes) {
  CBrxBuffer out;
  AppendRawPacket(out, BRX_GAME_GREETING, sizeof BRX_GAME_GREETING);
  // A length word of 21, then the greeting with its closing zero byte: 4 + 21 = 25.
  Bytes expected = {21, 0, 0, 0};
  expected.insert(expected.end(), BRX_GAME_GREETING, BRX_GAME_GREETING + 21);
  EXPECT_EQ(Contents(out), expected);
  EXPECT_EQ(expected.back(), 0);
}

TEST(BrxWire, OneFragmentWithItsCrc) {
  BRX_FRAGMENT_HEADER header{};
  header.nKind = 1;
  header.nFragmentSerial = 3;
  header.nMessageSerial = 2;
  header.nFragmentIndex = 1;
  header.bLastFragment = 1;
  header.bNeedResponse = 1;
  const BYTE piece = 0xab;
  CBrxBuffer out;
  AppendFragmentPacket(out, header, &piece, 1, TRUE);

  // Written out by hand: L = 57, the header words, n = 1, the piece.
  Bytes expected(61, 0);
  const int32_t words[] = {57, 1, 3, 0, 0, 0, 0, 2, 1, 1, 0, 1, 0, 0, 1};
  std::memcpy(expected.data(), words, sizeof words);
  expected[60] = 0xab;
  // The CRC covers the whole packet, length word included, with the CRC flag and value still 0.
  // That is why the words at 12 and 16 must be filled in afterwards.
  const uint32_t dwCrc = static_cast<uint32_t>(crc32(0, expected.data(), 61));
  PutWord(expected, 12, 1);
  PutWord(expected, 16, static_cast<int32_t>(dwCrc));
  EXPECT_EQ(Contents(out), expected);
  EXPECT_TRUE(CheckPacket(expected.data(), 57, BRX_MAX_CHUNK));

  // One bit off in the CRC, or in a byte it covers, rejects the packet.
  Bytes badCrc = expected;
  badCrc[16] ^= 0x01;
  EXPECT_FALSE(CheckPacket(badCrc.data(), 57, BRX_MAX_CHUNK));
  Bytes badPiece = expected;
  badPiece[60] ^= 0x80;
  EXPECT_FALSE(CheckPacket(badPiece.data(), 57, BRX_MAX_CHUNK));
  // Without bCrc nothing is compared.
  PutWord(badCrc, 12, 0);
  EXPECT_TRUE(CheckPacket(badCrc.data(), 57, BRX_MAX_CHUNK));
}

TEST(BrxWire, PacketLengthRule) {
  // A fragment needs at least one byte, 56 + 1 = 57, and at most a full chunk, 56 + 4000 = 4056.
  // The single length 24 passes this rule too, but the receive loop refuses such a packet.
  const struct {
    int32_t nLength;
    bool bPasses;
  } cases[] = {{0, false}, {1, false}, {23, false}, {24, true},  {25, false},
               {56, false}, {57, true}, {4056, true}, {4057, false}};
  for (const auto& c : cases) EXPECT_EQ(IsFragmentLength(c.nLength, BRX_MAX_CHUNK), c.bPasses) << c.nLength;
  EXPECT_FALSE(IsFragmentLength(4056, 3999));
}

TEST(BrxWire, SplitsABodyIntoPiecesOfTheMaximumChunk) {
  // 8001 bytes make pieces of 4000, 4000 and 1, with 60 bytes in front of each: packets of 4060,
  // 4060 and 61, starting at 0, 4060 and 8120.
  Bytes body(8001);
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<BYTE>(i);
  CBrxBuffer stream;
  // The counter is raised before it is used, so from 10 the fragments get 11, 12 and 13. The
  // message serial 7 is the same in all three.
  std::atomic<int32_t> nFragmentSerial{10};
  ASSERT_TRUE(AppendMessagePackets(stream, body.data(), body.size(), 4000, 1, 7, FALSE, nFragmentSerial, TRUE));
  const Bytes all = Contents(stream);
  ASSERT_EQ(all.size(), 4060u + 4060u + 61u);
  const size_t offsets[] = {0, 4060, 8120};
  const int32_t lengths[] = {4056, 4056, 57};
  for (int i = 0; i < 3; ++i) {
    const size_t o = offsets[i];
    EXPECT_EQ(Word(all, o), lengths[i]);
    EXPECT_EQ(Word(all, o + 4 + 4), 11 + i);   // fragment serial
    EXPECT_EQ(Word(all, o + 4 + 24), 7);       // message serial
    EXPECT_EQ(Word(all, o + 4 + 28), i + 1);   // index
    EXPECT_EQ(Word(all, o + 4 + 32), i == 2);  // last
    EXPECT_EQ(Word(all, o + 4 + 52), lengths[i] - 56);
  }
  EXPECT_EQ(all.back(), body.back());

  CBrxBuffer pieces, joined;
  // This form has no fragment header: each piece is its length word and its bytes, and the result
  // is the number of pieces.
  EXPECT_EQ(SplitPacket(body.data(), body.size(), 4000, pieces), 3);
  EXPECT_EQ(JoinPacket(pieces.GetData(), pieces.GetSize(), 4000, joined), 3);
  EXPECT_EQ(Contents(joined), body);
  // pieces still holds the earlier result, so a size of 5, one length word and one byte, shows
  // that the output is replaced and not appended to.
  EXPECT_EQ(SplitPacket(body.data(), 1, 4000, pieces), 1);
  EXPECT_EQ(pieces.GetSize(), 5u);
}

TEST(BrxWire, JoinPacketRefusesBadPieceLists) {
  auto list = [](std::initializer_list<int32_t> lengths, size_t nBytes) {
    Bytes b;
    // Byte by byte: g++ 12 at -O3 misjudges a memcpy into the end of a
    // vector it has just resized.
    for (const int32_t n : lengths) {
      for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(n) >> (8 * i)));
      b.resize(b.size() + (n > 0 ? static_cast<size_t>(n) : 0), 0x11);
    }
    b.resize(b.size() + nBytes, 0x22);
    return b;
  };
  const struct {
    const char* pszName;
    Bytes pieces;
  } cases[] = {
      {"empty", {}},
      {"zero length", list({0}, 8)},
      {"negative length", list({-5}, 8)},
      {"above the maximum chunk", list({101}, 0)},
      {"above what remains", [] {
         Bytes b(4 + 10);
         const int32_t n = 50;
         std::memcpy(b.data(), &n, 4);
         return b;
       }()},
      {"bytes trailing the last piece", list({10}, 3)},
  };
  for (const auto& c : cases) {
    CBrxBuffer out;
    // A count of 0 means refusal, since a valid list has at least one piece. The chunk limit is
    // 100; in the case with 101 the bytes are all there, so the limit alone rejects it.
    EXPECT_EQ(JoinPacket(c.pieces.data(), c.pieces.size(), 100, out), 0) << c.pszName;
  }
}

// A buffer as the receiver keeps it: route, then one piece with the body.
Bytes AssembledBuffer(const Bytes& plain, DWORD dwCipher) {
  CBrxBuffer body;
  body.Append(plain.data(), plain.size());
  CBrxPacketCodec codec(kKey, 128, dwCipher, 0);
  EXPECT_TRUE(codec.Process(body, BRX_CODEC_ENCODE));
  Bytes buffer(sizeof(BRX_ROUTE), 0);
  // The word at offset 4 of the route is its message serial, which the decoding test reads back as
  // 9.
  PutWord(buffer, 4, 9);
  buffer.resize(buffer.size() + 4);
  PutWord(buffer, sizeof(BRX_ROUTE), static_cast<int32_t>(body.GetSize()));
  const Bytes b = Contents(body);
  buffer.insert(buffer.end(), b.begin(), b.end());
  return buffer;
}

TEST(BrxWire, DecodeMessageChecksTheDataLength) {
  // The plain message has a 28-byte header with the id at 4 and the data length at 24, then the
  // data.
  Bytes plain(28 + 3, 0);
  PutWord(plain, 4, 201001);
  PutWord(plain, 24, 3);
  plain[28] = 'a';
  std::unique_ptr<BRX_ROUTE> pRoute;
  BrxMessagePtr pMessage;
  const Bytes good = AssembledBuffer(plain, BRX_CODEC_AES);
  ASSERT_TRUE(DecodeMessage(good.data(), good.size(), BRX_MAX_CHUNK, kKey, 128, &pRoute, &pMessage));
  EXPECT_EQ(pRoute->nMessageSerial, 9);
  EXPECT_EQ(pMessage->header.nId, 201001);
  ASSERT_EQ(pMessage->nDataLength, 3);
  EXPECT_EQ(pMessage->pData[0], 'a');

  // 31 bytes leave room for 3 data bytes, so a length of 4 is one too many; 27 bytes cannot hold
  // the header itself.
  const struct {
    const char* pszName;
    int32_t nDataLength;
    size_t nPlain;
  } cases[] = {{"negative", -1, 31}, {"above the bytes", 4, 31}, {"no room for the header", 0, 27}};
  for (const auto& c : cases) {
    Bytes bad = plain;
    bad.resize(c.nPlain);
    if (c.nPlain >= 28) PutWord(bad, 24, c.nDataLength);
    const Bytes buffer = AssembledBuffer(bad, 0);
    BrxMessagePtr pOut;
    EXPECT_FALSE(DecodeMessage(buffer.data(), buffer.size(), BRX_MAX_CHUNK, kKey, 128, &pRoute, &pOut)) << c.pszName;
    EXPECT_EQ(pOut, nullptr);
  }
  // Another key does not decode.
  const BYTE otherKey[16] = {};
  // Decoding with the wrong key gives arbitrary bytes that could pass the checks by chance, so the
  // test asks just that the original message does not come out.
  EXPECT_FALSE(DecodeMessage(good.data(), good.size(), BRX_MAX_CHUNK, otherKey, 128, &pRoute, &pMessage) &&
               pMessage->header.nId == 201001 && pMessage->nDataLength == 3);
}

// The receive loop with what it delivers and what it answers.
class BrxPeerTest : public ::testing::Test {
 protected:
  // The callback owns what it is given and frees it on return, so the values needed later are
  // copied.
  BrxPeerTest() : m_peer(Settings(), [this](std::unique_ptr<BRX_ROUTE> pRoute, BrxMessagePtr pMessage) {
                      m_delivered.push_back({*pRoute, pMessage->header.nId});
                    }) {}
  static CBrxPeer::SETTINGS Settings() {
    CBrxPeer::SETTINGS settings;
    settings.pKey = kKey;
    settings.nKeyBits = 128;
    settings.hSocket = 77;
    settings.nConnectionId = 5;
    return settings;
  }
  BOOL Feed(const Bytes& bytes) { return m_peer.OnReceive(bytes.data(), bytes.size()); }
  int32_t TakeResponse(int32_t nSerial) {
    BRX_MESSAGE response{};
    if (!m_peer.WaitResponse(nSerial, 0, &response)) return -1;
    FreeMessageData(&response);
    return response.header.nId;
  }
  std::vector<int32_t> DeliveredIds() const {
    std::vector<int32_t> ids;
    for (const auto& d : m_delivered) ids.push_back(d.nId);
    return ids;
  }

  struct DELIVERED {
    BRX_ROUTE route;
    int32_t nId;
  };
  std::vector<DELIVERED> m_delivered;
  CBrxPeer m_peer;
};

TEST_F(BrxPeerTest, DeliversAMessageFedByteByByte) {
  const Bytes data(9000, 0x3c);
  std::vector<Bytes> packets = MessagePackets(BRX_KIND_MESSAGE, 4, 300, data);
  ASSERT_EQ(packets.size(), 3u);
  // Even the length word arrives in parts here; OnReceive must answer TRUE for an incomplete
  // packet and keep the bytes until the rest comes.
  for (const Bytes& packet : packets)
    for (const BYTE b : packet) ASSERT_TRUE(m_peer.OnReceive(&b, 1));
  ASSERT_EQ(m_delivered.size(), 1u);
  EXPECT_EQ(m_delivered[0].nId, 300);
  EXPECT_EQ(m_delivered[0].route.hSocket, 77u);
  EXPECT_EQ(m_delivered[0].route.nMessageSerial, 4);
  EXPECT_EQ(m_delivered[0].route.bNeedResponse, 1);
  EXPECT_EQ(m_delivered[0].route.nConnectionId, 5);
}

TEST_F(BrxPeerTest, PushReassemblyRules) {
  // 5000 bytes make two fragments, so in p7 and p8 index 0 is fragment 1 and index 1 is fragment
  // 2, the last.
  const Bytes data(5000, 1);
  const auto p7 = MessagePackets(BRX_KIND_MESSAGE, 7, 107, data);
  const auto p8 = MessagePackets(BRX_KIND_MESSAGE, 8, 108, data);
  const auto p9 = MessagePackets(BRX_KIND_MESSAGE, 9, 109, Bytes{1});
  // Index 2 with nothing being assembled is ignored without an error.
  EXPECT_TRUE(Feed(p7[1]));
  // 1 of serial 7, then 1 of serial 8: both are lost.
  EXPECT_TRUE(Feed(p7[0]));
  // The first fragment of serial 8 ends the assembly of serial 7 and is itself thrown away, so
  // p8[1] and p7[1] find nothing being assembled. None of this counts as an error, hence TRUE
  // throughout.
  EXPECT_TRUE(Feed(p8[0]));
  EXPECT_TRUE(Feed(p8[1]));
  EXPECT_TRUE(Feed(p7[1]));
  // The next first fragment starts cleanly.
  EXPECT_TRUE(Feed(p9[0]));
  EXPECT_EQ(DeliveredIds(), std::vector<int32_t>{109});
  // A repeated fragment interrupts a message the same way.
  EXPECT_TRUE(Feed(p7[0]));
  EXPECT_TRUE(Feed(p7[0]));
  // Completes nothing, because the second p7[0] threw away the first without taking its place.
  EXPECT_TRUE(Feed(p7[1]));
  EXPECT_EQ(DeliveredIds(), std::vector<int32_t>{109});
}

TEST_F(BrxPeerTest, ResponseSerialTable) {
  auto response = [](int32_t nSerial, int32_t nId, size_t nBytes = 1) {
    return MessagePackets(BRX_KIND_RESPONSE, nSerial, nId, Bytes(nBytes, 2));
  };
  const auto push = MessagePackets(BRX_KIND_MESSAGE, 40, 500, Bytes{1});
  enum { ARM, FEED, TAKE, DISARM_BY_TIMEOUT };
  // FEED uses bytes and bFeedResult, the other actions use nSerial. nArmedAfter is the serial
  // still waited for after the step, 0 when there is none.
  struct STEP {
    int nAction;
    Bytes bytes;
    int32_t nSerial;
    BOOL bFeedResult;
    int32_t nArmedAfter;
  };
  auto bad = [](Bytes b) {
    b[16] ^= 1;  // the CRC
    return b;
  };
  // 6000 bytes make two fragments: after r5[0] serial 5 stays armed, and r5[1] completes the
  // answer and disarms it.
  const auto r5 = response(5, 1005, 6000);
  // How a response is treated depends on its serial and order. One below the armed serial, or one
  // whose wait has timed out, is late and ignored with TRUE. One above the armed serial, or a
  // skipped fragment, is an error that also disarms. A bad CRC is an error too but leaves the
  // serial armed.
  const struct {
    const char* pszName;
    std::vector<STEP> steps;
    int32_t nTaken;  // the id that the wait for the last armed serial gives, -1 for none
  } cases[] = {
      {"nothing armed, never armed", {{FEED, response(3, 1003)[0], 0, FALSE, 0}}, -1},
      {"answer", {{ARM, {}, 5, 0, 5}, {FEED, r5[0], 0, TRUE, 5}, {FEED, r5[1], 0, TRUE, 0}}, 1005},
      {"serial below the armed one is ignored",
       {{ARM, {}, 5, 0, 5}, {FEED, response(4, 1004)[0], 0, TRUE, 5}, {FEED, r5[0], 0, TRUE, 5},
        {FEED, r5[1], 0, TRUE, 0}},
       1005},
      {"serial above the armed one disarms", {{ARM, {}, 5, 0, 5}, {FEED, response(6, 1006)[0], 0, FALSE, 0}}, -1},
      {"repeated fragment is ignored",
       {{ARM, {}, 5, 0, 5}, {FEED, r5[0], 0, TRUE, 5}, {FEED, r5[0], 0, TRUE, 5}, {FEED, r5[1], 0, TRUE, 0}},
       1005},
      {"skipped fragment disarms", {{ARM, {}, 5, 0, 5}, {FEED, r5[1], 0, FALSE, 0}}, -1},
      {"interleaved push", {{ARM, {}, 5, 0, 5}, {FEED, r5[0], 0, TRUE, 5}, {FEED, push[0], 0, TRUE, 5},
                            {FEED, r5[1], 0, TRUE, 0}},
       1005},
      {"bad CRC", {{ARM, {}, 5, 0, 5}, {FEED, bad(r5[0]), 0, FALSE, 5}}, -1},
      {"late answer after a time-out is ignored",
       {{ARM, {}, 5, 0, 5}, {DISARM_BY_TIMEOUT, {}, 5, 0, 0}, {FEED, r5[0], 0, TRUE, 0}, {FEED, r5[1], 0, TRUE, 0}},
       -1},
      {"late answer does not answer the next request",
       {{ARM, {}, 5, 0, 5}, {DISARM_BY_TIMEOUT, {}, 5, 0, 0}, {ARM, {}, 6, 0, 6}, {FEED, r5[0], 0, TRUE, 6},
        {FEED, r5[1], 0, TRUE, 6}, {FEED, response(6, 1006)[0], 0, TRUE, 0}},
       1006},
  };
  for (const auto& c : cases) {
    CBrxPeer peer(Settings(), [](std::unique_ptr<BRX_ROUTE>, BrxMessagePtr) {});
    int32_t nLastArmed = 0;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const STEP& s = c.steps[i];
      if (s.nAction == ARM) {
        peer.ArmResponse(s.nSerial);
        nLastArmed = s.nSerial;
      } else if (s.nAction == DISARM_BY_TIMEOUT) {
        // A wait of 0 ms fails at once and disarms the serial, which stands for a time-out.
        BRX_MESSAGE unused{};
        EXPECT_FALSE(peer.WaitResponse(s.nSerial, 0, &unused)) << c.pszName;
      } else {
        EXPECT_EQ(peer.OnReceive(s.bytes.data(), s.bytes.size()), s.bFeedResult) << c.pszName << " step " << i;
      }
      EXPECT_EQ(peer.GetArmedSerial(), s.nArmedAfter) << c.pszName << " step " << i;
    }
    BRX_MESSAGE taken{};
    // Completing an answer disarms its serial, but the answer stays with the peer until this wait
    // fetches it.
    const int32_t nTaken = peer.WaitResponse(nLastArmed, 0, &taken) ? taken.header.nId : -1;
    FreeMessageData(&taken);
    EXPECT_EQ(nTaken, c.nTaken) << c.pszName;
  }
}

TEST_F(BrxPeerTest, RejectsMalformedPackets) {
  const Bytes good = MessagePackets(BRX_KIND_MESSAGE, 1, 100, Bytes{1})[0];
  auto with = [&](size_t nOffset, int32_t nValue) {
    Bytes b = good;
    PutWord(b, nOffset, nValue);
    PutWord(b, 12, 0);  // no CRC, so only the field is wrong
    return b;
  };
  const struct {
    const char* pszName;
    Bytes packet;
  } cases[] = {
      {"unknown kind", with(4, 3)},
      {"message serial 0", with(4 + 24, 0)},
      {"fragment index 0", with(4 + 28, 0)},
      {"piece length not L - 56", with(4 + 52, 2)},
      {"length 24", [] {
         Bytes b(28, 0);
         b[0] = 24;
         b[4] = 1;
         return b;
       }()},
      {"length 40", [] {
         // L = 40 is no fragment length but lies within the overall limits, so the peer can skip
         // the packet and go on; the lengths in the next test end the stream.
         Bytes b(44, 0);
         b[0] = 40;
         return b;
       }()},
  };
  for (const auto& c : cases) {
    CBrxPeer peer(Settings(), [](std::unique_ptr<BRX_ROUTE>, BrxMessagePtr) {});
    EXPECT_FALSE(peer.OnReceive(c.packet.data(), c.packet.size())) << c.pszName;
    // The packet was consumed: the stream goes on.
    EXPECT_TRUE(peer.OnReceive(good.data(), good.size())) << c.pszName;
  }
}

TEST_F(BrxPeerTest, LengthOutsideTheLimitsFailsAtOnceAndForGood) {
  const Bytes good = MessagePackets(BRX_KIND_MESSAGE, 1, 100, Bytes{1})[0];
  // Zero, negative lengths and those above 4056 are refused from the four prefix bytes alone.
  // Without a usable length the start of the next packet is unknown, so a good packet is refused
  // afterwards as well.
  for (const int32_t nLength : {0, -1, 4057, 0x7fffffff}) {
    CBrxPeer peer(Settings(), [](std::unique_ptr<BRX_ROUTE>, BrxMessagePtr) {});
    Bytes prefix(4);
    PutWord(prefix, 0, nLength);
    EXPECT_FALSE(peer.OnReceive(prefix.data(), prefix.size())) << nLength;
    EXPECT_FALSE(peer.OnReceive(good.data(), good.size())) << nLength;
  }
}

TEST_F(BrxPeerTest, RefusesAMessageAboveTheLimit) {
  const auto packets = MessagePackets(BRX_KIND_MESSAGE, 1, 100, Bytes(BRX_MESSAGE_LIMIT + 100, 7));
  BOOL bAll = TRUE;
  // Feed stands first, so packets are still fed after one has failed.
  for (const Bytes& p : packets) bAll = Feed(p) && bAll;
  EXPECT_FALSE(bAll);
  EXPECT_TRUE(m_delivered.empty());
  // Refusing the large message drops it without ending the stream: the next one is delivered.
  EXPECT_TRUE(Feed(MessagePackets(BRX_KIND_MESSAGE, 2, 101, Bytes{1})[0]));
  EXPECT_EQ(DeliveredIds(), std::vector<int32_t>{101});
}

TEST(BrxPeer, SkipsTheGreetingEvenWhenTheFirstRequestSharesItsRead) {
  std::vector<int32_t> ids;
  CBrxPeer::SETTINGS settings;
  settings.pKey = kKey;
  settings.nKeyBits = 128;
  // Makes the peer take the first packet as the greeting and not check it as a fragment.
  settings.bGreetingFirst = true;
  CBrxPeer peer(settings, [&](std::unique_ptr<BRX_ROUTE>, BrxMessagePtr pMessage) {
    ids.push_back(pMessage->header.nId);
  });
  CBrxBuffer stream;
  AppendRawPacket(stream, BRX_GAME_GREETING, sizeof BRX_GAME_GREETING);
  const Bytes request = MessagePackets(BRX_KIND_MESSAGE, 1, 201001, Bytes{1})[0];
  stream.Append(request.data(), request.size());
  EXPECT_FALSE(peer.WaitGreeting(0));
  // One call carries both packets, so the peer must go on with the bytes behind the greeting
  // instead of dropping them.
  EXPECT_TRUE(peer.OnReceive(stream.GetData(), stream.GetSize()));
  EXPECT_TRUE(peer.WaitGreeting(0));
  EXPECT_EQ(ids, std::vector<int32_t>{201001});
}

}  // namespace
