// The engine's few message boxes: a faulting module, a folder that cannot be
// made, a failed system call. The engine draws nothing itself here; the
// window layer installs the presenter that shows a real box. Until one is
// installed (tests, tools, a start-up that never reached the window) the
// text goes to standard error, so nothing blocks and nothing is lost.
#pragma once

#include "platform/WinTypes.h"

// Shows the box modally and answers the button pressed (1 for OK). A null
// caption asks for the application's name.
using EngineMessageBoxPresenter = int (*)(HWND hOwner, const char* pszText, const char* pszCaption,
                                          BOOL bErrorIcon);

int EngineMessageBox(HWND hOwner, const char* pszText, const char* pszCaption, BOOL bErrorIcon);

// Installs a presenter, or with nullptr restores the standard-error one.
// Answers the presenter it replaced.
EngineMessageBoxPresenter SetEngineMessageBoxPresenter(EngineMessageBoxPresenter pPresenter);
