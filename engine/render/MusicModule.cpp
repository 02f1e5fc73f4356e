/*
 * Plays sounds by key and keeps a list of what is playing. PlayFile turns a path into a key,
 * PlayByKey finds the cached stream or has CreateSoundFromResource make one, and PlayChannel or
 * PlayMidi starts it and appends a list entry with the plays still to go and the end event. Update
 * polls those entries and either starts the next play or removes the entry and posts its event.
 * Calls into the audio library need m_pAudio, which is null unless the library is loaded. The MIDI
 * player and its sink must be gone before the library is unloaded.
 */
#include "engine/render/MusicModule.h"

#include <dlfcn.h>

#include <cstring>
#include <new>
#include <type_traits>

#include "engine/core/EngineFile.h"
#include "engine/core/EngineLog.h"
#include "engine/core/GameCore.h"
#include "engine/core/ObjectModule.h"
#include "engine/render/ResourceModule.h"
#include "platform/MidiSink.h"
#include "platform/Path.h"

namespace {

constexpr DWORD AUDIO_FREQUENCY = 44100;
constexpr int AUDIO_DEFAULT_DEVICE = -1;
constexpr uint32_t PLAY_ENTRIES_PER_CHUNK = 32;

}  // namespace

// Every function the library must export, looked up at Init. The module
// calls twelve of them; a library without any one of them is not used.
struct MusicModule::AUDIO_FUNCTIONS {
  PFN_BASS_GetVersion GetVersion;
  PFN_BASS_Init Init;
  PFN_BASS_SampleGetChannel SampleGetChannel;
  PFN_BASS_StreamCreateFile StreamCreateFile;
  PFN_BASS_StreamFree StreamFree;
  PFN_BASS_ChannelGetInfo ChannelGetInfo;
  PFN_BASS_ChannelFlags ChannelFlags;
  PFN_BASS_ChannelSetAttribute ChannelSetAttribute;
  PFN_BASS_ChannelGetAttribute ChannelGetAttribute;
  PFN_BASS_ChannelIsSliding ChannelIsSliding;
  PFN_BASS_ChannelGetData ChannelGetData;
  PFN_BASS_ChannelPlay ChannelPlay;
  PFN_BASS_ChannelPause ChannelPause;
  PFN_BASS_ChannelStop ChannelStop;
  PFN_BASS_ChannelIsActive ChannelIsActive;
  PFN_BASS_ChannelGetLength ChannelGetLength;
  PFN_BASS_ChannelGetPosition ChannelGetPosition;
  PFN_BASS_ChannelSetPosition ChannelSetPosition;
  PFN_BASS_ChannelSeconds2Bytes ChannelSeconds2Bytes;
  PFN_BASS_ChannelBytes2Seconds ChannelBytes2Seconds;
  PFN_BASS_SetVolume SetVolume;
  PFN_BASS_GetVolume GetVolume;
  PFN_BASS_Start Start;
  PFN_BASS_SampleLoad SampleLoad;
  PFN_BASS_SampleFree SampleFree;
  PFN_BASS_Stop Stop;
  PFN_BASS_Free Free;
  // Optional: without them MIDI music plays into a silent sink.
  PFN_KVAUDIO_MidiOpen MidiOpen;
  PFN_KVAUDIO_MidiShortMessage MidiShortMessage;
  PFN_KVAUDIO_MidiReset MidiReset;
};

// Plays the MIDI stream's messages on the audio library's synthesiser.
class MusicModule::LibraryMidiSink final : public platform::MidiSink {
 public:
  LibraryMidiSink(PFN_KVAUDIO_MidiShortMessage pfnMessage, PFN_KVAUDIO_MidiReset pfnReset)
      : m_pfnMessage(pfnMessage), m_pfnReset(pfnReset) {}
  void ShortMessage(DWORD dwMessage, uint64_t) override { m_pfnMessage(dwMessage); }
  void Reset() override { m_pfnReset(); }

 private:
  // These point into the loaded library, so the sink must be destroyed before dlclose;
  // CloseSynthesiser sees to that.
  const PFN_KVAUDIO_MidiShortMessage m_pfnMessage;
  const PFN_KVAUDIO_MidiReset m_pfnReset;
};

MusicModule::MusicModule()
    : m_pEntryPool(std::make_unique<CMemPool>(static_cast<uint32_t>(sizeof(PLAY_ENTRY)), PLAY_ENTRIES_PER_CHUNK)) {}

// Works with or without a Release before it, since CloseSynthesiser and UnloadLibrary find nothing
// left to do the second time. Entries still in the list are freed without their end events.
MusicModule::~MusicModule() {
  CloseSynthesiser();
  while (m_pPlayList) {
    PLAY_ENTRY* pNext = m_pPlayList->pNext;
    FreeEntry(m_pPlayList);
    m_pPlayList = pNext;
  }
  UnloadLibrary();
}

BOOL MusicModule::LoadLibrary() {
  const std::string path =
      m_audioLibraryPath.empty() ? platform::ModuleFolder() + AUDIO_LIBRARY_FILE : m_audioLibraryPath;
  if (!FileExists(path.c_str())) return FALSE;
  void* hLibrary = dlopen(platform::NativePath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!hLibrary) return FALSE;
  auto pAudio = std::make_unique<AUDIO_FUNCTIONS>();
  bool bAll = true;
  auto find = [&](auto& pfn, const char* pszName) {
    pfn = reinterpret_cast<std::remove_reference_t<decltype(pfn)>>(dlsym(hLibrary, pszName));
    bAll = bAll && pfn != nullptr;
  };
  find(pAudio->GetVersion, "BASS_GetVersion");
  find(pAudio->Init, "BASS_Init");
  find(pAudio->SampleGetChannel, "BASS_SampleGetChannel");
  find(pAudio->StreamCreateFile, "BASS_StreamCreateFile");
  find(pAudio->StreamFree, "BASS_StreamFree");
  find(pAudio->ChannelGetInfo, "BASS_ChannelGetInfo");
  find(pAudio->ChannelFlags, "BASS_ChannelFlags");
  find(pAudio->ChannelSetAttribute, "BASS_ChannelSetAttribute");
  find(pAudio->ChannelGetAttribute, "BASS_ChannelGetAttribute");
  find(pAudio->ChannelIsSliding, "BASS_ChannelIsSliding");
  find(pAudio->ChannelGetData, "BASS_ChannelGetData");
  find(pAudio->ChannelPlay, "BASS_ChannelPlay");
  find(pAudio->ChannelPause, "BASS_ChannelPause");
  find(pAudio->ChannelStop, "BASS_ChannelStop");
  find(pAudio->ChannelIsActive, "BASS_ChannelIsActive");
  find(pAudio->ChannelGetLength, "BASS_ChannelGetLength");
  find(pAudio->ChannelGetPosition, "BASS_ChannelGetPosition");
  find(pAudio->ChannelSetPosition, "BASS_ChannelSetPosition");
  find(pAudio->ChannelSeconds2Bytes, "BASS_ChannelSeconds2Bytes");
  find(pAudio->ChannelBytes2Seconds, "BASS_ChannelBytes2Seconds");
  find(pAudio->SetVolume, "BASS_SetVolume");
  find(pAudio->GetVolume, "BASS_GetVolume");
  find(pAudio->Start, "BASS_Start");
  find(pAudio->SampleLoad, "BASS_SampleLoad");
  find(pAudio->SampleFree, "BASS_SampleFree");
  find(pAudio->Stop, "BASS_Stop");
  find(pAudio->Free, "BASS_Free");
  if (!bAll) {
    dlclose(hLibrary);
    return FALSE;
  }
  // bAll has been read by now, so a missing MIDI function just leaves a null pointer:
  // OpenSynthesiser then gives up, while sounds still play.
  find(pAudio->MidiOpen, "KVAUDIO_MidiOpen");
  find(pAudio->MidiShortMessage, "KVAUDIO_MidiShortMessage");
  find(pAudio->MidiReset, "KVAUDIO_MidiReset");
  // Handle and table are set together and only on success, so a non-null m_pAudio means that the
  // required functions are there.
  m_hLibrary = hLibrary;
  m_pAudio = std::move(pAudio);
  return TRUE;
}

void MusicModule::UnloadLibrary() {
  if (!m_hLibrary) return;
  dlclose(m_hLibrary);
  m_hLibrary = nullptr;
  m_pAudio.reset();
}

int MusicModule::Init() {
  m_pResourceModule = dynamic_cast<ResourceModule*>(GetModule(MODULE_ID_RESOURCE));
  if (!m_pResourceModule) return 0;
  if (!LoadLibrary()) return 0;
  const HWND hWnd = GetCore() ? GetCore()->GetHwnd() : 0;
  m_pAudio->Init(AUDIO_DEFAULT_DEVICE, AUDIO_FREQUENCY, 0, hWnd, nullptr);
  m_pAudio->Start();
  m_fVolume = m_pAudio->GetVolume();
  OpenSynthesiser();
  SetInterval(UPDATE_INTERVAL_MS);
  return 1;
}

void MusicModule::OpenSynthesiser() {
  const AUDIO_FUNCTIONS& audio = *m_pAudio;
  if (!audio.MidiOpen || !audio.MidiShortMessage || !audio.MidiReset) return;
  if (!audio.MidiOpen(platform::NativePath(m_soundFontPath).c_str())) {
    // No sound font that can be read, or no audio output to play into.
    GameLog("MusicModule: MIDI music is silent: the synthesiser cannot start (sound font %s)",
            m_soundFontPath.c_str());
    return;
  }
  // Streams take the sink in force when they open: the player's next load.
  m_pMidiSink = std::make_unique<LibraryMidiSink>(audio.MidiShortMessage, audio.MidiReset);
  // Only the address is handed over; m_pMidiSink keeps ownership, so CloseSynthesiser must
  // withdraw it before destroying the sink.
  platform::SetMidiSink(m_pMidiSink.get());
}

void MusicModule::CloseSynthesiser() {
  // The player's stream calls the sink from its own thread until closed.
  m_pMidiPlayer.reset();
  if (!m_pMidiSink) return;
  // Another sink may have been set since; only this module's own is withdrawn.
  if (&platform::CurrentMidiSink() == m_pMidiSink.get()) platform::SetMidiSink(nullptr);
  m_pMidiSink.reset();
}

int MusicModule::Release() {
  CloseSynthesiser();
  if (m_pAudio) {
    m_pAudio->Stop();
    m_pAudio->Free();
  }
  // The bytes are freed after the library has let go of its streams, since those play straight
  // from this memory.
  m_sounds.clear();
  UnloadLibrary();
  return 1;
}

void MusicModule::MakeSoundKey(NAME_KEY* pKey, const char* pszPath) {
  MakeNameKey(pKey, GetFileTitle(pszPath) + ".sound");
}

// The pool gives raw memory, so the entry is built in place, with its own copy of the event; the
// caller's may go at once. When the pool has no block to give the result is nullptr, and the sound
// then plays untracked.
PLAY_ENTRY* MusicModule::NewEntry(DWORD hChannel, int nRepeat, const ENGINE_EVENT* pEvent) {
  void* pBlock = m_pEntryPool->Alloc(static_cast<uint32_t>(sizeof(PLAY_ENTRY)));
  if (!pBlock) return nullptr;
  auto* pEntry = new (pBlock) PLAY_ENTRY{hChannel, nRepeat, pEvent ? *pEvent : ENGINE_EVENT(), nullptr};
  return pEntry;
}

void MusicModule::AppendEntry(PLAY_ENTRY* pEntry) {
  PLAY_ENTRY** ppLink = &m_pPlayList;
  while (*ppLink) ppLink = &(*ppLink)->pNext;
  *ppLink = pEntry;
}

void MusicModule::FreeEntry(PLAY_ENTRY* pEntry) {
  pEntry->~PLAY_ENTRY();
  m_pEntryPool->Free(pEntry);
}

// Given nRepeat 3, the first end found makes it 2 and plays again, the second makes it 1 and plays
// again, and the third makes it 0, so the entry leaves the list and its event is posted: three
// plays in all. After a removal ppLink stays put, as it already leads to the next entry.
int MusicModule::Update() {
  PLAY_ENTRY** ppLink = &m_pPlayList;
  while (PLAY_ENTRY* pEntry = *ppLink) {
    if (IsPlaying(pEntry->hChannel)) {
      ppLink = &pEntry->pNext;
      continue;
    }
    if (--pEntry->nRepeat == 0) {
      *ppLink = pEntry->pNext;
      OnSoundEnd(&pEntry->evEnd);
      FreeEntry(pEntry);
      continue;
    }
    // A count of 0 or below went negative: it plays without end.
    Play(pEntry->hChannel, TRUE);
    ppLink = &pEntry->pNext;
  }
  return 1;
}

DWORD MusicModule::PlayFile(const char* pszPath, int nRepeat, const ENGINE_EVENT* pEvent) {
  if (m_nDisabled || !m_pAudio || !pszPath) return 0;
  NAME_KEY key;
  MakeSoundKey(&key, pszPath);
  return PlayByKey(key, nRepeat, pEvent);
}

// A cached stream is played directly; otherwise the sound is made first. Success with handle 0
// means a MIDI player has been loaded, and the caller gets 0 for it just as for a failure.
// m_nDisabled is tested in PlayFile, not here.
DWORD MusicModule::PlayByKey(NAME_KEY key, int nRepeat, const ENGINE_EVENT* pEvent) {
  if (!m_pAudio) return 0;
  auto it = m_sounds.find(key);
  if (it != m_sounds.end()) return PlayChannel(it->second.hStream, nRepeat, pEvent);
  DWORD hChannel = 0;
  if (!CreateSoundFromResource(key, &hChannel)) return 0;
  if (hChannel == 0) {
    PlayMidi(nRepeat, pEvent);
    return 0;
  }
  return PlayChannel(hChannel, nRepeat, pEvent);
}

// Has two kinds of success: a non-zero handle for a stream now cached in m_sounds, or 0 with a new
// player in m_pMidiPlayer. A failure caches nothing.
BOOL MusicModule::CreateSoundFromResource(NAME_KEY key, DWORD* phChannel) {
  if (!m_pAudio || !m_pResourceModule || !phChannel) return FALSE;
  *phChannel = 0;
  if (!m_pResourceModule->HasResource(key)) return FALSE;
  const RES_ENTRY* pEntry = m_pResourceModule->GetResourceData(key);
  if (!pEntry || !pEntry->pData) return FALSE;
  // The sound keeps its own copy of the bytes for as long as it lives; the
  // resource module drops its copy when it can read it again.
  const DWORD dwLength = pEntry->dwLength;
  // Read before ReleaseData, after which the entry must no longer be used.
  const DWORD dwExtHash = pEntry->dwExtHash;
  std::unique_ptr<BYTE[]> pData(new (std::nothrow) BYTE[dwLength ? dwLength : 1]);
  if (!pData) return FALSE;
  std::memcpy(pData.get(), pEntry->pData, dwLength);
  m_pResourceModule->ReleaseData(key);
  // Keys from MakeSoundKey end in .sound whatever the file is, so the kind is told by the hash of
  // the extension.
  if (dwExtHash == RsHash(".mid") || dwExtHash == RsHash(".midi")) {
    // Each play of a MIDI name loads it afresh and replaces the player.
    m_pMidiPlayer.reset();
    auto pPlayer = std::make_unique<CMidiStreamPlayer>();
    // No owner window is given, so the player posts no volume messages. A failed load leaves no
    // player at all, the old one being gone already.
    if (!pPlayer->Load(std::move(pData), dwLength)) return FALSE;
    m_pMidiPlayer = std::move(pPlayer);
    return TRUE;
  }
  const HSTREAM hStream = m_pAudio->StreamCreateFile(TRUE, pData.get(), 0, dwLength, 0);
  // A sound the library cannot decode is not kept: it would be taken for
  // the MIDI player at its next play.
  if (hStream == 0) return FALSE;
  m_sounds[key] = SOUND_ENTRY{hStream, std::move(pData)};
  *phChannel = hStream;
  return TRUE;
}

DWORD MusicModule::PlayChannel(DWORD hChannel, int nRepeat, const ENGINE_EVENT* pEvent) {
  m_pAudio->ChannelPlay(hChannel, FALSE);
  // If no entry can be made the sound still plays, but without repeats or an end event. A sound
  // started again while playing gets a second entry for the same handle.
  if (PLAY_ENTRY* pEntry = NewEntry(hChannel, nRepeat, pEvent)) AppendEntry(pEntry);
  return hChannel;
}

BOOL MusicModule::PlayMidi(int nRepeat, const ENGINE_EVENT* pEvent) {
  if (!m_pMidiPlayer) return FALSE;
  // Looping is left to the list: the player runs through once and Update starts the next pass, so
  // that each pass can be counted.
  m_pMidiPlayer->Play(FALSE);
  if (PLAY_ENTRY* pEntry = NewEntry(0, nRepeat, pEvent)) AppendEntry(pEntry);
  return TRUE;
}

BOOL MusicModule::SetVolume(float fVolume) {
  m_fVolume = fVolume;
  return m_pAudio ? m_pAudio->SetVolume(fVolume) : FALSE;
}

float MusicModule::GetVolume() {
  if (m_pAudio) m_fVolume = m_pAudio->GetVolume();
  return m_fVolume;
}

void MusicModule::FreeSound(const char* pszPath) {
  if (m_nDisabled || !m_pAudio || !pszPath) return;
  NAME_KEY key;
  MakeSoundKey(&key, pszPath);
  auto it = m_sounds.find(key);
  if (it == m_sounds.end()) {
    // MIDI files are not kept in m_sounds, so a name missing there ends the MIDI player, whatever
    // file it holds.
    m_pMidiPlayer.reset();
    return;
  }
  // The stream goes first, because it reads from the bytes that erase frees.
  m_pAudio->StreamFree(it->second.hStream);
  m_sounds.erase(it);
}

void MusicModule::Pause(DWORD hChannel) {
  if (hChannel != 0) {
    if (m_pAudio) m_pAudio->ChannelPause(hChannel);
  } else if (m_pMidiPlayer) {
    m_pMidiPlayer->Pause();
  }
}

// For a stream, only the first entry with this handle is removed, and its end event is posted at
// once, whatever plays were still to go.
BOOL MusicModule::Stop(DWORD hChannel) {
  if (hChannel == 0) {
    // The list keeps the entry: the next Update counts it down.
    return m_pMidiPlayer ? m_pMidiPlayer->Stop(TRUE) : FALSE;
  }
  for (PLAY_ENTRY** ppLink = &m_pPlayList; *ppLink; ppLink = &(*ppLink)->pNext) {
    PLAY_ENTRY* pEntry = *ppLink;
    if (pEntry->hChannel != hChannel) continue;
    *ppLink = pEntry->pNext;
    OnSoundEnd(&pEntry->evEnd);
    FreeEntry(pEntry);
    break;
  }
  return m_pAudio ? m_pAudio->ChannelStop(hChannel) : FALSE;
}

// Makes no list entry, so a sound started here gains no repeats and no end event. For the MIDI
// player bRestart is ignored: a paused piece resumes, any other starts from its beginning.
void MusicModule::Play(DWORD hChannel, BOOL bRestart) {
  if (hChannel != 0) {
    if (m_pAudio) m_pAudio->ChannelPlay(hChannel, bRestart);
  } else if (m_pMidiPlayer) {
    m_pMidiPlayer->Play(FALSE);
  }
}

// Unlike Stop(0), this also removes the MIDI entry, so Update does not repeat it. Each entry is
// unlinked before its event is posted.
void MusicModule::StopAll() {
  while (PLAY_ENTRY* pEntry = m_pPlayList) {
    if (pEntry->hChannel == 0) {
      if (m_pMidiPlayer) m_pMidiPlayer->Stop(TRUE);
    } else if (m_pAudio) {
      m_pAudio->ChannelStop(pEntry->hChannel);
    }
    m_pPlayList = pEntry->pNext;
    OnSoundEnd(&pEntry->evEnd);
    FreeEntry(pEntry);
  }
}

// The library reports a paused stream as non-zero, so its entry stays in the list. For handle 0
// the call also finishes a piece that has played out, so Update's polling is what gets the MIDI
// player ready for its next pass.
int MusicModule::IsPlaying(DWORD hChannel) {
  if (hChannel != 0) return m_pAudio ? static_cast<int>(m_pAudio->ChannelIsActive(hChannel)) : 0;
  return m_pMidiPlayer ? m_pMidiPlayer->IsPlaying() : 0;
}

void MusicModule::OnSoundEnd(const ENGINE_EVENT* pEvent) {
  if (!pEvent || pEvent->nEvent == 0) return;
  // The object module delivers the copy on a later tick and deletes it; a
  // copy that never reaches it is freed by the core.
  PostModuleMessage(MODULE_ID_OBJECT, MM_DISPATCH_AND_RELEASE, std::make_unique<ENGINE_EVENT>(*pEvent));
}
