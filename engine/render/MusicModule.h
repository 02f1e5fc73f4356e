// Engine module 1004: plays the skin's sound resources. A sound is found by
// name among the resources, made into a stream of the audio library (loaded
// at run time from a file in the program's folder; without it this module
// does not load and the engine runs silent) and kept for later plays. A play
// list repeats sounds the given number of times and reports the end of each
// as an engine event to the object module. MIDI files go to the one MIDI
// stream player instead, addressed as handle 0; its music plays on the audio
// library's synthesiser, mixed with the sounds.
//
// UI thread only: the engine tick and scene calls. The MIDI player's own
// thread never touches this module.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/EngineEvent.h"
#include "engine/core/IMusicModule.h"
#include "engine/core/MemPool.h"
#include "engine/core/NameKey.h"
#include "engine/render/MidiStreamPlayer.h"
#include "platform/AudioLibrary.h"
#include "platform/WinTypes.h"

class ResourceModule;

// The audio library's file, looked for in the program's folder.
inline constexpr const char* AUDIO_LIBRARY_FILE = "libkvaudio.so";
// The General MIDI sound font MIDI music plays with by default: Debian's
// timgm6mb-soundfont.
inline constexpr const char* DEFAULT_SOUND_FONT = "/usr/share/sounds/sf2/TimGM6mb.sf2";

struct PLAY_ENTRY {
  DWORD hChannel;  // stream handle of the audio library; 0 is the MIDI player
  int nRepeat;     // plays still to go; 0 or below: endless
  ENGINE_EVENT evEnd;  // delivered when the sound ends; code 0 when none was given
  PLAY_ENTRY* pNext;
};

struct SOUND_ENTRY {
  DWORD hStream;
  // The bytes the stream plays from: they must live as long as the stream.
  std::unique_ptr<BYTE[]> pData;
};

class MusicModule : public IMusicModule {
 public:
  static constexpr DWORD UPDATE_INTERVAL_MS = 100;

  MusicModule();
  ~MusicModule() override;

  int Init() override;
  int Release() override;
  int Update() override;
  int GetId() override { return MODULE_ID_MUSIC; }
  const char* GetName() override { return "MusicModule"; }
  int OnMessage(int, void*, intptr_t) override { return 1; }
  unsigned GetQueueLimit() override { return 8096; }

  // Non-zero: PlayFile and FreeSound do nothing; what plays goes on.
  void SetMute(int nDisabled) override { m_nDisabled = nDisabled; }
  virtual DWORD PlayByKey(NAME_KEY key, int nRepeat, const ENGINE_EVENT* pEvent);
  // The sound named by the path's file title; its handle, or 0 (also for a
  // MIDI file, which plays as handle 0).
  DWORD PlayFile(const char* pszPath, int nRepeat, const ENGINE_EVENT* pEvent) override;
  virtual BOOL SetVolume(float fVolume);
  virtual float GetVolume();
  void FreeSound(const char* pszPath) override;
  void Pause(DWORD hChannel) override;
  BOOL Stop(DWORD hChannel) override;
  void Play(DWORD hChannel, BOOL bRestart) override;
  void StopAll() override;
  int IsPlaying(DWORD hChannel) override;
  virtual BOOL CreateSoundFromResource(NAME_KEY key, DWORD* phChannel);
  virtual DWORD PlayChannel(DWORD hChannel, int nRepeat, const ENGINE_EVENT* pEvent);
  virtual BOOL PlayMidi(int nRepeat, const ENGINE_EVENT* pEvent);
  virtual void OnSoundEnd(const ENGINE_EVENT* pEvent);

  // The audio library's file; by default AUDIO_LIBRARY_FILE in the
  // program's folder. Takes effect at the next Init.
  void SetAudioLibraryPath(const std::string& path) { m_audioLibraryPath = path; }
  // The sound font of MIDI music; DEFAULT_SOUND_FONT unless set. Takes
  // effect at the next Init. Without one that can be read, or with a
  // library that has no synthesiser, MIDI music plays silent (one log line).
  void SetSoundFontPath(const std::string& path) { m_soundFontPath = path; }
  BOOL IsLibraryLoaded() const { return m_hLibrary != nullptr; }
  CMidiStreamPlayer* GetMidiPlayer() { return m_pMidiPlayer.get(); }

 private:
  struct AUDIO_FUNCTIONS;
  class LibraryMidiSink;

  BOOL LoadLibrary();
  // Starts the library's synthesiser and sends MIDI streams to it.
  void OpenSynthesiser();
  // Ends the MIDI player and takes the synthesiser's sink away again.
  void CloseSynthesiser();
  void UnloadLibrary();
  PLAY_ENTRY* NewEntry(DWORD hChannel, int nRepeat, const ENGINE_EVENT* pEvent);
  void AppendEntry(PLAY_ENTRY* pEntry);
  void FreeEntry(PLAY_ENTRY* pEntry);
  static void MakeSoundKey(NAME_KEY* pKey, const char* pszPath);

  int m_nDisabled = 0;
  float m_fVolume = 1.0f;
  void* m_hLibrary = nullptr;
  std::unique_ptr<AUDIO_FUNCTIONS> m_pAudio;
  PLAY_ENTRY* m_pPlayList = nullptr;
  std::unique_ptr<CMemPool> m_pEntryPool;
  ResourceModule* m_pResourceModule = nullptr;
  std::map<NAME_KEY, SOUND_ENTRY, NameKeyOrder> m_sounds;
  std::unique_ptr<CMidiStreamPlayer> m_pMidiPlayer;
  std::unique_ptr<LibraryMidiSink> m_pMidiSink;
  std::string m_audioLibraryPath;
  std::string m_soundFontPath = DEFAULT_SOUND_FONT;
};
