/*
 * Lists the skin's entire content as plain data: which images, sounds and texts go into which
 * package, with sizes, frame counts, words and colours. Each package function opens a
 * CPackageBuilder with the package's file name, names a screen, chains the entries of that screen
 * and gives the result away through Take. BuildSkinPackages runs these functions and returns their
 * packages in a fixed order. The face names are shared by the chat index and both face packages,
 * so one list keeps their names in step. Nothing is drawn or synthesised here.
 */
#include "tools/skingen/SkinTable.h"


namespace {

// Main colours of the skin.
constexpr DWORD GOLD = 0xD4A017;
// These values are 0xRRGGBB with the top byte zero: RED has red C0, green 39 and blue 2B. A
// Windows COLORREF has red and blue the other way round, so the RGB macro would give different
// numbers.
constexpr DWORD RED = 0xC0392B;
constexpr DWORD BLUE = 0x2B5CAB;
constexpr DWORD GREEN = 0x2E8B57;
constexpr DWORD FELT = 0x1E6B34;
constexpr DWORD WOOD = 0x7A4B25;
constexpr DWORD PAPER = 0xF3E9D2;
constexpr DWORD SLATE = 0x34495E;
constexpr DWORD PURPLE = 0x7D3C98;
constexpr DWORD ORANGE = 0xE67E22;
constexpr DWORD WHITE = 0xFFFFFF;

// One character per frame in order of value, so frame 7 of a strip shows 7. Strips that use it
// pass 10 frames; a longer string needs a larger frame count beside it.
constexpr const char* DIGITS = "0123456789";

// Collects the entries of one package. The adders return the builder itself so that a whole screen
// can be written as one chained expression, and entries keep the order of the calls. Neither names
// nor sizes are checked, so a repeated name simply becomes a second entry.
class CPackageBuilder {
 public:
  explicit CPackageBuilder(const char* pszFile) { m_package.file = pszFile; }
  // Sets the screen recorded with the images and sounds added from now on, until the next call. It
  // must therefore come before the entries it describes; earlier ones keep their old screen.
  CPackageBuilder& Screen(const char* pszScreen) {
    m_pszScreen = pszScreen;
    return *this;
  }
  // Adds one image under the current screen. Width and height are those of a single frame: a strip
  // of 14 by 20 with 10 frames has ten cells of that size. The two are neighbouring ints, so
  // swapping them still compiles.
  CPackageBuilder& Image(std::string name, SKIN_LOOK eLook, int w, int h, int nFrames, std::string text,
                         DWORD dwColour) {
    // The braces fill the entry by position, so this order has to follow the order of the members
    // in SKIN_IMAGE.
    m_package.images.push_back({m_pszScreen, std::move(name), eLook, w, h, nFrames, std::move(text), dwColour});
    return *this;
  }
  // Shorthand for a button of four frames, gold unless a colour is given. Parts with the button
  // look but another frame count, such as the scroll bar thumbs with three, have to call Image
  // directly.
  CPackageBuilder& Button(std::string name, int w, int h, std::string caption, DWORD dwColour = GOLD) {
    return Image(std::move(name), LOOK_BUTTON, w, h, 4, std::move(caption), dwColour);
  }
  // What nParam means depends on the kind: for a voice it picks the speaker, 0 for the man and 1
  // for the woman, while the louder bombs pass higher numbers to SOUND_BOOM. Only the voices in
  // this table give a text.
  CPackageBuilder& Sound(std::string name, SKIN_SOUND_KIND eKind, int nParam, std::string text = {}) {
    m_package.sounds.push_back({m_pszScreen, std::move(name), eKind, nParam, std::move(text)});
    return *this;
  }
  // Adds a text entry. Unlike images and sounds it records no screen, so its place in the chain
  // doesn't matter to it.
  CPackageBuilder& Text(std::string name, std::string content) {
    m_package.texts.push_back({std::move(name), std::move(content)});
    return *this;
  }
  // Moves the package out instead of copying its lists. Call it once and last, since the builder's
  // package is left in a moved-from state.
  SKIN_PACKAGE Take() { return std::move(m_package); }

 private:
  SKIN_PACKAGE m_package;
  // Not owned: the builder keeps just the pointer, so the text must live as long as entries are
  // being added. The callers pass string literals, which last for the whole program.
  const char* m_pszScreen = "";
};

// Width first, then height: a size of 60 by 80 gives "60x80". The result becomes part of image
// names, so changing the format renames every card image built with it.
std::string CardSizeText(const SKIN_CARD_SIZE& size) {
  return std::to_string(size.nWidth) + "x" + std::to_string(size.nHeight);
}

SKIN_PACKAGE FramePackage() {
  CPackageBuilder p("frame.jqr");
  // The top bar and the three FramePattern pieces share a height of 28, and the sides and bottom
  // share a thickness of 6. Keep such sizes equal when changing one of them.
  p.Screen("window frame")
      .Image("Frame_Top", LOOK_BAR, 300, 28, 1, "", SLATE)
      .Image("Frame_Bottom", LOOK_BAR, 300, 6, 1, "", SLATE)
      .Image("Frame_Left", LOOK_BAR, 6, 300, 1, "", SLATE)
      .Image("Frame_Right", LOOK_BAR, 6, 300, 1, "", SLATE)
      .Image("FramePatternLeft", LOOK_BAR, 60, 28, 1, "", SLATE)
      .Image("FramePatternMiddle", LOOK_BAR, 40, 28, 1, "", SLATE)
      .Image("FramePatternRight", LOOK_BAR, 60, 28, 1, "", SLATE)
      .Image("GameIcon", LOOK_ICON, 20, 20, 1, "皇", RED)
      .Button("btnFrameClose", 26, 20, "×", RED)
      .Button("btnFrameFit", 26, 20, "□", SLATE)
      .Button("btnFrameMax", 26, 20, "■", SLATE)
      .Button("btnFrameMin", 26, 20, "－", SLATE)
      .Button("btnSet2", 44, 20, "设置", SLATE)
      .Button("btnHelp2", 44, 20, "帮助", SLATE)
      .Button("btnShop2", 44, 20, "商城", SLATE)
      // Drawn at its own size down the whole splitter: as tall as a tall display.
      .Image("左右分隔条_bg", LOOK_BAR, 8, 1600, 1, "", SLATE)
      .Image("箭头右", LOOK_BUTTON, 8, 85, 2, "→", SLATE)
      .Image("箭头左", LOOK_BUTTON, 8, 85, 2, "←", SLATE);
  p.Screen("system area")
      .Image("bit_SystemBar", LOOK_BAR, 250, 12, 3, "", SLATE)
      .Image("SystemOperateBar", LOOK_BAR, 250, 36, 1, "", SLATE)
      .Image("SystemMatchListBar", LOOK_BAR, 250, 200, 1, "比赛", SLATE)
      .Image("MatchListBlock", LOOK_BAR, 250, 36, 6, "", BLUE)
      .Image("bitDivision", LOOK_LINE, 4, 24, 1, "", GOLD)
      .Image("digitUserRank", LOOK_STRIP, 14, 20, 10, DIGITS, GOLD)
      .Image("digitUserRest", LOOK_STRIP, 10, 14, 10, DIGITS, WHITE)
      .Image("bitHistoryTitle", LOOK_BAR, 250, 20, 1, "", BLUE)
      .Image("jf_line", LOOK_LINE, 1, 16, 1, "", SLATE)
      .Button("btnAdvertTab", 80, 24, "广告", BLUE)
      .Button("btnScoreTab", 80, 24, "成绩", BLUE)
      .Button("btnDepositTab", 80, 24, "保险箱", BLUE);
  // The bar and the list block are 250 wide, the same as the wide bars of the system area and the
  // input bar.
  p.Screen("user list")
      .Image("SystemUserListBar", LOOK_BAR, 250, 22, 1, "", SLATE)
      .Image("UserListBlock", LOOK_BAR, 250, 32, 3, "", BLUE)
      .Image("SystemDivide", LOOK_LINE, 2, 18, 1, "", WHITE)
      .Image("滚动角", LOOK_BAR, 14, 14, 1, "", SLATE)
      .Image("bit_LookOn", LOOK_ICON, 24, 24, 1, "观", BLUE);
  // The horizontal parts are the vertical ones with width and height exchanged: 14 by 60 becomes
  // 60 by 14. The 8 pixel grip leaves 3 pixels on either side of the 14 pixel thickness.
  p.Screen("scroll bars")
      .Image("ScrollBar_VertBack", LOOK_BAR, 14, 60, 1, "", SLATE)
      .Image("ScrollBar_VertBtn", LOOK_BUTTON, 14, 30, 3, "", BLUE)
      .Image("ScrollBar_VertPattern", LOOK_GRIP, 8, 8, 1, "", WHITE)
      .Button("ScrollBar_VertUpBtn", 14, 14, "▲", BLUE)
      .Button("ScrollBar_VertDownBtn", 14, 14, "▼", BLUE)
      .Image("ScrollBar_HorzBack", LOOK_BAR, 60, 14, 1, "", SLATE)
      .Image("ScrollBar_HorzBtn", LOOK_BUTTON, 30, 14, 3, "", BLUE)
      .Image("ScrollBar_HorzPattern", LOOK_GRIP, 8, 8, 1, "", WHITE)
      .Button("ScrollBar_HorzLeftBtn", 14, 14, "←", BLUE)
      .Button("ScrollBar_HorzRightBtn", 14, 14, "→", BLUE);
  // The row of chat buttons is 24 high like InputBoxBkg, so they line up with the input field.
  p.Screen("input bar")
      .Image("SystemInputBar", LOOK_BAR, 250, 64, 1, "", SLATE)
      .Image("InputBoxBkg", LOOK_BOARD, 120, 24, 1, "", WHITE)
      .Button("btnQuickChat", 20, 24, "▼", BLUE)
      .Button("btnSendChat", 48, 24, "发送", BLUE)
      .Button("btnFace", 24, 24, "☆", ORANGE)
      .Button("kv清屏按钮", 24, 24, "清", BLUE)
      .Button("kv截屏按钮", 24, 24, "截", BLUE)
      .Button("kv投诉按钮", 24, 24, "诉", BLUE)
      .Button("kv保险箱按钮", 24, 24, "箱", GOLD)
      .Image("快速设银图标", LOOK_ICON, 16, 16, 1, "银", GOLD)
      .Image("保险箱图标", LOOK_ICON, 16, 16, 1, "箱", BLUE)
      .Image("kv系统通知", LOOK_LABEL, 40, 16, 1, "系统", RED)
      .Image("kv蓝钻", LOOK_ANIMATION, 16, 16, 4, "◆", BLUE);
  // 确定 and 取消 leave out the colour and so come out gold, while 同意 and 拒绝 state green and red to
  // set the two answers apart.
  p.Screen("message boxes")
      .Image("系统信息框模板", LOOK_PANEL, 80, 64, 2, "", SLATE)
      .Image("系统通知框模板", LOOK_PANEL, 80, 64, 2, "", BLUE)
      .Button("系统信息框_确定", 72, 28, "确定")
      .Button("系统信息框_取消", 72, 28, "取消")
      .Button("系统信息框_关闭", 20, 20, "×", RED)
      .Button("系统通知框_按钮", 72, 28, "")
      .Image("系统通知框_头像背景", LOOK_BOARD, 56, 56, 1, "", BLUE)
      .Button("同意", 72, 28, "同意", GREEN)
      .Button("拒绝", 72, 28, "拒绝", RED);
  p.Screen("safe box")
      .Image("保险箱广告", LOOK_BOARD, 340, 60, 1, "保险箱 安全存取银子", GOLD)
      .Image("保险箱框线", LOOK_LINE, 340, 70, 1, "", GOLD)
      .Button("保险箱按钮", 90, 28, "");
  // bit_Duan holds one word per frame, separated by bars: 15 bars make 16 words for its 16 frames.
  // Adding a word means raising the frame count too.
  p.Screen("system boards")
      .Image("bit_systemboard", LOOK_BOARD, 300, 200, 1, "系统提示", SLATE)
      .Image("bit_SureQuit", LOOK_LABEL, 250, 60, 1, "确定要退出游戏吗？", WHITE)
      .Button("btn_gameset_ok", 52, 26, "确定")
      .Button("btn_gameset_cancel", 52, 26, "取消")
      .Image("bit_playerdetail", LOOK_BOARD, 320, 320, 1, "玩家信息", SLATE)
      .Button("btn_redcrossEx", 24, 24, "×", RED)
      .Button("btn_buycharacter", 80, 28, "换装", GREEN)
      .Image("bit_Duan", LOOK_ICON, 24, 24, 16, "一|二|三|四|五|六|七|八|九|十|十一|十二|十三|十四|十五|十六", PURPLE);
  return p.Take();
}

// Cards, table, buttons, boards, results, match and sounds share this one package. The card images
// and player pictures are generated in loops, the rest is listed by hand.
SKIN_PACKAGE CommonPackage() {
  CPackageBuilder p("common.jqr");
  p.Screen("cards");
  // Each size yields three images. A size of 60 by 80 would give 牌正面60x80, 牌背面60x80 and
  // Kronwa80x60, so a new row in SKIN_CARD_SIZES adds all three without further changes here.
  for (const SKIN_CARD_SIZE& size : SKIN_CARD_SIZES) {
    p.Image("牌正面" + CardSizeText(size), LOOK_CARD_FACE, size.nWidth, size.nHeight, SKIN_CARD_FRAMES, "", WHITE);
    p.Image("牌背面" + CardSizeText(size), LOOK_CARD_BACK, size.nWidth, size.nHeight, 1, "", BLUE);
    // The special cards lie on their side: their names give width first.
    p.Image("Kronwa" + CardSizeText({size.nHeight, size.nWidth}), LOOK_CARD_SPECIAL, size.nHeight, size.nWidth, 2, "",
            RED);
  }
  // Sixteen characters for sixteen frames: the digits keep frames 0 to 9, and the signs follow
  // from frame 10 (plus) to frame 15 (full stop).
  p.Image("digit_red", LOOK_STRIP, 10, 14, 16, "0123456789+-x/:.", RED);
  // Where a text has bars, each part belongs to one frame: 等待其他玩家做出选择 has three parts that differ
  // by a growing row of dots, so stepping through the frames animates them. The animations give a
  // single text for all their frames. digit_Pen has 12 frames because plus and minus follow the
  // ten digits; digit_Pen2 has digits alone.
  p.Screen("table")
      .Image("TablePatten", LOOK_PATTERN, 64, 64, 1, "", FELT)
      .Image("bit_BkgPattern", LOOK_PATTERN, 800, 560, 1, "oval", FELT)
      .Image("digiti_Clock", LOOK_STRIP, 18, 26, 10, DIGITS, ORANGE)
      .Image("digit_Pen", LOOK_STRIP, 10, 14, 12, "0123456789+-", GOLD)
      .Image("digit_Pen2", LOOK_STRIP, 10, 14, 10, DIGITS, WHITE)
      .Image("过牌提示", LOOK_LABEL, 220, 28, 1, "没有大过上家的牌", WHITE)
      .Image("waitsolo", LOOK_ANIMATION, 220, 40, 4, "等待其他玩家加入", GOLD)
      .Image("slogan", LOOK_LABEL, 200, 30, 1, "齐心保驾 一统江山", GOLD)
      .Image("等待玩家买3", LOOK_LABEL, 260, 36, 1, "等待玩家买3", WHITE)
      .Image("等待玩家进贡", LOOK_LABEL, 260, 36, 1, "等待玩家进贡", WHITE)
      .Image("等待保子选择是否挑明身份", LOOK_LABEL, 300, 36, 1, "等待保子选择是否挑明身份", WHITE)
      .Image("等待玩家登基", LOOK_LABEL, 260, 36, 1, "等待玩家登基", WHITE)
      .Image("等待其他玩家做出选择", LOOK_LABEL, 300, 36, 3, "等待其他玩家做出选择|等待其他玩家做出选择.|等待其他玩家做出选择..",
             WHITE)
      .Image("登基动画", LOOK_ANIMATION, 160, 120, 8, "登基", GOLD)
      .Image("侍卫动画", LOOK_ANIMATION, 160, 120, 8, "保驾", BLUE)
      .Image("闷动画", LOOK_ANIMATION, 160, 120, 8, "闷", PURPLE)
      .Image("手机二维码_背景", LOOK_BOARD, 180, 260, 1, "手机扫码", SLATE)
      .Button("手机二维码_按钮", 32, 32, "码", BLUE)
      .Button("手机二维码_关闭", 20, 20, "×", RED)
      .Button("手机二维码_前去官网", 100, 26, "前去官网", BLUE);
  // btn_AutoPlay and 托管 have the same caption, size and colour but are separate entries, as are
  // btn_CancelAutoPlay and 取消托管. A change to one of a pair has to be repeated in the other if they
  // are to stay alike.
  p.Screen("table buttons")
      .Button("btn_StartGame", 80, 34, "开始", GREEN)
      .Button("btnThrow", 72, 32, "出牌", ORANGE)
      .Button("btnPass", 72, 32, "不出", BLUE)
      .Button("btnRemaind", 72, 32, "提示", GREEN)
      .Button("btn_SortBig", 56, 26, "大小", BLUE)
      .Button("btn_SortSmall", 56, 26, "小大", BLUE)
      .Button("btn_SortType", 56, 26, "张数", BLUE)
      .Button("btn_Sort1", 56, 26, "排序一", BLUE)
      .Button("btn_Sort2", 56, 26, "排序二", BLUE)
      .Button("btn_Sort3", 56, 26, "排序三", BLUE)
      .Button("btn_SortBomb", 56, 26, "炸弹", BLUE)
      .Button("btn_AutoPlay", 56, 26, "托管", SLATE)
      .Button("btn_CancelAutoPlay", 72, 26, "取消托管", SLATE)
      .Button("托管", 56, 26, "托管", SLATE)
      .Button("取消托管", 72, 26, "取消托管", SLATE)
      .Button("语音", 56, 26, "语音", SLATE)
      .Button("btn_CheckResult", 56, 26, "结果", SLATE)
      .Button("btn_AskCardView", 72, 30, "请求看牌", BLUE)
      .Button("btn_换桌", 72, 30, "换桌", BLUE)
      .Button("让位", 72, 32, "让位", BLUE)
      .Button("登基", 72, 32, "登基", RED)
      .Button("明保", 72, 32, "明保", ORANGE)
      .Button("暗保", 72, 32, "暗保", SLATE)
      .Button("革命", 72, 32, "革命", RED)
      .Button("不革命", 72, 32, "不革命", BLUE);
  // 牌角 holds all the small cards as frames of one image, whereas the chat faces package stores
  // each small card as an image of its own.
  p.Screen("game information")
      .Image("游戏信息框", LOOK_BOARD, 143, 70, 1, "", SLATE)
      .Image("比赛信息框", LOOK_BOARD, 180, 70, 1, "", PURPLE)
      .Image("str_基础分", LOOK_LABEL, 64, 16, 1, "基础分:", WHITE)
      .Image("str_翻牌", LOOK_LABEL, 64, 16, 1, "翻牌:", WHITE)
      .Image("str_分", LOOK_LABEL, 14, 14, 1, "分", GOLD)
      .Image("牌角", LOOK_CARD_MINI, 20, 26, SKIN_CARD_FRAMES, "", WHITE)
      .Image("老花", LOOK_LABEL, 50, 16, 1, "老花", ORANGE)
      .Image("明打x2", LOOK_LABEL, 60, 16, 1, "明打x2", RED)
      .Image("digit_basescore", LOOK_STRIP, 10, 14, 10, DIGITS, GOLD);
  // The finishing places are coloured by rank: gold for 头科, 二科 and 三科, blue for 二落 and 大落.
  p.Screen("player boards")
      .Image("PlayerBoardSmall", LOOK_BAR, 150, 40, 3, "", SLATE)
      .Image("Player_MatchScore", LOOK_BAR, 100, 18, 2, "", PURPLE)
      .Image("animation_AutoPlay", LOOK_ANIMATION, 40, 20, 2, "托管", ORANGE)
      .Image("animation_Offline", LOOK_ANIMATION, 40, 20, 2, "掉线", RED)
      .Image("animation_Ready", LOOK_ANIMATION, 64, 32, 4, "准备", GREEN)
      .Image("digit_restcard", LOOK_STRIP, 12, 16, 10, DIGITS, WHITE)
      .Image("word_zhang", LOOK_LABEL, 16, 16, 1, "张", WHITE)
      .Image("word_身份文字_皇", LOOK_ICON, 28, 28, 1, "皇", RED)
      .Image("word_身份文字_保", LOOK_ICON, 28, 28, 1, "保", ORANGE)
      .Image("word_身份文字_反", LOOK_ICON, 28, 28, 1, "反", BLUE)
      .Image("word_身份文字_？", LOOK_ICON, 28, 28, 1, "？", SLATE)
      .Image("头科", LOOK_LABEL, 80, 36, 1, "头科", GOLD)
      .Image("二科", LOOK_LABEL, 80, 36, 1, "二科", GOLD)
      .Image("三科", LOOK_LABEL, 80, 36, 1, "三科", GOLD)
      .Image("二落", LOOK_LABEL, 80, 36, 1, "二落", BLUE)
      .Image("大落", LOOK_LABEL, 80, 36, 1, "大落", BLUE)
      .Image("闷", LOOK_LABEL, 48, 48, 1, "闷", PURPLE)
      .Image("不出", LOOK_LABEL, 80, 36, 1, "不出", WHITE);
  p.Screen("player pictures");
  // Makes six pictures, Character0Type1 to Character1Type3. Character 0 is the boy in blue and
  // character 1 the girl in red.
  for (int nCharacter = 0; nCharacter < 2; ++nCharacter) {
    const char* pszWho = nCharacter == 0 ? "boy" : "girl";
    // One row of width and height per kind. Kinds count from 1, hence the index nKind - 1:
    // Character1Type3 takes row 2 and is 135 by 270.
    const int aSizes[3][2] = {{32, 32}, {48, 48}, {135, 270}};
    for (int nKind = 1; nKind <= 3; ++nKind) {
      const std::string name = "Character" + std::to_string(nCharacter) + "Type" + std::to_string(nKind);
      p.Image(name, LOOK_CHARACTER, aSizes[nKind - 1][0], aSizes[nKind - 1][1], 1, pszWho, nCharacter ? RED : BLUE);
    }
  }
  // The words in 图标_胜败 and word名次 stand in frame order: frame 0 is 胜 and frame 1 is 败, and the
  // five places run from 头科 to 大落. Reordering the words changes what a given frame number shows.
  p.Screen("results")
      .Image("结算框_优化1", LOOK_BOARD, 480, 300, 1, "本局结算", SLATE)
      .Image("结算框_优化2", LOOK_BOARD, 480, 300, 1, "本局结算 (独保)", PURPLE)
      .Button("结果框关闭按钮", 24, 24, "×", RED)
      .Button("结果框确定", 80, 30, "确定")
      .Button("结果框继续游戏", 100, 30, "继续游戏", GREEN)
      .Image("图标_胜败", LOOK_ICON, 48, 48, 2, "胜|败", RED)
      .Image("双倍积分", LOOK_LABEL, 80, 20, 1, "双倍积分", GOLD)
      .Image("三倍积分", LOOK_LABEL, 80, 20, 1, "三倍积分", GOLD)
      .Image("平局", LOOK_LABEL, 48, 20, 1, "平局", WHITE)
      .Image("明打翻倍", LOOK_LABEL, 80, 20, 1, "明打翻倍", RED)
      .Image("word名次", LOOK_LABEL, 40, 20, 5, "头科|二科|三科|二落|大落", GOLD)
      .Image("word闷", LOOK_LABEL, 20, 20, 1, "闷", PURPLE)
      .Image("ScoreDigit", LOOK_STRIP, 18, 24, 12, "0123456789+-", GOLD);
  p.Screen("settings box")
      .Image("bit_gamesetboard", LOOK_BOARD, 260, 210, 1, "游戏设置", SLATE)
      .Image("复选框", LOOK_CHECKBOX, 16, 16, 2, "", GREEN);
  // The word_ strips hold one character per frame, so a phrase is put together from frame numbers.
  // In word_waitmatchstart the 18 characters start with 比 at frame 0, the colon is frame 5 and 天
  // frame 6; 时 occurs twice, at 4 and 7. Inserting a character shifts the ones after it.
  // digit_waitmatchstart is 42 high like these strips, so numbers and words fit on one line.
  p.Screen("match")
      .Image("animation_WaitArrangeTable", LOOK_ANIMATION, 260, 60, 6, "正在配桌，请稍候", GOLD)
      .Image("animation_WaitCaclRank", LOOK_ANIMATION, 260, 60, 6, "正在计算排名", GOLD)
      .Image("animation_WaitFinal", LOOK_ANIMATION, 260, 60, 6, "等待决赛", GOLD)
      .Image("animation_MatchBegin", LOOK_ANIMATION, 300, 100, 8, "比赛开始", RED)
      .Image("animation_MatchEnd", LOOK_ANIMATION, 300, 100, 8, "比赛结束", RED)
      .Image("animation_NoSignUp", LOOK_ANIMATION, 260, 60, 4, "您还没有报名", ORANGE)
      .Image("animation_autoplaying", LOOK_ANIMATION, 200, 60, 6, "托管中", ORANGE)
      .Image("bit_Washout", LOOK_BOARD, 280, 60, 1, "您已被淘汰", SLATE)
      .Image("bit_MatchEnd", LOOK_BOARD, 280, 60, 1, "比赛已结束", SLATE)
      .Image("bit_MatchLate", LOOK_BOARD, 280, 60, 1, "报名已截止", SLATE)
      .Image("bit_SystemCancel", LOOK_BOARD, 280, 60, 1, "比赛被系统取消", SLATE)
      .Image("bit_SelfCancel", LOOK_BOARD, 280, 60, 1, "您已退赛", SLATE)
      .Image("bit_WaitSignUpCheck", LOOK_BOARD, 280, 60, 1, "报名审核中", SLATE)
      .Image("bit_SystemRejected", LOOK_BOARD, 280, 60, 1, "报名未通过", SLATE)
      .Image("bit_MatchStarted", LOOK_BOARD, 280, 60, 1, "比赛已开始", SLATE)
      .Image("word_waitmatchstart", LOOK_STRIP, 40, 42, 18, "比赛倒计时:天时分秒小报名费银两通宝", GOLD)
      .Image("word_washturn", LOOK_STRIP, 40, 42, 6, "定局淘汰第轮", GOLD)
      .Image("word_resttable", LOOK_STRIP, 40, 42, 11, "还有桌游戏中前名晋级，", GOLD)
      .Image("digit_waitmatchstart", LOOK_STRIP, 24, 42, 10, DIGITS, GOLD)
      .Button("btn_signup", 90, 34, "报名", GREEN)
      .Button("btn_giveup", 90, 34, "退赛", RED)
      // Tall enough that the result text (140 to 240 pixels from the top)
      // stays clear of the award button at the bottom, which it would
      // otherwise cover and take the clicks of.
      .Image("MatchResultDlg", LOOK_BOARD, 380, 300, 1, "比赛结果", PURPLE)
      .Image("digit_MatchRank", LOOK_STRIP, 20, 28, 10, DIGITS, GOLD)
      .Image("char_第", LOOK_LABEL, 40, 28, 1, "第", GOLD)  // a whole cell of digit_MatchRank
      .Image("char_名", LOOK_LABEL, 40, 28, 1, "名", GOLD)
      .Button("btn_ExChange", 90, 30, "兑奖", GREEN)
      .Button("btn_Award", 90, 30, "领奖", GOLD);
  // Snd_msg and snd_msg are two different sounds, a chime and a bell, whose names differ only in
  // the case of the first letter. Names must be compared with case for both to be reachable. The
  // bomb sounds rise from 1 for Snd_Bomb4 to 5 for Snd_4King.
  p.Screen("sounds")
      .Sound("SndHitButton", SOUND_CLICK, 1200)
      .Sound("SndTouchButton", SOUND_CLICK, 2200)
      .Sound("SndSelectBlock", SOUND_CLICK, 1600)
      .Sound("SndHi", SOUND_CHIME, 2)
      .Sound("SndAhoo", SOUND_CHIME, 4)
      .Sound("SndFa", SOUND_BELL, 660)
      .Sound("Snd_msg", SOUND_CHIME, 3)
      .Sound("snd_msg", SOUND_BELL, 880)
      .Sound("snd_dang", SOUND_BELL, 520)
      .Sound("snd_ArrageTable", SOUND_SWISH, 350)
      .Sound("snd_sort", SOUND_SWISH, 220)
      .Sound("Snd_DealCard", SOUND_SWISH, 90)
      .Sound("Snd_HitCard", SOUND_CLICK, 900)
      .Sound("Snd_MoveCard", SOUND_SWISH, 160)
      .Sound("Snd_Throw", SOUND_SWISH, 140)
      .Sound("Snd_Pass", SOUND_KNOCK, 2)
      .Sound("Snd_Bomb4", SOUND_BOOM, 1)
      .Sound("Snd_Bomb5", SOUND_BOOM, 2)
      .Sound("Snd_Bomb6", SOUND_BOOM, 3)
      .Sound("Snd_Bomb78", SOUND_BOOM, 4)
      .Sound("Snd_4King", SOUND_BOOM, 5)
      .Sound("Snd_Start", SOUND_FANFARE, 0)
      .Sound("Snd_GameStart", SOUND_FANFARE, 1)
      .Sound("Snd_GameWin", SOUND_FANFARE, 2)
      .Sound("Snd_clap", SOUND_CLAP, 0)
      .Sound("Snd_WashOut", SOUND_BOOM, 2)
      .Sound("Snd_ChangeTable", SOUND_SWISH, 400)
      .Sound("Snd_GeMing", SOUND_VOICE, 0, "造反！");
  // Background music gets a screen of its own, apart from the short effects.
  p.Screen("music").Sound("default", SOUND_MUSIC, 0);
  return p.Take();
}

// For the corners the text isn't a caption but tells which corner is meant, L or R for the side
// and then T or B for top or bottom. All four are 80 by 80 and otherwise alike.
SKIN_PACKAGE TableOrnamentPackage() {
  CPackageBuilder p("tablorn.jqr");
  p.Screen("table decoration")
      .Image("TableHalo", LOOK_HALO, 420, 300, 1, "", 0xFFF3C4)
      .Image("TableCornerLT", LOOK_CORNER, 80, 80, 1, "LT", GOLD)
      .Image("TableCornerRT", LOOK_CORNER, 80, 80, 1, "RT", GOLD)
      .Image("TableCornerLB", LOOK_CORNER, 80, 80, 1, "LB", GOLD)
      .Image("TableCornerRB", LOOK_CORNER, 80, 80, 1, "RB", GOLD);
  return p.Take();
}

// Besides the chat box images this package carries the index that gives each chat face its number.
SKIN_PACKAGE ChatPackage() {
  CPackageBuilder p("聊天框资源包.jqr");
  std::string index;
  // Builds "嗯哈=0|白眼=1|坏笑=2" and so on. The number is the position in SkinFaceNames, so inserting
  // or removing a name renumbers all the faces behind it; appending leaves the existing numbers
  // alone.
  for (size_t i = 0; i < SkinFaceNames().size(); ++i) {
    // The bar goes in front of each entry but the first, which leaves none at the end of the
    // index.
    if (i) index += "|";
    index += SkinFaceNames()[i] + "=" + std::to_string(i);
  }
  p.Screen("chat box")
      .Image("SystemChatBox1", LOOK_BAR, 250, 24, 1, "", PAPER)
      .Image("SystemChatBox2", LOOK_BAR, 250, 16, 1, "", PAPER)
      .Text("表情索引.txt", index);
  p.Screen("player bubbles").Image("chat", LOOK_BUBBLE, 187, 140, 5, "", WHITE);
  return p.Take();
}

// The large chat faces with their animation frames, the small cards for use in chat and the two
// page buttons of the face picker.
SKIN_PACKAGE FacePackage() {
  CPackageBuilder p("jqface_mogmog.jqr");
  p.Screen("chat faces");
  for (const std::string& name : SkinFaceNames()) {
    // The name serves twice: behind "jqf" as the image's name, and alone as the text that tells
    // the faces apart, since look, size and colour are the same for all.
    p.Image("jqf" + name, LOOK_FACE, SKIN_FACE_SIZE, SKIN_FACE_SIZE, SKIN_FACE_FRAMES, name, 0xF4C430);
  }
  p.Screen("cards in chat");
  // Each card is an image with a single frame, so the frame number can't tell which card it is;
  // the code passed as the text does.
  for (int c = 0; c < SKIN_CARD_FRAMES; ++c) {
    // Pads to two digits so that the names have equal length: card 7 becomes "07" and card 12
    // stays "12".
    const std::string code = (c < 10 ? "0" : "") + std::to_string(c);
    p.Image("jqf角" + code, LOOK_CARD_MINI, 18, 24, 1, code, WHITE);
  }
  p.Screen("face picker").Button("jqf向前翻页", 32, 32, "←", BLUE).Button("jqf向后翻页", 32, 32, "→", BLUE);
  return p.Take();
}

// The same faces as in FacePackage, in the small size and with one still frame. The prefix is
// "jqfs" instead of "jqf", which keeps the two sets of names apart.
SKIN_PACKAGE SmallFacePackage() {
  CPackageBuilder p("jqfaces_mogmog.jqr");
  p.Screen("face picker");
  for (const std::string& name : SkinFaceNames()) {
    p.Image("jqfs" + name, LOOK_FACE, SKIN_FACE_SMALL_SIZE, SKIN_FACE_SMALL_SIZE, 1, name, 0xF4C430);
  }
  return p.Take();
}

// Six buttons of 48 pixels take 288 of the board's 340, leaving 52 for gaps and margins. A wider
// button or a seventh one has to fit into that.
SKIN_PACKAGE ReplayPackage() {
  CPackageBuilder p("replay.jqr");
  p.Screen("replay panel")
      .Image("Rep_bitBoard", LOOK_BOARD, 340, 64, 1, "", SLATE)
      .Button("Rep_btnPlay", 48, 28, "播放", GREEN)
      .Button("Rep_btnStop", 48, 28, "暂停", ORANGE)
      .Button("Rep_btnReset", 48, 28, "重播", BLUE)
      .Button("Rep_btnPreStep", 48, 28, "上步", BLUE)
      .Button("Rep_btnNextStep", 48, 28, "下步", BLUE)
      .Button("Rep_btnOpenFile", 48, 28, "打开", BLUE)
      .Image("Rep_Rrogressbar", LOOK_BAR, 200, 10, 2, "", GREEN);
  return p.Take();
}

// The voices of the standard rooms: each quick-chat phrase of the standard
// set and each line the table says, in a man's and a woman's voice, named
// "boy" or "girl" followed by the words.
SKIN_PACKAGE VoicePackage() {
  // The words are also part of the sound names, so each character counts, punctuation included:
  // 我是头科! ends in an ASCII mark but 我是二科！ in a full-width one. Tidying up a mark would rename both
  // sounds of that line.
  static const char* const kLines[] = {
      "管他，再不管他，他就要赢了", "保子快跑，我的牌太差了", "不会打还喜欢瞎指挥",
      "别急，让我想一想", "快管我呀，再不管我我就要赢了", "保子在哪里，怎么还不出来救驾！",
      "你这个保子，我要炸了你", "你怎么能乱出牌？", "糟了，打错牌了",
      "这牌打得好", "我4个2管你的保子！", "我3个2管你的大王！",
      "哈哈，被我闷住3了吧", "我是头科!", "我是二科！",
      "我是三科！", "保子出现了！",
  };
  CPackageBuilder p("peiyin.jqr");
  p.Screen("table voices");
  // Each line is added twice with the same words, speaker 0 under "boy" and speaker 1 under
  // "girl", so 17 lines give 34 sounds. The prefix is made a std::string first because two C
  // strings can't be joined with a plus.
  for (const char* pszLine : kLines) {
    p.Sound(std::string("boy") + pszLine, SOUND_VOICE, 0, pszLine);
    p.Sound(std::string("girl") + pszLine, SOUND_VOICE, 1, pszLine);
  }
  return p.Take();
}

}  // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. The order is part of the data: ChatPackage writes each position into the index. A new
// name also adds a large and a small face image by itself.
const std::vector<std::string>& SkinFaceNames() {
  static const std::vector<std::string> kNames = {
      "嗯哈", "白眼", "坏笑", "抽烟", "呲牙", "大哭", "调皮", "发怒", "飞吻", "流汗", "惊吓", "囧囧", "耍酷",
      "犯困", "鼻血", "拍砖", "爱钱", "好色", "好衰", "呕吐", "微笑", "委屈", "疑问", "头晕", "再见", "安静",
      "鄙视", "害羞", "魂魄", "加油", "抠鼻", "佩服", "睡觉", "捂耳", "邪恶", "不行", "好的", "爱心", "安慰",
      "抱歉", "闭嘴", "便便", "财神", "打牌", "大兵", "呆住", "电话", "凋谢", "恭喜", "鼓掌", "胡牌", "饥饿",
      "惊愕", "礼物", "没钱", "玫瑰", "敲打", "庆祝", "弱小", "生病", "生气", "胜利", "时间", "太阳", "偷笑",
      "投降", "握手", "无聊", "无奈", "羡慕", "心碎", "摇头", "有钱", "月亮", "炸弹", "咒骂", "猪头",
  };
  return kNames;
}

// Builds everything afresh on each call and returns it by value, so the caller owns the result and
// may change it. A new package function takes effect only once it is added here.
std::vector<SKIN_PACKAGE> BuildSkinPackages() {
  std::vector<SKIN_PACKAGE> packages;
  packages.push_back(FramePackage());
  packages.push_back(CommonPackage());
  packages.push_back(TableOrnamentPackage());
  packages.push_back(ChatPackage());
  packages.push_back(FacePackage());
  packages.push_back(SmallFacePackage());
  packages.push_back(ReplayPackage());
  packages.push_back(VoicePackage());
  return packages;
}
