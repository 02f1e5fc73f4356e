// The boxes' and dialogs' test scene: the controls' headless engine kit with
// the skin images the dialogs ask for, a recording table frame, and the test
// application in a temporary folder whose hall folder holds the per-user
// file. Message boxes land in the frame's log as "box text|ok|cancel|...".
#pragma once

#include "tests/engine/controls/ControlKit.h"
#include "tests/framework/app/AppKit.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <deque>
#include <string>

// A skin image: opaque with a transparent middle, so panels find borders.
inline void MakeFrameSkin(OwnedImage& image, int w, int h) {
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool bHole = x >= 6 && x < w - 6 && y >= 24 && y < h - 6;
      if (!bHole) image.SetAlpha(0, x, y, 255);
    }
  }
}

// The test application, with the connection a test gives it.
class CDialogTestApp : public CTestApp {
 public:
  CGameConnection* GetConnection() override { return m_pConnection; }
  BYTE* GetTableConfig() override { return m_pTableConfig; }
  BOOL IsMatch() override { return m_bMatchMode; }
  CGameConnection* m_pConnection = nullptr;
  BOOL m_bMatchMode = FALSE;
  BYTE* m_pTableConfig = nullptr;
};

class DialogKit : public ControlKit {
 public:
  DialogKit() {
    const char* pszOld = std::getenv("XDG_CONFIG_HOME");
    if (pszOld != nullptr) m_strOldConfig = pszOld;
    setenv("XDG_CONFIG_HOME", m_folder.Path().c_str(), 1);
    ::mkdir((m_folder.Path() + "/velt").c_str(), 0700);
    ::mkdir((m_folder.Path() + "/hall").c_str(), 0700);
    ::mkdir((m_folder.Path() + "/hall/users").c_str(), 0700);
    m_folder.Write("velt/kesh.ini", "[SYSTEM]\nExePath=" + m_folder.Path() + "/hall/GameHall.exe\n");
    m_pOwner->SetIntProperty(5, 14);
    AddImage("系统信息框模板", 80, 64, 2, true);
    AddImage("系统通知框模板", 80, 64, 2, true);
    AddImage("系统信息框_确定", 72, 28, 4);
    AddImage("系统信息框_取消", 72, 28, 4);
    AddImage("系统信息框_关闭", 20, 20, 4);
    AddImage("系统通知框_按钮", 72, 28, 4);
    AddImage("同意", 72, 28, 4);
    AddImage("拒绝", 72, 28, 4);
    AddImage("保险箱按钮", 90, 28, 4);
    AddImage("jqf打牌", 48, 48, 1);
    AddImage("系统通知框_头像背景", 56, 56, 1);
    AddImage("保险箱广告", 340, 60, 1);
    AddImage("保险箱框线", 340, 70, 1);
    AddImage("InputBoxBkg", 60, 24, 1, true);
    AddImage("btnQuickChat", 16, 16, 4);
    m_pFrame = new CRecordingFrame(&m_log);
    m_pScene->AddObject(m_pFrame, nullptr);
    m_app.m_pFrame = m_pFrame;
  }
  ~DialogKit() {
    if (m_strOldConfig.empty()) {
      unsetenv("XDG_CONFIG_HOME");
    } else {
      setenv("XDG_CONFIG_HOME", m_strOldConfig.c_str(), 1);
    }
  }

  void AddImage(const char* pszName, int w, int h, int nFrames, bool bFrameSkin = false) {
    OwnedImage& image = m_images.emplace_back(w, h, nFrames);
    if (bFrameSkin) MakeFrameSkin(image, w, h);
    m_pPaint->m_images[pszName] = image.Info();
  }
  // The hall's command line: user 4711 on chair 2 of table 3; lookOn,
  // room type and options as given.
  void Enter(int nLookOn, DWORD dwRoomType, DWORD dwRoomOptions) {
    const std::string line = "1|h|0|0|0|4711|3|2|" + std::to_string(nLookOn) + "|0|皇帝|0|" +
                             std::to_string(dwRoomType) + "|" + std::to_string(dwRoomOptions);
    EXPECT_EQ(m_app.Hall().ParseCommandLine(line.c_str()), HALL_PARSE::OK);
  }
  // The message boxes shown so far, in order.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> boxes;
    for (const std::string& line : m_log) {
      if (line.rfind("box ", 0) == 0) boxes.push_back(line.substr(4));
    }
    return boxes;
  }
  std::string UserFile() const { return m_folder.Path() + "/hall/users/4711.dat"; }

  TempFolder m_folder;
  std::string m_strOldConfig;
  std::deque<OwnedImage> m_images;
  CallLog m_log;
  CRecordingFrame* m_pFrame = nullptr;
  CDialogTestApp m_app;
};
