// The replay object of an ordinary table: records the application's table
// and its chairs' players into a variant-A replay (108-byte header, game id,
// 216-byte table record, 192-byte player records). Playing is the panel's,
// by the variant of the file it opens. UI thread only.
#pragma once

#include "framework/panels/ReplayPanel.h"
#include "framework/panels/ReplayTableRecords.h"

class CGameReplay : public CReplayPanel {
 public:
  void BeginRecord() override;
  // The table record, then one player record per chair of the game.
  void RecordTable() override;
  void RecordPlayer(int nIndex) override;

 protected:
  REPLAY_VARIANT GetRecordVariant() override { return REPLAY_VARIANT_A; }
  // The four ints of the game data's table status that the table record
  // keeps; the game's data holder supplies them (zero until it does).
  virtual REPLAY_TABLE_STATUS GetTableStatus() { return {}; }
};
