/*
 * Checks how a path becomes a resource name: its directory is dropped, its extension is looked up
 * in a fixed table, and a known extension is replaced by that of its kind. The tests first read
 * the table by row and by hash, then build names from paths, then append a kind extension to a
 * bare name. Expected values are hashed from literal strings, so a changed row or spelling shows
 * up as a mismatch.
 */
#include <gtest/gtest.h>

#include "engine/render/FileKind.h"

namespace {

NAME_KEY KeyOf(const char* pszName) {
  NAME_KEY key;
  MakeNameKey(&key, pszName);
  return key;
}

TEST(FileKind, TableRowsMapExtensionsToTheirKinds) {
  const FILE_KIND_TABLE& table = GetFileKindTable();
  EXPECT_EQ(table[0].dwExtHash, NameHash(".pps"));
  EXPECT_EQ(table[12].dwExtHash, NameHash(".wmf"));
  EXPECT_EQ(table[12].dwKindHash, NameHash(".imge"));
  EXPECT_EQ(table[13].dwExtHash, NameHash(".mp3"));
  EXPECT_EQ(table[16].dwKindHash, NameHash(".sound"));
  EXPECT_EQ(table[31].dwExtHash, NameHash(".cgi"));
  EXPECT_EQ(table[31].dwKindHash, NameHash(".http"));
  EXPECT_EQ(KindOfExtension(NameHash(".rmvb")), NameHash(".vedio"));
  EXPECT_EQ(KindOfExtension(NameHash(".jqs")), NameHash(".script"));
  // An extension without a row comes back as its own hash, so callers get a usable kind instead of
  // zero.
  EXPECT_EQ(KindOfExtension(NameHash(".xyz")), NameHash(".xyz"));
}

TEST(FileKind, ResourceNamesOfPaths) {
  struct Case {
    const char* pszPath;
    const char* pszName;
    const char* pszExt;
    const char* pszKind;
  };
  const Case cases[] = {
      {"skins\\table\\Back.PNG", "Back.imge", ".png", ".imge"},
      {"skins/table/Back.png", "Back.imge", ".png", ".imge"},
      {"Back.gif", "Back.imge", ".gif", ".imge"},
      {"Back.pps", "Back.imge", ".pps", ".imge"},
      {"back.png", "back.imge", ".png", ".imge"},
      {"Snd_Win.WAV", "Snd_Win.sound", ".wav", ".sound"},
      {"readme.txt", "readme.text", ".txt", ".txt"},  // a name-only kind keeps its own kind hash
      {"game.jqi", "game.ini", ".jqi", ".jqi"},
      {"data.xyz", "data.xyz", ".xyz", ".xyz"},
      {"plain", "plain", "", ""},
      {"ok.imge", "ok.imge", ".imge", ".imge"},  // a kind extension not in the list stays as it is
      {"skins\\\xb1\xed\\\xb0\xa1.png", "\xb0\xa1.imge", ".png", ".imge"},  // GBK names
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszPath);
    const RESOURCE_NAME name = MakeResourceName(c.pszPath);
    EXPECT_EQ(name.name, c.pszName);
    EXPECT_EQ(name.key, KeyOf(c.pszName));
    EXPECT_EQ(name.dwExtHash, NameHash(c.pszExt));
    EXPECT_EQ(name.dwKindHash, NameHash(c.pszKind));
  }
  // A caller's title replaces the path's.
  EXPECT_EQ(MakeResourceName("x\\a.png", "btn_ok").name, "btn_ok.imge");
  // Case is folded in the extension but kept in the base name, so these two become Back.imge and
  // back.imge, with different keys.
  EXPECT_FALSE(MakeResourceName("Back.PNG").key == MakeResourceName("back.png").key);
}

TEST(FileKind, AppendKindExtensionIsCaseSensitive) {
  const struct {
    const char* pszExtension;
    BOOL bKnown;
    const char* pszName;
  } cases[] = {{".sound", TRUE, "a.sound"}, {".PNG", FALSE, "a.PNG"}, {".doc", TRUE, "a.text"}};
  // An unknown extension is still appended, unchanged, although the result is FALSE; .doc is known
  // and becomes .text.
  for (const auto& c : cases) {
    std::string name("a");
    EXPECT_EQ(AppendKindExtension(&name, c.pszExtension), c.bKnown) << c.pszExtension;
    EXPECT_EQ(name, c.pszName);
  }
}

}  // namespace
