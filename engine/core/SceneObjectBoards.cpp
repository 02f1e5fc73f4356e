// The scene API's system boards: the message box, the detail panel, the
// note and the system board. They are made of the controls' countdown box
// and boards, reached through the core's interfaces.
#include "engine/core/ActionSteps.h"
#include "engine/core/BoardObject.h"
#include "engine/core/CountdownObject.h"
#include "engine/core/GameCore.h"
#include "engine/core/IPaintModule.h"
#include "engine/core/MemPool.h"
#include "engine/core/ObjectModule.h"
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int BOARD_FONT_SIZE = 15;
constexpr int BOARD_FONT_WEIGHT = 400;
constexpr const char* BOARD_FONT_FACE = "宋体";
constexpr COLORREF BOARD_COLOR_KEY = 0xff00ff;
constexpr COLORREF SYSTEM_GREEN = 0x8000;
constexpr COLORREF SYSTEM_WHITE = 0xffffff;

constexpr int MSGBOX_START_WIDTH = 200;
constexpr int MSGBOX_MAX_WIDTH = 500;
constexpr int MSGBOX_WIDTH_STEP = 50;
// The height of a message box before its text: the margin above the text
// and the button row below it.
constexpr int MSGBOX_BASE_HEIGHT = 70;
constexpr int MSGBOX_TEXT_TOP = 10;
// The button row's centre line above the box's bottom edge, and the gap
// between the buttons, the box's edge and the value board.
constexpr int MSGBOX_ROW_RISE = 20;
constexpr int MSGBOX_GAP = 10;
constexpr double MSGBOX_Z = 100000.0;

constexpr DWORD NOTE_REFRESH_MS = 1000;

// The lines of a text, split at each newline; two newlines in a row make an
// empty line, and a newline at the end opens no further line.
std::vector<std::string> SplitLines(const char* pszText) {
  std::vector<std::string> lines;
  if (pszText == nullptr) return lines;
  const char* p = pszText;
  while (*p != '\0') {
    const char* pEnd = std::strchr(p, '\n');
    if (pEnd == nullptr) {
      lines.emplace_back(p);
      break;
    }
    lines.emplace_back(p, pEnd);
    p = pEnd + 1;
  }
  return lines;
}

ObjectModule* SceneOf(GameCore* pCore) {
  return pCore ? dynamic_cast<ObjectModule*>(pCore->GetModule(MODULE_ID_OBJECT)) : nullptr;
}

double FpsOf(GameCore* pCore) {
  auto* pPaint = pCore ? dynamic_cast<IPaintModule*>(pCore->GetModule(MODULE_ID_PAINT)) : nullptr;
  return pPaint ? pPaint->GetFps() : 0.0;
}

// Draws one line of text formatted with a single value.
template <typename T>
void DrawValue(IBoardObject* pBoard, int x, int y, const char* pszFormat, T value) {
  char szLine[64];
  std::snprintf(szLine, sizeof(szLine), pszFormat, value);
  pBoard->DrawText(x, y, szLine);
}

// The note's refresh, every second until its actions are cancelled.
int RefreshNote(CEngineObject* pTarget, ACTION_PARAMS*, GameCore* pCore, DWORD) {
  auto* pNote = dynamic_cast<IBoardObject*>(pTarget);
  ObjectModule* pScene = SceneOf(pCore);
  if (pNote == nullptr || pScene == nullptr) return 1;
  pNote->Clear();
  pTarget->BringToFront();
  DrawValue(pNote, 0, 0, "实体:%zu", pScene->GetObjectCount());
  DrawValue(pNote, 0, 20, "事件:%zu", pScene->GetLiveActionCount());
  DrawValue(pNote, 0, 40, "FPS :%0.1f", FpsOf(pCore));
  pTarget->Invalidate();
  return 0;
}

void SetBoardFont(IBoardObject* pBoard) { pBoard->SetFont(BOARD_FONT_SIZE, BOARD_FONT_WEIGHT, BOARD_FONT_FACE); }

}  // namespace

uint64_t CSceneObject::ShowMessageBox(const char* pszText, const ENGINE_EVENT* pFirst, const ENGINE_EVENT* pSecond,
                                      int nSeconds) {
  ObjectModule* pScene = GetScene();
  CEngineObject* pObject = pScene ? pScene->NewCountdown() : nullptr;
  auto* pBox = dynamic_cast<ICountdownObject*>(pObject);
  if (pBox == nullptr) {
    delete pObject;
    return 0;
  }
  RegisterObject(pObject);
  CEngineObject* pBoardObject = pBox->Create(10, 10, pFirst, pSecond, nSeconds);
  auto* pBoard = dynamic_cast<IBoardObject*>(pBoardObject);
  if (pBoard == nullptr) {
    DeleteObject(pObject, 1);
    return 0;
  }
  pBoard->SetTextColor(static_cast<COLORREF>(GetIntProperty(PROP_MSGBOX_TEXT_COLOR)), 1.0);
  SetBoardFont(pBoard);
  pBoard->SetMargins(MSGBOX_GAP, MSGBOX_GAP);

  // Wider in steps until the box is as wide as its text makes it tall.
  const std::vector<std::string> lines = SplitLines(pszText);
  int w = MSGBOX_START_WIDTH;
  const auto heightAt = [&](int nWidth) {
    int nHeight = MSGBOX_BASE_HEIGHT;
    for (const std::string& line : lines) nHeight += pBoard->MeasureText(line.c_str(), nWidth);
    return nHeight;
  };
  int h = heightAt(w);
  while (w < h && w < MSGBOX_MAX_WIDTH) {
    w += MSGBOX_WIDTH_STEP;
    h = heightAt(w);
  }

  pBoard->Recreate(w, h);
  pBoardObject->SetSize(w, h);
  pBoard->SetBackColor(static_cast<COLORREF>(GetIntProperty(PROP_MSGBOX_BACK_COLOR)));
  pBoard->Clear();
  pBoard->DrawBorder(0, 2);
  pBoard->DrawBorder(static_cast<COLORREF>(GetIntProperty(PROP_MSGBOX_BORDER_COLOR)), 1);
  int y = MSGBOX_TEXT_TOP;
  for (const std::string& line : lines) {
    pBoard->DrawTextMultiLine(line.c_str(), y);
    y += pBoard->MeasureText(line.c_str(), w);
  }

  // The buttons side by side under the text, the countdown at the right.
  const double bx = pBoardObject->GetX();
  const double yb = pBoardObject->GetY() + h / 2 - MSGBOX_ROW_RISE;
  CEngineObject* pOne = pBox->GetFirstButton();
  CEngineObject* pTwo = pBox->GetSecondButton();
  CEngineObject* pValue = pBox->GetValueBoard();
  const double dValueHeight = pValue ? pValue->GetHeight() : 0.0;
  const double dValueX = pBoardObject->GetRight() - MSGBOX_GAP;
  if (pOne && pTwo) {
    pOne->MoveTo(bx - pOne->GetWidth() / 2 - MSGBOX_GAP, yb);
    pTwo->MoveTo(bx + pTwo->GetWidth() / 2 + MSGBOX_GAP, yb);
    if (pValue) pValue->MoveTo(dValueX, pOne->GetY() - pOne->GetHeight() / 2 - dValueHeight / 2);
  } else if (pOne || pTwo) {
    (pOne ? pOne : pTwo)->MoveTo(bx, yb);
    if (pValue) pValue->MoveTo(dValueX, yb);
  } else if (pValue) {
    pValue->MoveTo(bx + dValueHeight / 2, yb);
  }

  pObject->SetZ(MSGBOX_Z);
  pObject->MoveTo(GetScreenWidth() / 2, GetScreenHeight() / 2);
  pObject->SetAlpha(0.0);
  pObject->Show();
  pObject->Invalidate();
  return FadeStepTo(pObject, 0.1, 1.0, 0, nullptr);
}

void CSceneObject::ShowSystemDetail() {
  ObjectModule* pScene = GetScene();
  CEngineObject* pObject = pScene ? pScene->NewCountdown() : nullptr;
  auto* pBox = dynamic_cast<ICountdownObject*>(pObject);
  if (pBox == nullptr) {
    delete pObject;
    return;
  }
  RegisterObject(pObject);
  auto* pBoard = dynamic_cast<IBoardObject*>(pBox->Create(300, 200, nullptr, nullptr, -1));
  if (pBoard == nullptr) {
    DeleteObject(pObject, 1);
    return;
  }
  pBoard->SetBackColor(SYSTEM_GREEN);
  pBoard->Clear();
  pBoard->DrawBorder(0, 1);
  pBoard->SetTextColor(SYSTEM_WHITE, 1.0);
  SetBoardFont(pBoard);
  pBoard->DrawText(100, 0, "<size=20>系统详情");
  DrawValue(pBoard, 10, 20, "实体:%zu", pScene->GetObjectCount());
  DrawValue(pBoard, 10, 40, "事件:%zu", pScene->GetLiveActionCount());
  DrawValue(pBoard, 10, 60, "内存申请:%" PRId64 " Byte", GetPoolBytesReserved());
  DrawValue(pBoard, 10, 80, "内存使用:%" PRId64 " Byte", GetPoolBytesInUse());
  DrawValue(pBoard, 10, 100, "FPS:%.1f 帧", FpsOf(m_pCore));

  pObject->MoveTo(GetScreenWidth() / 2, GetScreenHeight() / 2);
  pObject->SetAlpha(0.0);
  pObject->Show();
  pObject->Invalidate();
  FadeStepTo(pObject, 0.1, 1.0, 0, nullptr);
}

void CSceneObject::ShowSystemNote(int bShow) {
  CEngineObject* pNote = FindObject(SYSTEM_NOTE_NAME);
  if (pNote == nullptr) {
    pNote = CreateBoard(100, 100, BOARD_COLOR_KEY);
    auto* pBoard = dynamic_cast<IBoardObject*>(pNote);
    if (pBoard == nullptr) return;
    pNote->SetTopmost();
    pNote->MoveTo(50.0, 50.0);
    pNote->SetName(SYSTEM_NOTE_NAME);
    pBoard->SetTextColor(0xff, 1.0);
    SetBoardFont(pBoard);
    pNote->Invalidate();
  }
  CancelObjectActions(pNote->GetId());
  if (!bShow) {
    pNote->Hide();
    pNote->Invalidate();
    return;
  }
  pNote->BringToFront();
  pNote->Show();
  pNote->Invalidate();
  RequestAction(pNote, RefreshNote, NOTE_REFRESH_MS, ACTION_PARAMS{}, nullptr);
}

void CSceneObject::ShowSystemBoard(const char* pszText, int nSeconds) {
  CEngineObject* pObject = FindSystemBoard();
  if (pObject == nullptr) {
    pObject = CreateBoard(10, 10, BOARD_COLOR_KEY);
    auto* pNew = dynamic_cast<IBoardObject*>(pObject);
    if (pNew == nullptr) return;
    pObject->SetTopmost();
    pObject->SetName(SYSTEM_BOARD_NAME);
    pNew->SetTextColor(0, 1.0);
    SetBoardFont(pNew);
    pObject->EnableDrag(1);
  }
  auto* pBoard = dynamic_cast<IBoardObject*>(pObject);
  if (pBoard == nullptr) return;
  // The hide still pending from an earlier call would cut this one short.
  CancelObjectActions(pObject->GetId());

  if (pszText != nullptr) {
    const unsigned nHalfScreen = static_cast<unsigned>(std::max(GetScreenWidth() / 2, 0));
    unsigned w = static_cast<unsigned>(pBoard->GetFontSize()) * static_cast<unsigned>(std::strlen(pszText)) / 2;
    if (nHalfScreen <= w) w = nHalfScreen;
    const int h = pBoard->MeasureText(pszText, static_cast<int>(w)) + 20;
    const int nWidth = static_cast<int>(w) + 20;
    pBoard->Recreate(nWidth, h);
    pObject->SetSize(nWidth, h);
    pBoard->SetBackColor(SYSTEM_GREEN);
    pBoard->SetMargins(10, 10);
    pBoard->Clear();
    pBoard->DrawText(0, 10, pszText);
    pBoard->DrawBorder(0, 2);
    pBoard->DrawBorder(SYSTEM_WHITE, 1);
  }

  pObject->BringToFront();
  pObject->Show();
  pObject->MoveTo(GetScreenWidth() / 2, GetScreenHeight() / 2);
  pObject->SetAlpha(0.0);
  pObject->Invalidate();
  FadeStepTo(pObject, 0.1, 1.0, 0, nullptr);
  if (nSeconds > 0) {
    // The delay has the board as its target, so that cancelling the board's
    // actions also drops the pending hide.
    const DWORD dwMs = static_cast<DWORD>(std::min<uint64_t>(static_cast<uint64_t>(nSeconds) * 1000u, UINT32_MAX));
    ACTION_PARAMS params;
    params.delay = ACTION_DELAY{dwMs};
    const ENGINE_EVENT hide(pObject->GetId(), EV_HIDE, nullptr, 0);
    RequestAction(pObject, StepDelay, dwMs, params, &hide);
  }
}

void CSceneObject::HideSystemBoard() {
  CEngineObject* pObject = FindSystemBoard();
  if (pObject == nullptr) return;
  CancelObjectActions(pObject->GetId());
  pObject->Hide();
  pObject->Invalidate();
}
