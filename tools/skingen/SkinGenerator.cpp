/*
 * Builds the skin's packages in memory and writes them into a folder. GenerateSkin gives each
 * package a fresh CResPackBuilder; AddImages and AddSounds fill it, the text files follow, and the
 * built bytes go out through WriteFile. The advert bitmap comes last, as a loose file. The first
 * failure ends the run with its reason in pError, while packages written before it stay in the
 * folder.
 */
#include "tools/skingen/SkinGenerator.h"

#include "engine/render/PpsCodec.h"
#include "platform/SafeFile.h"
#include "platform/TextEncoding.h"
#include "tools/ResPackBuilder.h"
#include "tools/skingen/SkinPainter.h"
#include "tools/skingen/SoundSynth.h"

#include <cerrno>

namespace {

// Through the safe writer: a failed write leaves an old package whole.
BOOL WriteFile(const std::string& path, const std::vector<BYTE>& bytes, std::string* pError) {
  if (platform::WriteFileAtomically(path, bytes.data(), bytes.size())) return TRUE;
  *pError = "cannot write " + path + ": " + platform::FileErrorText(errno);
  return FALSE;
}

BOOL AddImages(const SKIN_PACKAGE& package, CResPackBuilder* pBuilder, std::string* pError) {
  for (const SKIN_IMAGE& item : package.images) {
    IMAGE_DATA image = PaintSkinImage(item);
    std::vector<BYTE> pps = PpsEncode(image, nullptr, PPS_METHOD_BEST);
    // Freed before the check, so the failure return does not leak the pixels.
    FreeImageData(&image);
    if (pps.empty()) {
      *pError = platform::GbkToUtf8(item.name) + ": the image could not be encoded";
      return FALSE;
    }
    if (!pBuilder->AddFile(item.name + ".pps", std::move(pps), pError)) return FALSE;
  }
  return TRUE;
}

BOOL AddSounds(const SKIN_PACKAGE& package, const std::string& folder, CResPackBuilder* pBuilder,
               std::string* pError) {
  for (const SKIN_SOUND& sound : package.sounds) {
    std::vector<BYTE> bytes;
    std::string extension = ".wav";
    if (sound.eKind == SOUND_VOICE) {
      if (!SpeakChinese(sound.text, sound.nParam != 0, folder + "/skingen-voice.wav", &bytes, pError)) return FALSE;
    } else if (sound.eKind == SOUND_MUSIC) {
      bytes = ComposeTableMusic();
      extension = ".mid";
    } else {
      bytes = SynthesizeEffect(sound.eKind, sound.nParam);
    }
    if (!pBuilder->AddFile(sound.name + extension, std::move(bytes), pError)) return FALSE;
  }
  return TRUE;
}

}  // namespace

BOOL GenerateSkin(const char* pszFolder, std::string* pError) {
  const std::string folder = pszFolder;
  for (const SKIN_PACKAGE& package : BuildSkinPackages()) {
    CResPackBuilder builder;
    if (!AddImages(package, &builder, pError) || !AddSounds(package, folder, &builder, pError)) return FALSE;
    for (const SKIN_TEXT_FILE& text : package.texts) {
      if (!builder.AddFile(text.name, std::vector<BYTE>(text.content.begin(), text.content.end()), pError)) {
        return FALSE;
      }
    }
    const std::vector<BYTE> bytes = builder.Build();
    if (bytes.empty()) {
      *pError = platform::GbkToUtf8(package.file) + ": the package could not be built";
      return FALSE;
    }
    // Item names go into the package unconverted, while the file name is converted because the
    // folder path is UTF-8.
    if (!WriteFile(folder + "/" + platform::GbkToUtf8(package.file), bytes, pError)) return FALSE;
  }
  // Reached only once the whole package list is written, so this result is the result of the run.
  return WriteFile(folder + "/" + SKIN_ADVERT_BACK_FILE, PaintAdvertBackBitmap(), pError);
}
