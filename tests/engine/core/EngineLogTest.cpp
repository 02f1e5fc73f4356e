/*
 * Compares log files byte for byte under a fake clock, so the stamp, the number of blanks and the
 * CRLF ending are all part of the expected text. The fixture supplies the fixed time and a
 * temporary folder that the logs are read from. The error box test needs neither; it catches the
 * box through a recording presenter.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineLog.h"

#include "engine/core/EngineMessageBox.h"

#include <cerrno>

#include "platform/Clock.h"
#include "tests/support/LocalTime.h"
#include "tests/support/TempFolder.h"

namespace {

class EngineLogTest : public ::testing::Test {
 protected:
  EngineLogTest() : m_scoped(m_clock) { m_clock.SetLocalTime(MakeLocalTime(2014, 12, 23, 17, 26, 25)); }
  platform::FakeClock m_clock;
  platform::ScopedClock m_scoped;
  TempFolder m_folder;
};

TEST_F(EngineLogTest, DailyLogLineHasSixBlanksBeforeTheText) {
  GameLog("abc");
  GameLog("n=%d", 7);
  EXPECT_EQ(m_folder.Read("Game20141223.log"),
            "2014/12/23     17:26:25      abc\r\n"
            "2014/12/23     17:26:25      n=7\r\n");
}

TEST_F(EngineLogTest, RunLogUsesFiveBlanksAndRestartsEmpty) {
  RestartRunLog();
  WriteRunLog("LumoraVesion:%f", 1.0);
  // The second restart drops the version line written before it, so the file holds just the start
  // line and "x".
  RestartRunLog();
  WriteRunLog("x");
  EXPECT_EQ(m_folder.Read("GameRun.log"),
            "2014/12/23     17:26:25     GameCore Start\r\n"
            "2014/12/23     17:26:25     x\r\n");
}

TEST_F(EngineLogTest, DailyLogStartsANewFileAfterMidnight) {
  m_clock.SetLocalTime(MakeLocalTime(2014, 12, 31, 23, 59, 59));
  GameLog("old");
  // 1000 ms carries 23:59:59 to 00:00:00 of the next year; the file name follows the date at each
  // write.
  m_clock.Advance(1000);
  GameLog("new");
  EXPECT_EQ(m_folder.Read("Game20141231.log"), "2014/12/31     23:59:59      old\r\n");
  EXPECT_EQ(m_folder.Read("Game20150101.log"), "2015/01/01     00:00:00      new\r\n");
}

TEST_F(EngineLogTest, LongMessagesAreCutTo1023Bytes) {
  const std::string text(3000, 'x');
  GameLog("%s", text.c_str());
  const std::string log = m_folder.Read("Game20141223.log");
  // The 1023 bytes count the message alone; the stamp before it and the line break after it come
  // on top.
  EXPECT_EQ(log, "2014/12/23     17:26:25      " + std::string(1023, 'x') + "\r\n");
}

TEST_F(EngineLogTest, GbkTextIsWrittenAsItsBytes) {
  GameLog("模块:<%s>因故障关闭!", "InputModule");
  const std::string log = m_folder.Read("Game20141223.log");
  // "模块" in GBK.
  EXPECT_NE(log.find("\xC4\xA3\xBF\xE9:<InputModule>"), std::string::npos);
}

std::string g_text, g_caption;
int RecordBox(HWND, const char* pszText, const char* pszCaption, BOOL bError) {
  g_text = pszText;
  // A null caption is stored as empty text, because a std::string cannot be assigned from null.
  g_caption = pszCaption ? pszCaption : "";
  return bError ? 1 : 0;
}

TEST(ShowLastError, ShowsTheTextWithTheSystemReason) {
  const EngineMessageBoxPresenter pOld = SetEngineMessageBoxPresenter(&RecordBox);
  // Set last before the call, so that nothing in between can replace the error code whose text is
  // expected.
  errno = ENOENT;
  ShowLastError("CreateFile");
  SetEngineMessageBoxPresenter(pOld);
  EXPECT_EQ(g_text, "CreateFile 由于以下错误而失败: No such file or directory");
  // No caption was passed in, so this one comes from ShowLastError itself.
  EXPECT_EQ(g_caption, "错误");
}

}  // namespace
