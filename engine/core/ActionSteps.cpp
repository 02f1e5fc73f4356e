/*
 * Moves one timed action on by one call. A step reads its own member of the parameter block, acts
 * on the target and answers 1 when finished or 0 to be called again. Progress such as a speed, a
 * count or an angle is written back into the block, so the same block must come back on the next
 * call. Pulse, rotation, fade, move, resize and flip advance by a fixed amount per call, however
 * much time has passed; delay, repeated events and timed frames go by the elapsed time passed in,
 * and the wait by the core's clock.
 */
#include "engine/core/ActionSteps.h"

#include "engine/core/EngineObject.h"
#include "engine/core/GameCore.h"
#include "engine/core/ImageRef.h"
#include "engine/core/ObjectModule.h"
#include "engine/core/PictureObject.h"
#include "engine/core/SoundPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// v moved by the size of nStep towards nEnd, never past it.
int StepTowards(int v, int nEnd, int nStep) {
  // The sign of nStep is dropped, as the direction comes from the goal: 10 towards 4 with a step
  // of 4 or -4 gives 6, then 4.
  const int nSize = std::abs(nStep);
  if (v < nEnd) return nEnd - v <= nSize ? nEnd : v + nSize;
  if (v > nEnd) return v - nEnd <= nSize ? nEnd : v - nSize;
  return v;
}

// One axis of a move: from v towards the goal by dSpeed, reaching it when
// the whole pixels left are at most the speed.
double AxisStep(double v, double dGoal, double dSpeed) {
  const double dRest = dGoal - v;
  // The cast drops the fraction: at speed 3 a rest of 3.9 counts as 3 and lands on the goal, while
  // 4.2 still moves by 3.
  if (static_cast<int>(std::fabs(dRest)) <= dSpeed) return dGoal;
  return v + (dRest > 0 ? dSpeed : -dSpeed);
}

}  // namespace

int StepPulseAlpha(CEngineObject* pTarget, ACTION_PARAMS* pParams, GameCore*, DWORD) {
  ACTION_PULSE& p = pParams->pulse;
  double v = pTarget->GetAlpha() + p.dStep;
  if (v <= p.dLow) {
    v = p.dLow;
    // Turned only when still falling, so a step that already points up is not sent down again.
    if (p.dStep < 0) p.dStep = -p.dStep;
  } else if (v > p.dHigh) {
    v = p.dHigh;
    if (p.dStep > 0) {
      p.dStep = -p.dStep;
      // A peak counts at the upper turn, so a finished pulse stops at dHigh. The turn needs a
      // value above dHigh: with dHigh 1.0 and a step of 0.25, reaching 1.0 does not count, but the
      // next call does.
      --p.nPeaks;
    }
  }
  pTarget->SetAlpha(v);
  pTarget->Invalidate();
  // A negative count never reaches 0: the pulse runs until cancelled.
  return p.nPeaks == 0 ? 1 : 0;
}

int StepRotateTo(CEngineObject* pTarget, ACTION_PARAMS* pParams, GameCore*, DWORD) {
  const ACTION_ROTATE& p = pParams->rotate;
  pTarget->Rotate(p.dStep);
  pTarget->Invalidate();
  // Whole degrees: a step below one degree never arrives.
  if (std::abs(static_cast<int>(pTarget->GetAngle() - p.dAngle)) < std::abs(static_cast<int>(p.dStep))) {
    pTarget->SetAngle(p.dAngle);
    pTarget->Invalidate();
    return 1;
  }
  return 0;
}

int StepFadeTo(CEngineObject* pTarget, ACTION_PARAMS* pParams, GameCore*, DWORD) {
  const ACTION_FADE& p = pParams->fade;
  const double dAlpha = pTarget->GetAlpha();
  // Arrival is tested before stepping, so the action ends on the call after the goal was reached:
  // from 1.0 to 0.5 by -0.25 takes two steps and a third call. A step of 0 meets neither case and
  // never finishes.
  if ((p.dStep < 0 && dAlpha <= p.dGoal) || (p.dStep > 0 && dAlpha >= p.dGoal)) {
    pTarget->SetAlpha(p.dGoal);
    pTarget->Invalidate();
    return 1;
  }
  pTarget->SetAlpha(std::clamp(dAlpha + p.dStep, 0.0, 1.0));
  pTarget->Invalidate();
  return 0;
}

int StepShow(CEngineObject* pTarget, ACTION_PARAMS* pParams, GameCore*, DWORD) {
  if (pParams->show.bShow) {
    pTarget->Show();
  } else {
    pTarget->Hide();
  }
  pTarget->Invalidate();
  return 1;
}

int StepMoveAtSpeed(CEngineObject* pTarget, ACTION_PARAMS* pParams, GameCore*, DWORD) {
  ACTION_MOVE& p = pParams->move;
  // The speed changes before the move, so the first move already includes the acceleration.
  p.dSpeed += p.dAcceleration;
  if (p.dAcceleration > 0 && p.dSpeed > p.dLimit) p.dSpeed = p.dLimit;
  const double x = pTarget->GetX();
  const double y = pTarget->GetY();
  double nx = x;
  double ny = y;
  if (x == p.dX && y == p.dY) {
    // There already.
  } else if (x == p.dX) {
    ny = AxisStep(y, p.dY, p.dSpeed);
  } else if (y == p.dY) {
    nx = AxisStep(x, p.dX, p.dSpeed);
  } else {
    const int d = static_cast<int>(std::sqrt((p.dX - x) * (p.dX - x) + (p.dY - y) * (p.dY - y)));
    if (d > p.dSpeed) {
      // Both axes share the speed in proportion to their distance: with 30 and 40 to go, d is 50
      // and a speed of 5 moves 3 and 4.
      nx = x + p.dSpeed * (p.dX - x) / d;
      ny = y + p.dSpeed * (p.dY - y) / d;
    } else {
      nx = p.dX;
      ny = p.dY;
    }
  }
  pTarget->MoveTo(nx, ny);
  pTarget->Invalidate();
  // Decided on the position asked for: the object's own sum may differ from
  // the goal in the last bit and would never arrive.
  return nx == p.dX && ny == p.dY ? 1 : 0;
}

int StepDelay(CEngineObject*, ACTION_PARAMS* pParams, GameCore*, DWORD dwElapsed) {
  return dwElapsed >= pParams->delay.dwDuration ? 1 : 0;
}

int StepWait(CEngineObject*, ACTION_PARAMS* pParams, GameCore* pCore, DWORD) {
  const DWORD dwNow = pCore ? pCore->GetTime() : 0;
  // The unsigned difference stays right when the clock wraps past its largest value. The duration
  // must be exceeded, not just met: a request at 1000 for 500 ends at 1501.
  return dwNow - pParams->wait.dwRequestTime > pParams->wait.dwDuration ? 1 : 0;
}

int StepSendEvent(CEngineObject* pTarget, ACTION_PARAMS* pParams, GameCore*, DWORD dwElapsed) {
  // The elapsed time divided by the period is the number of events due, so dwPeriod must not be 0.
  // With a period of 100, 350 elapsed and one already sent, two go out now. An nTimes of 0 or less
  // sets no limit.
  ACTION_SEND_EVENT& p = pParams->send;
  // Late updates deliver the missed events together.
  while (static_cast<DWORD>(p.nCount) < dwElapsed / p.dwPeriod && (p.nTimes <= 0 || p.nCount < p.nTimes)) {
    // The target gets a copy, so changes it makes to the event do not reach later deliveries.
    ENGINE_EVENT event = p.event;
    pTarget->OnEvent(&event);
    ++p.nCount;
  }
  return p.nTimes > 0 && p.nCount >= p.nTimes ? 1 : 0;
}

int StepPlayFrames(CEngineObject* pTarget, ACTION_PARAMS* pParams, GameCore*, DWORD dwElapsed) {
  ACTION_FRAMES& p = pParams->frames;
  IPictureObject* pPicture = dynamic_cast<IPictureObject*>(pTarget);
  CImageRef* pImage = pTarget->GetImage();
  // Without a picture or a valid image there is nothing to animate, so the action ends instead of
  // staying in the list.
  if (!pPicture || !pImage || !pImage->IsValid()) return 1;
  switch (p.nMode) {
    case 0:
    case 1:
    case 2: {
      const int nBefore = pPicture->GetCurrentFrame();
      pPicture->SetFrameAtTime(dwElapsed, p.nBase);
      if (pPicture->GetCurrentFrame() != nBefore) pTarget->Invalidate();
      // With dwEnd 0 the frames run until the action is cancelled.
      if (p.dwEnd == 0 || dwElapsed < p.dwEnd) return 0;
      if (p.nMode == 0) {
        // The frame before the base: the last of a loop.
        const int nCount = pPicture->GetFrameCount();
        // Adding nCount - 1 instead of subtracting 1 keeps the index from going negative: of 8
        // frames, base 0 ends on 7 and base 3 on 2.
        if (nCount > 0) pPicture->SetFrame((p.nBase % nCount + nCount - 1) % nCount);
        pTarget->Invalidate();
      } else if (p.nMode == 2) {
        pPicture->SetFrame(static_cast<int>(p.dwValue));
        pTarget->Invalidate();
      }
      return 1;
    }
    case 3:
      pPicture->SetFrame(p.nBase);
      pTarget->Invalidate();
      return 1;
    case 4:
      pPicture->NextFrame();
      pTarget->Invalidate();
      // Here dwValue is the number of calls left, one frame for each.
      return --p.dwValue == 0 ? 1 : 0;
    default:
      return 0;
  }
}

int StepPlaySound(CEngineObject*, ACTION_PARAMS* pParams, GameCore* pCore, DWORD) {
  ACTION_SOUND& p = pParams->sound;
  if (ISoundPlayer* pPlayer = pCore ? dynamic_cast<ISoundPlayer*>(pCore->GetModule(MODULE_ID_MUSIC)) : nullptr) {
    pPlayer->PlayFile(p.szPath, p.nRepeat, &p.event);
  }
  return 1;
}

int StepDelete(CEngineObject* pTarget, ACTION_PARAMS*, GameCore* pCore, DWORD) {
  // Removal is requested by message, not done here, while the action is still using the target.
  if (pCore) pCore->PostModuleMessage(MODULE_ID_OBJECT, MM_REMOVE_OBJECT, pTarget, 0);
  return 1;
}

int StepResize(CEngineObject* pTarget, ACTION_PARAMS* pParams, GameCore*, DWORD) {
  ACTION_RESIZE& p = pParams->resize;
  // The block holds the size set last, so a difference means a change from outside; this call then
  // only restores it and does not step.
  if (pTarget->GetWidth() != p.nWidth || pTarget->GetHeight() != p.nHeight) {
    // Somebody else changed the size: back to where the action was.
    pTarget->SetSize(p.nWidth, p.nHeight);
  } else {
    p.nWidth = StepTowards(p.nWidth, p.nEndWidth, p.nWidthStep);
    p.nHeight = StepTowards(p.nHeight, p.nEndHeight, p.nHeightStep);
    pTarget->SetSize(p.nWidth, p.nHeight);
  }
  pTarget->Invalidate();
  return p.nWidth == p.nEndWidth && p.nHeight == p.nEndHeight ? 1 : 0;
}

int StepFlip(CEngineObject* pTarget, ACTION_PARAMS* pParams, GameCore*, DWORD) {
  ACTION_FLIP& p = pParams->flip;
  IPictureObject* pPicture = dynamic_cast<IPictureObject*>(pTarget);
  if (!pPicture) return 1;
  if (p.nAngle == 0) {
    pTarget->SetSize(p.nFullWidth, pTarget->GetHeight());
  } else {
    p.nAngle = std::min(p.nAngle, p.nEndAngle);
    const double c = std::cos(p.nAngle * static_cast<double>(3.1415927f) / 180.0);
    // Past a quarter turn the back shows, past three quarters the front again.
    if ((c >= 0 && p.bSwapped) || (c < 0 && !p.bSwapped)) {
      // The shown image is read before it is replaced and kept in p.other, so the next crossing
      // brings it back. bSwapped limits the exchange to one per crossing.
      IMAGE_INFO previous{};
      pPicture->GetDrawSource(&previous);
      pPicture->SetImage(&p.other, 1);
      p.other = previous;
      p.bSwapped = !p.bSwapped;
    }
    // The width follows the cosine: at 60 degrees it is half of nFullWidth.
    pTarget->SetSize(p.nFullWidth * std::fabs(c), pTarget->GetHeight());
  }
  pTarget->Invalidate();
  p.nAngle += p.nStep;
  return p.nAngle >= p.nEndAngle ? 1 : 0;
}

int StepCall(CEngineObject*, ACTION_PARAMS* pParams, GameCore*, DWORD) {
  pParams->call.pfnCall(pParams->call.data);
  return 1;
}
