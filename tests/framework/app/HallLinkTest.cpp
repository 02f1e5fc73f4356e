/*
 * Covers how web addresses are taken apart, when an address gets the user id and a sign appended,
 * and how sign replies are matched to waiting requests. CHallLink works on a parsed CHallData and
 * a cipher. CHallSignRequests is tested alone: Begin hands out a token, OnReply fills the request
 * with that token, and Wait collects the text.
 */
#include "framework/app/HallLink.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(HallLinkTest, FindsTheHostAndTheSchemeOfAnAddress) {
  const struct {
    const char* pszAddress;
    const char* pszHost;
    bool bWeb;
  } cases[] = {
      {"http://shop.example/a?b=1", "shop.example", true},
      {"HTTPS://user:pw@pay.example:8443/x", "pay.example", true},
      {"https://host.example?q=http://evil", "host.example", true},
      {"file:///etc/passwd", "", false},
      {"javascript:alert(1)", "", false},
      {"-http://x", "x", false},
      {"", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UrlHost(c.pszAddress), c.pszHost) << c.pszAddress;
    EXPECT_EQ(IsWebAddress(c.pszAddress), c.bWeb) << c.pszAddress;
  }
}

TEST(HallLinkTest, SignsOnlyAddressesWhoseHostPasses) {
  CHallData data(0);
  ASSERT_EQ(data.ParseCommandLine("1|s|0|0|0|500|3|2|0"), HALL_PARSE::OK);  // no hall window
  CHallCipher cipher;
  CHallLink link(data, cipher);
  const std::string address = "http://shop.example/buy?item=3";
  EXPECT_EQ(link.BuildSignedUrl(address, true, 0), address);  // no allow-list yet: no host passes
  // The filter receives the bare host. Signing needs both the caller's flag and a pass here,
  // otherwise the address comes back unchanged. The separator is & when the address already has a
  // query and ? when it has none.
  link.SetSignHostFilter([](const std::string& host) { return host == "shop.example"; });
  EXPECT_EQ(link.BuildSignedUrl(address, false, 0), address);
  EXPECT_EQ(link.BuildSignedUrl(address, true, 0), address + "&uid=500&sign=");  // no hall: an empty sign
  EXPECT_EQ(link.BuildSignedUrl("http://shop.example/", true, 0), "http://shop.example/?uid=500&sign=");
  EXPECT_EQ(link.BuildSignedUrl("http://other.example/", true, 0), "http://other.example/");
  EXPECT_FALSE(link.OpenUrl("file:///etc/passwd", false, 0, 0));
  EXPECT_FALSE(link.SendLeaveRecord(0, HALL_LEAVE_STATE{}));
  EXPECT_FALSE(link.OpenUrlInHall(0, "x", 0));
}

TEST(HallLinkTest, KeepsALateSignReplyAndIgnoresUnknownTokens) {
  CHallSignRequests signs;
  const DWORD dwToken = signs.Begin(500);
  EXPECT_EQ(signs.Wait(dwToken, 0), "");  // nothing came in time
  HALL_SIGN_REPLY reply{};
  reply.nUserID = 500;
  std::memset(reply.szSign, 'x', sizeof reply.szSign);  // no terminator: at most 255 bytes are taken
  reply.dwToken = dwToken + 1;
  EXPECT_FALSE(signs.OnReply(&reply, sizeof reply));
  reply.dwToken = dwToken;
  EXPECT_FALSE(signs.OnReply(&reply, sizeof reply - 1));
  EXPECT_TRUE(signs.OnReply(&reply, sizeof reply));  // late, into the kept request
  EXPECT_EQ(signs.Wait(dwToken, 0), std::string(255, 'x'));

  // The user id must match as well as the token. A mismatch still completes the request, so Wait
  // returns the empty text without needing its 1000 ms.
  const DWORD dwOther = signs.Begin(500);
  reply.nUserID = 501;
  reply.dwToken = dwOther;
  EXPECT_TRUE(signs.OnReply(&reply, sizeof reply));  // another user: released, no text
  EXPECT_EQ(signs.Wait(dwOther, 1000), "");
}

}  // namespace
