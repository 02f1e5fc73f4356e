/*
 * Keeps an integer on show as digit text and can walk it step by step to a new value. SetValue and
 * AddValue change the number and go through Redraw, which builds the whole string again.
 * AnimateValue changes nothing itself: it fills an action record and posts it to the object
 * module, and StepCount then moves the number through those same setters.
 */
#include "engine/controls/NumberObject.h"

#include "engine/core/GameCore.h"
#include "engine/core/ObjectModule.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The counting action's parameters, kept in the record's parameter area.
struct COUNT_PARAMS {
  int nTarget;
  int nStep;
};
// The parameters travel as raw bytes in ACTION_PARAMS, so they have to fit there.
static_assert(sizeof(COUNT_PARAMS) <= ACTION_PARAM_BYTES);

// Answers 0 while more than one step remains and 1 once the target is set or the object is no
// number. From 7 to 20 by 5 it shows 12, 17 and then 20.
int StepCount(CEngineObject* pTarget, ACTION_PARAMS* pParams, GameCore*, DWORD) {
  auto* pNumber = dynamic_cast<CNumberObject*>(pTarget);
  if (pNumber == nullptr) return 1;
  COUNT_PARAMS count;
  std::memcpy(&count, pParams->raw, sizeof count);
  const int nNow = pNumber->GetValue();
  // Widened first, since a distance such as 2000000000 to -2000000000 overflows an int.
  if (std::abs(static_cast<long long>(count.nTarget) - nNow) > count.nStep) {
    pNumber->AddValue(nNow < count.nTarget ? count.nStep : -count.nStep);
    return 0;
  }
  pNumber->SetValue(count.nTarget);
  return 1;
}

}  // namespace

void CNumberObject::SetDigitImage(const char* pszImageName, int nFlags) {
  IMAGE_INFO info{};
  GetImageInfo(&info, pszImageName, 0);
  Create(2 * info.nSrcWidth, info.nSrcHeight, nFlags);
  for (int i = 0; i <= 9; ++i) {
    const char szDigit[2] = {static_cast<char>('0' + i), '\0'};
    IMAGE_INFO glyph = info;
    glyph.nFrame = i;
    AddGlyph(szDigit, &glyph);
  }
}

void CNumberObject::SetValue(int nValue) {
  m_nValue = nValue;
  Redraw();
}

void CNumberObject::AddValue(int nDelta) {
  m_nValue += nDelta;
  Redraw();
}

void CNumberObject::SetSuffix(const char* pszSuffix) {
  // A null pointer must not reach the std::string, so it counts as an empty suffix.
  m_suffix = pszSuffix != nullptr ? pszSuffix : "";
  SetFlag(BITMAP_TEXT_SUFFIX, true);
}

void CNumberObject::ClearSuffix() {
  SetFlag(BITMAP_TEXT_SUFFIX, false);
  Redraw();
}

void CNumberObject::Redraw() {
  std::string text = std::to_string(m_nValue);
  if (GetFlags() & BITMAP_TEXT_SUFFIX) text += m_suffix;
  SetText(text.c_str());
}

uint64_t CNumberObject::AnimateValue(int nTarget, int nStep, int nInterval, const ENGINE_EVENT* pDone) {
  ObjectModule* pScene = GetScene();
  ACTION_RECORD* pRecord = pScene != nullptr ? pScene->NewActionRecord() : nullptr;
  if (pRecord == nullptr) return 0;
  pRecord->pTarget = this;
  if (pDone != nullptr) pRecord->completion = *pDone;
  pRecord->pfnStep = StepCount;
  pRecord->dwInterval = nInterval > 0 ? static_cast<DWORD>(nInterval) : GetMinActionInterval();
  // INT_MIN has no magnitude in an int: count it as the largest step.
  const int nMagnitude = nStep == 0 ? 1 : (nStep == INT32_MIN ? INT32_MAX : std::abs(nStep));
  const COUNT_PARAMS count{nTarget, nMagnitude};
  std::memcpy(pRecord->params.raw, &count, sizeof count);
  m_pCore->PostModuleMessage(MODULE_ID_OBJECT, MM_ADD_ACTION, pRecord, 0);
  return pRecord->qwHandle;
}

void CNumberObject::StopAnimation() { CancelObjectActions(GetId()); }
