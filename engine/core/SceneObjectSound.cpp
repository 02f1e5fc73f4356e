// The scene API's sound calls, forwarded to the sound module. Without one
// (no audio library) the engine runs silent and the calls do nothing.
#include "engine/core/SceneObject.h"
#include "engine/core/IMusicModule.h"

DWORD CSceneObject::PlaySoundFile(const char* pszPath, int nRepeat, const ENGINE_EVENT* pEndEvent) {
  IMusicModule* pMusic = GetMusicModule();
  return pMusic ? pMusic->PlayFile(pszPath, nRepeat, pEndEvent) : 0;
}

void CSceneObject::StopSound(DWORD hChannel) {
  if (IMusicModule* pMusic = GetMusicModule()) pMusic->Stop(hChannel);
}

void CSceneObject::ResumeSound(DWORD hChannel, int bRestart) {
  if (IMusicModule* pMusic = GetMusicModule()) pMusic->Play(hChannel, bRestart ? TRUE : FALSE);
}

void CSceneObject::PauseSound(DWORD hChannel) {
  if (IMusicModule* pMusic = GetMusicModule()) pMusic->Pause(hChannel);
}

void CSceneObject::FreeSoundFile(const char* pszPath) {
  if (IMusicModule* pMusic = GetMusicModule()) pMusic->FreeSound(pszPath);
}

void CSceneObject::StopAllSounds() {
  if (IMusicModule* pMusic = GetMusicModule()) pMusic->StopAll();
}

void CSceneObject::SetSoundDisabled(int bDisabled) {
  if (IMusicModule* pMusic = GetMusicModule()) pMusic->SetMute(bDisabled);
}
