// The scene API's timed action and group requests.
#include "engine/core/ActionSteps.h"
#include "engine/core/GameCore.h"
#include "engine/core/ImageRef.h"
#include "engine/core/ObjectModule.h"
#include "engine/core/PictureObject.h"
#include "engine/core/SceneObject.h"

#include <cmath>
#include <cstring>

namespace {

// Raises short intervals to the minimum, so callers can pass 0 to get the fastest pace, as the
// boards do for their fade-ins.
DWORD AtLeastMin(DWORD dwInterval) { return dwInterval < ACTION_MIN_INTERVAL ? ACTION_MIN_INTERVAL : dwInterval; }

}  // namespace

// A result other than null also proves that m_pCore is set; RequestAction and RequestGroup rely on
// this when they post without testing it again.
ObjectModule* CSceneObject::GetScene() {
  return m_pCore ? dynamic_cast<ObjectModule*>(m_pCore->GetModule(MODULE_ID_OBJECT)) : nullptr;
}

DWORD CSceneObject::GetTime() { return m_pCore ? m_pCore->GetTime() : 0; }

// The common end of the action requests: fills a pooled record and posts it to the object module.
// A null pTarget is accepted here, so requests that need a target must refuse null themselves.
uint64_t CSceneObject::RequestAction(CEngineObject* pTarget, ACTION_STEP pfnStep, DWORD dwInterval,
                                     const ACTION_PARAMS& params, const ENGINE_EVENT* pCompletion) {
  ObjectModule* pScene = GetScene();
  if (!pScene) return 0;
  ACTION_RECORD* pRecord = pScene->NewActionRecord();
  if (!pRecord) return 0;
  pRecord->pTarget = pTarget;
  // The event is copied, so the caller's may be a local variable, like the hide event in
  // ShowSystemBoard.
  if (pCompletion) pRecord->completion = *pCompletion;
  pRecord->pfnStep = pfnStep;
  pRecord->dwInterval = dwInterval;
  pRecord->params = params;
  // The record must be complete before this line, since the module works from the same pointer.
  // Posting only queues it, which is why its handle can still be read afterwards.
  m_pCore->PostModuleMessage(MODULE_ID_OBJECT, MM_ADD_ACTION, pRecord, 0);
  return pRecord->qwHandle;
}

uint64_t CSceneObject::RequestGroup(int nMsg) {
  ObjectModule* pScene = GetScene();
  GROUP_RECORD* pGroup = pScene ? pScene->NewGroupRecord() : nullptr;
  if (!pGroup) return 0;
  m_pCore->PostModuleMessage(MODULE_ID_OBJECT, nMsg, pGroup, 0);
  return pGroup->qwSerial;
}

// Group marks go through the same queue as the action records, so the order of the calls decides
// which group an action joins.
uint64_t CSceneObject::BeginGroup() { return RequestGroup(MM_BEGIN_GROUP); }

uint64_t CSceneObject::NextGroup() { return RequestGroup(MM_NEXT_GROUP); }

int CSceneObject::EndGroup() {
  if (!m_pCore) return 0;
  return static_cast<int>(m_pCore->PostModuleMessage(MODULE_ID_OBJECT, MM_END_GROUP, nullptr, 0));
}

void CSceneObject::CancelActionTree(uint64_t qwGroup) {
  if (m_pCore) {
    // The serial itself is carried in the pointer argument and is not an address. It arrives whole
    // only where uintptr_t has 64 bits.
    m_pCore->PostModuleMessage(MODULE_ID_OBJECT, MM_CANCEL_GROUP_TREE,
                               reinterpret_cast<void*>(static_cast<uintptr_t>(qwGroup)), 0);
  }
}

void CSceneObject::CancelObjectActions(int nId) {
  if (m_pCore) {
    // Posted in order with the requests, so it hits actions asked for earlier and spares later
    // ones: ShowSystemBoard cancels first and then requests its new fade. Going through intptr_t
    // keeps the sign of a negative id.
    m_pCore->PostModuleMessage(MODULE_ID_OBJECT, MM_CANCEL_OBJECT_ACTIONS,
                               reinterpret_cast<void*>(static_cast<intptr_t>(nId)), 0);
  }
}

void CSceneObject::CancelAction(uint64_t qwHandle) {
  // The whole handle travels: handles count on past 32 bits in a long run.
  if (m_pCore) {
    m_pCore->PostModuleMessage(MODULE_ID_OBJECT, MM_CANCEL_ACTION,
                               reinterpret_cast<void*>(static_cast<uintptr_t>(qwHandle)), 0);
  }
}

uint64_t CSceneObject::PulseAlpha(CEngineObject* pTarget, double dStep, int nPeaks, DWORD dwInterval, double dHigh,
                                  double dLow, const ENGINE_EVENT* pCompletion) {
  if (!pTarget) return 0;
  ACTION_PARAMS params;
  // The braces fill the fields by position, so the order follows the struct and differs from the
  // parameter list, where nPeaks comes second.
  params.pulse = ACTION_PULSE{dStep, dHigh, dLow, nPeaks};
  return RequestAction(pTarget, StepPulseAlpha, AtLeastMin(dwInterval), params, pCompletion);
}

uint64_t CSceneObject::RotateStepTo(CEngineObject* pTarget, double dStep, double dAngle, DWORD dwInterval,
                                    const ENGINE_EVENT* pCompletion) {
  if (!pTarget) return 0;
  ACTION_PARAMS params;
  params.rotate = ACTION_ROTATE{dStep, dAngle};
  return RequestAction(pTarget, StepRotateTo, AtLeastMin(dwInterval), params, pCompletion);
}

uint64_t CSceneObject::FadeStepTo(CEngineObject* pTarget, double dStep, double dAlpha, DWORD dwInterval,
                                  const ENGINE_EVENT* pCompletion) {
  if (!pTarget || dStep == 0) return 0;
  // The direction is judged by the alpha at the time of the request, not when the action starts.
  // With alpha 1.0 now, a goal of 0.5 needs a negative step; 0.1 is refused even if an earlier
  // group would have faded the object to 0 by then. When alpha already equals the goal, either
  // sign passes.
  const double dNow = pTarget->GetAlpha();
  if ((dNow < dAlpha && dStep < 0) || (dNow > dAlpha && dStep > 0)) return 0;
  ACTION_PARAMS params;
  params.fade = ACTION_FADE{dStep, dAlpha};
  return RequestAction(pTarget, StepFadeTo, AtLeastMin(dwInterval), params, pCompletion);
}

uint64_t CSceneObject::ShowLater(CEngineObject* pTarget, int bShow, const ENGINE_EVENT* pCompletion) {
  if (!pTarget) return 0;
  ACTION_PARAMS params;
  // Reduced to 0 or 1 before the narrowing: a bShow of 256 cast straight to BYTE would become 0
  // and hide the object.
  params.show = ACTION_SHOW{static_cast<BYTE>(bShow ? 1 : 0)};
  return RequestAction(pTarget, StepShow, ACTION_MIN_INTERVAL, params, pCompletion);
}

uint64_t CSceneObject::MoveToAtSpeed(CEngineObject* pTarget, int x, int y, double dSpeed, double dAcceleration,
                                     double dLimit, const ENGINE_EVENT* pCompletion) {
  if (!pTarget) return 0;
  const double dWholeLimit = std::fabs(std::trunc(dLimit));
  ACTION_PARAMS params;
  params.move = ACTION_MOVE{std::fabs(std::trunc(dSpeed)), std::fabs(std::trunc(dAcceleration)),
                            dWholeLimit == 0 ? 99999999.0 : dWholeLimit, static_cast<double>(x),
                            static_cast<double>(y)};
  return RequestAction(pTarget, StepMoveAtSpeed, ACTION_MIN_INTERVAL, params, pCompletion);
}

uint64_t CSceneObject::DelayAction(DWORD dwMs, const ENGINE_EVENT* pCompletion) {
  ACTION_PARAMS params;
  params.delay = ACTION_DELAY{dwMs};
  // dwMs serves as both the delay and the step interval, without being raised to the minimum. The
  // action has no target, so it is cancelled by its handle or group, not through an object's id.
  return RequestAction(nullptr, StepDelay, dwMs, params, pCompletion);
}

uint64_t CSceneObject::WaitAction(DWORD dwMs, const ENGINE_EVENT* pCompletion) {
  ACTION_PARAMS params;
  // The clock starts at the request, so time spent waiting behind another group counts: a 500 ms
  // wait requested at 1000 whose group starts at 1600 ends at its first step.
  params.wait = ACTION_WAIT{GetTime(), dwMs};
  return RequestAction(nullptr, StepWait, 0, params, pCompletion);
}

uint64_t CSceneObject::SendEventLater(DWORD dwPeriod, int nTimes, const ENGINE_EVENT* pEvent) {
  if (!pEvent || dwPeriod == 0) return 0;
  ObjectModule* pScene = GetScene();
  // The receiver is looked up now and becomes the action's target, so cancelling that object's
  // actions also stops the deliveries. The event travels in the params as the step's payload,
  // which is why no completion is passed.
  CEngineObject* pTarget = pScene ? pScene->FindById(pEvent->nTargetId) : nullptr;
  if (!pTarget) return 0;
  ACTION_PARAMS params;
  params.send = ACTION_SEND_EVENT{dwPeriod, nTimes, 0, *pEvent};
  return RequestAction(pTarget, StepSendEvent, dwPeriod, params, nullptr);
}

uint64_t CSceneObject::PlayFrames(CEngineObject* pTarget, int nMode, int nValue, int nBaseFrame, DWORD dwInterval,
                                  const ENGINE_EVENT* pCompletion) {
  // The cast refuses a null target and an object that is not a picture in one test.
  IPictureObject* pPicture = dynamic_cast<IPictureObject*>(pTarget);
  if (!pPicture) return 0;
  DWORD dwEnd = 0;
  if (nMode == 0) {
    // An end of 0 stands for endless play. Otherwise it is loops times the length of one loop: 3
    // loops of 400 ms give 1200.
    dwEnd = nValue == -1 ? 0 : static_cast<DWORD>(nValue) * static_cast<DWORD>(pPicture->GetTotalDuration());
  } else if (nMode == 1) {
    // Counts from the frame shown at the time of the request: at frame 2 with nValue 3, the delays
    // of frames 2, 3 and 4 are added up.
    const int nFrom = pPicture->GetCurrentFrame();
    dwEnd = static_cast<DWORD>(pPicture->GetFramesDuration(nFrom, nFrom + nValue));
  } else if (nMode == 2) {
    dwEnd = static_cast<DWORD>(nValue);
  }
  ACTION_PARAMS params;
  params.frames = ACTION_FRAMES{nBaseFrame, nMode, static_cast<DWORD>(nValue), dwEnd};
  // Modes 0 to 2 follow the clock and step at the minimum interval, ignoring dwInterval; the other
  // modes use dwInterval exactly as given.
  const DWORD dwStepInterval = (nMode >= 0 && nMode <= 2) ? ACTION_MIN_INTERVAL : dwInterval;
  return RequestAction(pTarget, StepPlayFrames, dwStepInterval, params, pCompletion);
}

uint64_t CSceneObject::PlaySoundLater(const char* pszPath, int nRepeat, const ENGINE_EVENT* pEvent) {
  if (!pszPath || std::strlen(pszPath) >= ACTION_SOUND_PATH_BYTES) return 0;
  ACTION_PARAMS params;
  // The zeroed record supplies the terminator, because the copy below leaves it out. The length
  // test above keeps at least one byte free for it.
  params.sound = ACTION_SOUND{};
  std::memcpy(params.sound.szPath, pszPath, std::strlen(pszPath));
  params.sound.nRepeat = nRepeat;
  if (pEvent) params.sound.event = *pEvent;
  return RequestAction(nullptr, StepPlaySound, 0, params, nullptr);
}

uint64_t CSceneObject::DeleteLater(CEngineObject* pTarget, const ENGINE_EVENT* pCompletion) {
  if (!pTarget) return 0;
  // Does not hide the target: it stays visible until the step unless the caller hides it first, as
  // DeleteObject does.
  return RequestAction(pTarget, StepDelete, ACTION_MIN_INTERVAL, ACTION_PARAMS{}, pCompletion);
}

uint64_t CSceneObject::ResizeTo(CEngineObject* pTarget, int nStartWidth, int nStartHeight, int nEndWidth,
                                int nEndHeight, int nWidthStep, int nHeightStep, const ENGINE_EVENT* pCompletion) {
  if (!pTarget) return 0;
  ACTION_PARAMS params;
  // The start size is the caller's and is not compared with the target's present size.
  params.resize = ACTION_RESIZE{nStartWidth, nStartHeight, nEndWidth, nEndHeight, nWidthStep, nHeightStep};
  return RequestAction(pTarget, StepResize, ACTION_MIN_INTERVAL, params, pCompletion);
}

uint64_t CSceneObject::FlipAction(CEngineObject* pTarget, int nAngleStep, int nEndAngle, const IMAGE_INFO* pOther,
                                  DWORD dwInterval, const ENGINE_EVENT* pCompletion) {
  if (!dynamic_cast<IPictureObject*>(pTarget)) return 0;
  ACTION_PARAMS params;
  params.flip = ACTION_FLIP{};
  params.flip.nStep = nAngleStep;
  params.flip.nEndAngle = nEndAngle;
  // Without pOther the image record stays zeroed from the initialisation above.
  if (pOther) params.flip.other = *pOther;
  // The full width is taken at the request and cut to whole pixels, so a later change of the
  // target's width does not reach the flip.
  params.flip.nFullWidth = static_cast<int>(pTarget->GetWidth());
  return RequestAction(pTarget, StepFlip, AtLeastMin(dwInterval), params, pCompletion);
}

uint64_t CSceneObject::CallLater(ACTION_CALLBACK pfnCall, const void* pData, int nSize) {
  // A size of 0 is allowed with a null pData. Negative sizes must be refused here, since the cast
  // to size_t below would turn them into huge lengths.
  if (!pfnCall || nSize < 0 || nSize > ACTION_CALL_DATA_BYTES || (nSize > 0 && !pData)) return 0;
  ACTION_PARAMS params;
  params.call = ACTION_CALL{};
  params.call.pfnCall = pfnCall;
  params.call.nSize = nSize;
  // A plain byte copy: the caller's block may go at once, but whatever pointers inside it refer to
  // must live until the call.
  if (nSize > 0) std::memcpy(params.call.data, pData, static_cast<size_t>(nSize));
  return RequestAction(nullptr, StepCall, ACTION_MIN_INTERVAL, params, nullptr);
}
