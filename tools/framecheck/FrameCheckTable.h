// The frame client's scene: the framework's table frame with its two big
// children, the side panel (CSubSystem with its user list, chat box and
// input bar, or the match list in a match) and a table (CFrameCheckMainGame)
// that shows the framework's state in the table colour. The skin packages
// come from one folder (the program's skins/ beside it). UI thread.
#pragma once

#include "framework/app/FrameCheckApp.h"
#include "framework/panels/MainGame.h"
#include "framework/panels/TableFrameBase.h"
#include "platform/WebView.h"

#include <string>

class CBoardObject;
class CSubSystem;

// The table: a board over the whole table area with the game's name and
// the status text at its top left.
class CFrameCheckMainGame : public CMainGame {
 public:
  void OnLayout() override;
  void SetStatus(const std::string& strText);
  const std::string& GetStatus() const { return m_strStatus; }

 private:
  void Draw();

  CBoardObject* m_pBoard = nullptr;
  std::string m_strStatus = "等待大厅的开局数据……";
};

class CFrameCheckTable : public CTableFrameBase, public IFrameCheckStatus {
 public:
  // strSkinFolder holds the skin packages (the system's form of the path);
  // the advert bar shows its pages with the factory's views (none: no page).
  explicit CFrameCheckTable(std::string strSkinFolder, WEB_VIEW_FACTORY pfnBrowser = nullptr)
      : m_strSkinFolder(std::move(strSkinFolder)), m_pfnBrowser(pfnBrowser) {}

  void OnReserved159() override;
  void OnReserved167() override;
  void OnStartupDone() override;
  void SetStatus(const std::string& strText) override;

  CFrameCheckMainGame* GetCheckMainGame() { return m_pTable; }
  CSubSystem* GetSidePanel();

 protected:
  const std::string& SkinFolder() const { return m_strSkinFolder; }

 private:
  std::string m_strSkinFolder;
  WEB_VIEW_FACTORY m_pfnBrowser = nullptr;
  CFrameCheckMainGame* m_pTable = nullptr;
};
