// Drawing text boxes in a real object module, with solid-box glyphs so that
// every drawn pixel is known. Run under AddressSanitizer, the clipping
// tests also show that nothing lands outside the text board.
#include "engine/controls/BoardObject.h"
#include "engine/controls/ControlFactory.h"
#include "engine/controls/TextBoxObject.h"
#include "engine/controls/TextRenderer.h"
#include "engine/core/GameCore.h"
#include "engine/core/ObjectModule.h"
#include "engine/render/PaintModule.h"
#include "platform/Clock.h"
#include "tests/engine/controls/FakeGlyphSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Answers under the paint module's id so that messages to free an image end here. The pixel data
// goes first and the record after it, because the record is needed to reach the data. Other
// messages are ignored.
class BoardFreeingModule : public IModule {
 public:
  int Init() override { return 1; }
  int Release() override { return 1; }
  int Update() override { return 1; }
  int GetId() override { return MODULE_ID_PAINT; }
  const char* GetName() override { return "PaintModule"; }
  int OnMessage(int nMsg, void* pParam1, intptr_t) override {
    if (nMsg != MM_FREE_IMAGE) return 0;
    auto* pImage = static_cast<IMAGE_DATA*>(pParam1);
    FreeImageData(pImage);
    delete pImage;
    return 0;
  }
};

// Gives boxes the real text renderer over fake glyphs of full coverage, so an inked pixel has
// exactly the text colour and an alpha of 255.
class SolidGlyphFactory : public CControlFactory {
 public:
  std::unique_ptr<ITextRenderer> NewTextRenderer() override {
    return std::make_unique<CTextRenderer>(std::make_unique<CFakeGlyphSource>(255));
  }
};

// Shifts the scroll position directly, with no clamping and no redraw, so that the test decides
// when the box draws and whether it uses the cache.
class ViewBox : public CTextBoxObject {
 public:
  void ScrollBy(int dx, int dy) {
    m_nScrollX += dx;
    m_nScrollY += dy;
  }
};

class TextBoxViewTest : public ::testing::Test {
 protected:
  // The scene pointer is taken before the module is moved into the core. The factory is set here,
  // before a test can create a box, so that the boxes get the solid glyphs.
  TextBoxViewTest() : m_scoped(m_clock) {
    auto pScene = std::make_unique<ObjectModule>();
    m_pScene = pScene.get();
    m_core.LoadModule(std::move(pScene), TRUE, FALSE);
    m_core.LoadModule(std::make_unique<BoardFreeingModule>(), TRUE, FALSE);
    m_pScene->SetControlFactory(&m_factory);
  }
  // Unloads the modules while the factory and the clock still exist; as members they are destroyed
  // only after this body has run.
  ~TextBoxViewTest() override { m_core.UnloadAllModules(); }

  // The box is not shown or moved. Tests call Redraw themselves and read the text board, so no
  // update has to run.
  ViewBox* MakeBox(int w, int h, DWORD dwFlags) {
    auto* pBox = new ViewBox;
    m_pScene->AddObject(pBox, nullptr);
    EXPECT_EQ(pBox->Create(w, h, dwFlags, 0), 1);
    return pBox;
  }
  // Takes a copy, because the next Redraw writes to the board that the result is compared with.
  // Rows are read as width x height pixels with no gap between them.
  static std::vector<DWORD> Pixels(CBoardObject* pBoard) {
    const auto* p = reinterpret_cast<const DWORD*>(pBoard->GetPixels());
    return std::vector<DWORD>(p, p + static_cast<size_t>(pBoard->GetBoardWidth()) * pBoard->GetBoardHeight());
  }

  SolidGlyphFactory m_factory;
  // Must stay declared before m_scoped, which is built from it.
  platform::FakeClock m_clock{1000};
  platform::ScopedClock m_scoped;
  GameCore m_core;
  ObjectModule* m_pScene = nullptr;
};

TEST_F(TextBoxViewTest, AnOverWideNodeIsDrawnClippedToTheView) {
  ViewBox* pBox = MakeBox(40, 30, 0x202);
  // The two bytes are one double-byte character. At size 60 it is larger than the 40 x 30 view
  // both ways, so ink in two opposite corners shows that it was cut and not dropped.
  pBox->SetText("<size=60>\xB0\xA1");
  pBox->Redraw(0);
  CBoardObject* pText = pBox->GetTextBoard();
  ASSERT_EQ(pText->GetBoardWidth(), 40);
  EXPECT_EQ(pText->GetAlpha(39, 29), 255);
  EXPECT_EQ(pText->GetAlpha(0, 0), 255);
}

TEST_F(TextBoxViewTest, ASidewaysScrolledSingleLineBoxDrawsItsCutNodes) {
  ViewBox* pBox = MakeBox(50, 20, 0x202 | TB_SINGLE_LINE);
  pBox->SetText("#rabcdefghij");  // 7-pixel characters, 70 pixels of content
  pBox->Redraw(0);
  pBox->ScrollBy(33, 0);
  // The first cached draw has to deal with the shift by 33, the second with a view that has not
  // moved, and the last ignores the cache. All three must give the same pixels. Of the 70 px of
  // content 70 - 33 = 37 remain, columns 0 to 36.
  for (int bUseCache : {1, 1, 0}) {
    pBox->Redraw(bUseCache);
    CBoardObject* pText = pBox->GetTextBoard();
    const int y = 19 - 14 + 2;
    // e (28..34) is cut to columns 0 and 1; j (63..69) ends at 36.
    EXPECT_EQ(pText->GetPixel(0, y), 0x0000FFu);
    EXPECT_EQ(pText->GetAlpha(36, y), 255);
    EXPECT_EQ(pText->GetAlpha(37, y), 0);
  }
}

TEST_F(TextBoxViewTest, TheGlyphCacheGivesWhatAFreshDrawGives) {
  ViewBox* pBox = MakeBox(60, 40, 0x202);
  pBox->SetText("#rabc\n#gdefgh\n#bij\nklmnop\nq");
  pBox->Redraw(0);
  // The box was drawn at scroll 0 just before, so the cached draw starts from glyphs that have
  // since moved. The lines differ in colour, which makes a misplaced one show up in the
  // comparison.
  pBox->ScrollBy(0, 16);
  pBox->Redraw(1);
  const std::vector<DWORD> cached = Pixels(pBox->GetTextBoard());
  pBox->Redraw(0);
  EXPECT_EQ(cached, Pixels(pBox->GetTextBoard()));
  // The scroll position is now 16 - 9 = 7, less than a character's height, so the first line is
  // cut at the top of the view.
  pBox->ScrollBy(0, -9);  // back up by a part of a line
  pBox->Redraw(1);
  const std::vector<DWORD> cachedUp = Pixels(pBox->GetTextBoard());
  pBox->Redraw(0);
  EXPECT_EQ(cachedUp, Pixels(pBox->GetTextBoard()));
}

}  // namespace
