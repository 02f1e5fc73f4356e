// The replay object of a match table: records the application's match
// table record and its match players into a variant-B replay (172-byte
// header with the match name and table info id, 252-byte table record,
// 180-byte player records), and uploads each written file when the match
// table asks for it. Playing is the panel's, by the variant of the file it
// opens. UI thread only; the upload runs on a thread of its own with its
// own copy of the path and the account.
#pragma once

#include "framework/app/FtpUpload.h"
#include "framework/panels/ReplayPanel.h"

class CGameReplayEx : public CReplayPanel {
 public:
  void BeginRecord() override;
  // The table record, then one player record per match player.
  void RecordTable() override;
  void RecordPlayer(int nIndex) override;

 protected:
  REPLAY_VARIANT GetRecordVariant() override { return REPLAY_VARIANT_B; }
  // A written file of a match whose match value is not 0 goes to the
  // replay upload; the user is told nothing either way.
  void OnRecordSaved(const std::string& strPath, BOOL bWritten) override;
  // Starts the upload of the file to the game ini's [REPLAY] UploadHost
  // (UploadPort, 21 by default) with its UploadUser and UploadPassword;
  // nothing without a host. Answers whether it started.
  virtual BOOL UploadReplay(const std::string& strPath);

 public:
  // The end of the last upload started, for whoever must wait for it.
  const FTP_UPLOAD_HANDLE& GetLastUpload() const { return m_pLastUpload; }

 private:
  FTP_UPLOAD_HANDLE m_pLastUpload;
};
