// The step functions of the timed action kinds (ACTION_STEP): each works on
// its target with its kind's parameters and answers non-zero when the action
// has finished. The scene API's requests fill the parameters; the object
// module's runner calls the steps.
#pragma once

#include "engine/core/ActionRecord.h"

int StepPulseAlpha(CEngineObject* pTarget, ACTION_PARAMS* pParams, GameCore* pCore, DWORD dwElapsed);
int StepRotateTo(CEngineObject* pTarget, ACTION_PARAMS* pParams, GameCore* pCore, DWORD dwElapsed);
int StepFadeTo(CEngineObject* pTarget, ACTION_PARAMS* pParams, GameCore* pCore, DWORD dwElapsed);
int StepShow(CEngineObject* pTarget, ACTION_PARAMS* pParams, GameCore* pCore, DWORD dwElapsed);
int StepMoveAtSpeed(CEngineObject* pTarget, ACTION_PARAMS* pParams, GameCore* pCore, DWORD dwElapsed);
int StepDelay(CEngineObject* pTarget, ACTION_PARAMS* pParams, GameCore* pCore, DWORD dwElapsed);
int StepWait(CEngineObject* pTarget, ACTION_PARAMS* pParams, GameCore* pCore, DWORD dwElapsed);
int StepSendEvent(CEngineObject* pTarget, ACTION_PARAMS* pParams, GameCore* pCore, DWORD dwElapsed);
int StepPlayFrames(CEngineObject* pTarget, ACTION_PARAMS* pParams, GameCore* pCore, DWORD dwElapsed);
int StepPlaySound(CEngineObject* pTarget, ACTION_PARAMS* pParams, GameCore* pCore, DWORD dwElapsed);
int StepDelete(CEngineObject* pTarget, ACTION_PARAMS* pParams, GameCore* pCore, DWORD dwElapsed);
int StepResize(CEngineObject* pTarget, ACTION_PARAMS* pParams, GameCore* pCore, DWORD dwElapsed);
int StepFlip(CEngineObject* pTarget, ACTION_PARAMS* pParams, GameCore* pCore, DWORD dwElapsed);
int StepCall(CEngineObject* pTarget, ACTION_PARAMS* pParams, GameCore* pCore, DWORD dwElapsed);
