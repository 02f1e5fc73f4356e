/*
 * Runs a password keypad from showing to result: digits are collected in a buffer, shown as stars,
 * and turned into a number that another object fetches. Callers go through ShowFor, which builds
 * the panel once and reuses it by its registered name. Button events reach OnEvent, which appends,
 * deletes, submits or closes. The array of key digits is shared between drawing and typing, so
 * labels and input agree only while both follow the same order. On submit the result lives just
 * from its computation until the closing wipe, so the receiver has to fetch it while handling the
 * event.
 */
#include "framework/panels/NumKeyPadDlg.h"

#include "engine/controls/BoardObject.h"
#include "engine/controls/ButtonObject.h"
#include "framework/panels/DialogTextField.h"
#include "platform/Random.h"

#include <cstdio>
#include <cstring>
#include <string.h>
#include <utility>

namespace {

constexpr int PANEL_WIDTH = 190;
constexpr int PANEL_HEIGHT = 180;
constexpr int MARGIN = 12;
constexpr int KEY_WIDTH = 34;
constexpr int KEY_HEIGHT = 30;
constexpr COLORREF KEY_TEXT = 0x2D22;

}  // namespace

CNumKeyPadDlg::~CNumKeyPadDlg() { Wipe(); }

// Sums the groups as decimal numbers, then adds the challenge's parts. For "1234567890" and
// challenge 56789: 1234 + 5678 + 90 = 7002, then 5 + 6789 = 6794, giving 13796. The caller must
// pass digits alone, since each character is reduced by '0' unchecked. Four groups cover 16
// digits; further ones would be ignored.
int32_t CNumKeyPadDlg::ComputeCode(const char* pszDigits, int32_t nChallenge) {
  const size_t nLength = std::strlen(pszDigits);
  int64_t nSum = 0;
  size_t p = 0;
  for (int i = 0; i < 4 && p < nLength; ++i) {
    const size_t nTake = nLength - p > 4 ? 4 : nLength - p;
    int32_t nGroup = 0;
    for (size_t j = 0; j < nTake; ++j) nGroup = nGroup * 10 + (pszDigits[p + j] - '0');
    nSum += nGroup;
    p += nTake;
    if (nTake < 4) break;
  }
  nSum += nChallenge / 10000 + nChallenge % 10000;
  return static_cast<int32_t>(static_cast<uint32_t>(nSum));
}

void CNumKeyPadDlg::Shuffle(int32_t* pArray, int n) {
  if (n < 2) return;
  platform::RandomSource& random = platform::CurrentRandom();
  // Walks down from the last element and swaps it with one at or before it. The + 1 lets an
  // element stay in place, which a uniform result needs.
  for (int i = n - 1; i > 0; --i) std::swap(pArray[i], pArray[random.Below(static_cast<uint32_t>(i) + 1)]);
}

CNumKeyPadDlg* CNumKeyPadDlg::ShowFor(CSceneObject* pCreator, int32_t nChallenge, int32_t nTarget) {
  auto* pKeypad = dynamic_cast<CNumKeyPadDlg*>(pCreator->FindObject("NumKeyPadDlg"));
  if (pKeypad == nullptr) {
    pKeypad = new CNumKeyPadDlg();
    pCreator->RegisterObject(pKeypad);
    pKeypad->Create(nChallenge);
    pKeypad->EnableDrag(1);
    pKeypad->SetZ(KEYPAD_Z);
  }
  // A keypad already on screen is returned untouched, so a second request cannot change the
  // challenge or the target under digits half typed.
  if (!pKeypad->IsShown()) {
    pKeypad->SetChallenge(nChallenge);
    pKeypad->ClearPassword();
    pKeypad->SetTarget(nTarget);
    pKeypad->CentreOnScreen();
    pKeypad->Show();
    pKeypad->Invalidate();
  }
  return pKeypad;
}

int32_t CNumKeyPadDlg::FindPasswordCode(CSceneObject* pAsker) {
  auto* pKeypad = dynamic_cast<CNumKeyPadDlg*>(pAsker->FindObject("NumKeyPadDlg"));
  return pKeypad != nullptr ? pKeypad->GetPasswordCode() : 0;
}

void CNumKeyPadDlg::Create(int32_t nChallenge) {
  SetName("NumKeyPadDlg");
  SetChallenge(nChallenge);
  BuildPanel("系统信息框模板", PANEL_WIDTH, PANEL_HEIGHT);
  SetCaption("请输入保护密码");
  CreateDisplay();
  CreateKeys();
}

void CNumKeyPadDlg::CreateDisplay() {
  const int w = PANEL_WIDTH - 2 * MARGIN;
  m_pDisplay = CDialogTextField::Make(this, w, 32, 0xffffff, 0x5A5151, 14);
  if (m_pDisplay == nullptr) return;
  m_pDisplay->SetEditable(false);
  m_pDisplay->SetMaxLength(KEYPAD_MAX_DIGITS);
  const RECT rc = GetClientRectInScene();
  // MoveTo takes the centre: 12 + 166 / 2 puts the field in the middle of the 190 wide panel, and
  // 12 + 16 is the margin plus half its height of 32.
  m_pDisplay->MoveTo(rc.left + MARGIN + w / 2, rc.top + MARGIN + 16);
  m_pDisplay->SetZ(GetZ() + DIALOG_PART_DZ);
  AddChild(m_pDisplay, DIALOG_PART_LINK);
}

void CNumKeyPadDlg::CreateKeys() {
  MakeCloseButton(EV_KEYPAD_CLOSE);
  const RECT rc = GetClientRectInScene();
  for (int i = 0; i < KEYPAD_KEYS; ++i) {
    const int nRow = i / 4;
    const int nColumn = i % 4;
    // Centre of the key in a grid of three rows of four. Key 10 lies in row 2, column 2: x = left
    // + 12 + 88 + 17, y = top + 56 + 82 + 15.
    const double x = rc.left + MARGIN + nColumn * 44 + KEY_WIDTH / 2;
    const double y = rc.top + 56 + nRow * 41 + KEY_HEIGHT / 2;
    int32_t nEvent = EV_KEYPAD_DIGIT;
    if (i == 10) nEvent = EV_KEYPAD_BACK;
    if (i == 11) nEvent = EV_KEYPAD_OK;
    // The parameter is the key's position, not its digit. PressKey looks the digit up at the
    // click, so a shuffle needs no new button events.
    void* pParam = i < KEYPAD_DIGIT_KEYS ? reinterpret_cast<void*>(static_cast<intptr_t>(i)) : nullptr;
    m_apKeys[i] = MakeButton("系统通知框_按钮", nEvent, x, y, pParam);
    if (m_apKeys[i] == nullptr) continue;
    m_apKeys[i]->SetSize(KEY_WIDTH, KEY_HEIGHT);
  }
  if (m_apKeys[10] != nullptr) m_apKeys[10]->SetCaption("←", KEY_TEXT, 18);
  if (m_apKeys[11] != nullptr) m_apKeys[11]->SetCaption("确定", KEY_TEXT, 14);
  DrawKeyLabels(m_anKeys, KEYPAD_DIGIT_KEYS);
}

void CNumKeyPadDlg::ShuffleKeys() {
  for (CButtonObject* pKey : m_apKeys) {
    // With a key missing nothing is shuffled, so the digit array keeps matching the labels already
    // drawn.
    if (pKey == nullptr) return;
  }
  Shuffle(m_anKeys, KEYPAD_DIGIT_KEYS);
  DrawKeyLabels(m_anKeys, KEYPAD_DIGIT_KEYS);
}

void CNumKeyPadDlg::DrawKeyLabels(const int32_t* pArray, int n) {
  for (int i = 0; i < n && i < KEYPAD_KEYS; ++i) {
    CButtonObject* pKey = m_apKeys[i];
    CBoardObject* pCaption = pKey != nullptr ? pKey->GetCaptionBoard() : nullptr;
    if (pCaption == nullptr) continue;
    pCaption->Clear();
    char szDigit[12];
    std::snprintf(szDigit, sizeof szDigit, "%d", pArray[i]);
    pKey->SetCaption(szDigit, KEY_TEXT, 18);
  }
}

void CNumKeyPadDlg::Show() {
  // The shuffle comes before the base class shows the panel, so the new labels are in place when
  // it appears.
  ShuffleKeys();
  CDialogPanel::Show();
}

int CNumKeyPadDlg::GetTypedCount() const { return static_cast<int>(strnlen(m_szPassword, sizeof m_szPassword)); }

void CNumKeyPadDlg::PressKey(int nPosition) {
  if (nPosition < 0 || nPosition >= KEYPAD_DIGIT_KEYS || m_pDisplay == nullptr) return;
  const int n = GetTypedCount();
  // The limit of 16 in a 20 byte buffer leaves zero bytes behind the digits. GetTypedCount depends
  // on them, as the new digit is written without a terminator of its own.
  if (n >= KEYPAD_MAX_DIGITS) return;
  m_szPassword[n] = static_cast<char>('0' + m_anKeys[nPosition]);
  RefreshDisplay();
}

void CNumKeyPadDlg::Backspace() {
  const int n = GetTypedCount();
  if (m_pDisplay == nullptr || n < 1) return;
  m_szPassword[n - 1] = '\0';
  RefreshDisplay();
}

void CNumKeyPadDlg::ClearPassword() {
  explicit_bzero(m_szPassword, sizeof m_szPassword);
  if (m_pDisplay != nullptr) m_pDisplay->ClearText();
}

void CNumKeyPadDlg::RefreshDisplay() {
  if (m_pDisplay == nullptr) return;
  m_pDisplay->SetText(std::string(static_cast<size_t>(GetTypedCount()), '*').c_str());
}

void CNumKeyPadDlg::Wipe() {
  // explicit_bzero is used because the compiler may drop a plain memset of memory that is not read
  // again, as in the destructor.
  explicit_bzero(m_szPassword, sizeof m_szPassword);
  m_nCode = 0;
}

void CNumKeyPadDlg::OnOK() {
  const int n = GetTypedCount();
  // A wrong length leaves the keypad open with its digits, so the player can go on typing.
  if (n < KEYPAD_MIN_DIGITS || n > KEYPAD_MAX_DIGITS) {
    char szText[64];
    std::snprintf(szText, sizeof szText, "保护密码至少要有%d位,不能超过%d位。", KEYPAD_MIN_DIGITS, KEYPAD_MAX_DIGITS);
    ShowNotice(szText);
    return;
  }
  // The code must be stored before the event goes out, because the event carries no data and the
  // receiver asks for the code by GetPasswordCode.
  m_nCode = ComputeCode(m_szPassword, m_nChallenge);
  explicit_bzero(m_szPassword, sizeof m_szPassword);
  // Any other target has no receiver: the keypad then closes without telling anyone.
  const char* pszReceiver = m_nTarget == 0 ? "TakeDepositDlg" : m_nTarget == 1 ? "InputBar" : nullptr;
  CEngineObject* pReceiver = pszReceiver != nullptr ? FindObject(pszReceiver) : nullptr;
  if (pReceiver != nullptr) {
    ENGINE_EVENT ev(pReceiver->GetId(), m_nTarget == 0 ? EV_KEYPAD_TO_TAKE : EV_KEYPAD_TO_INPUT_BAR, nullptr, 0);
    SendEvent(&ev);
  }
  Close();
}

void CNumKeyPadDlg::Close() {
  Wipe();
  if (m_pDisplay != nullptr) m_pDisplay->ClearText();
  HideAndRedraw();
}

int CNumKeyPadDlg::OnEvent(ENGINE_EVENT* pEvent) {
  switch (pEvent->nEvent) {
    case EV_KEYPAD_OK:
      OnOK();
      break;
    case EV_KEYPAD_CLOSE:
      Close();
      break;
    case EV_KEYPAD_DIGIT:
      PressKey(static_cast<int>(reinterpret_cast<intptr_t>(pEvent->pParam)));
      break;
    case EV_KEYPAD_BACK:
      Backspace();
      break;
    default:
      break;
  }
  // The base class gets every event, also those handled above.
  return CDialogPanel::OnEvent(pEvent);
}
