// The screen check on small screens: each kind of flaw found where a player
// would see it, and the look-alikes that are fine left alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ScreenCheck.h"
#include "engine/Engine.h"
#include "engine/WebView.h"
#include "harness/Harness.h"
#include "harness/WidgetHarness.h"

namespace {

using engine::Color4B;
using engine::Vec2;
using runner::HitKind;

// Gives a picture that counts as covering whatever is drawn before it. It has no entry in the
// stage's book, so a case that needs a caption or a kind uses packPicture or packArt instead.
engine::Sprite* picture(int w, int h) { return harness::decodedPicture(w, h); }

// The cases reckon with 10 px of width per character at font 20, spaces included: "Thắng" is 50
// wide and "Bàn chơi" 80. Another default size would shift the edges that the cases are built
// around.
engine::Label* text(const std::string& s, float size = 20) {
  return engine::Label::createWithTTF(s, "fonts/f.txt", size);
}

// The screen: a ground picture under the main layer, which holds a plate
// (200 x 100 at (640, 360)) and on it the label "Bàn chơi" (font 20,
// 80 x 20, centred on the plate).
struct Stage {
  // The root that the test hands to the harness to run; the ground and the layer hang from it.
  engine::Scene* scene = nullptr;
  // Each direct child of this node can act as a part of the screen of its own, which decides
  // whether a cover counts as a window or as a flaw.
  engine::Node* layer = nullptr;
  // The label's ground, though it is the label's sibling and not its parent. It spans x 540..740
  // and y 310..410.
  engine::Sprite* plate = nullptr;
  // Spans x 600..680 and y 350..370. Cases either move or rewrite it, or lay something across it.
  engine::Label* label = nullptr;
  // Kind and caption of the pictures by name. It starts empty and is filled by packPicture and
  // packArt while a case is arranged.
  runner::PictureBook book;
};

// Builds a screen that must give no hits by itself, as the first case proves, so a hit in another
// case comes from what that case adds or changes.
Stage makeStage() {
  Stage s;
  s.scene = engine::Scene::create();
  engine::Sprite* ground = picture(64, 36);
  // 64 x 36 scaled by 20 is 1280 x 720, and centred on (640, 360) it fills the whole screen.
  ground->setScale(20);
  ground->setPosition(640, 360);
  s.scene->addChild(ground, -1);
  s.layer = engine::Node::create();
  s.scene->addChild(s.layer, 0, 2000);
  s.plate = picture(200, 100);
  s.plate->setPosition(640, 360);
  // The plate has order 1 and the label 2. Cases rely on this: an added node at 0 is drawn before
  // the plate, at 1 between plate and label, and at 3 or more over both.
  s.layer->addChild(s.plate, 1);
  s.label = text("Bàn chơi");
  s.label->setPosition(640, 360);
  s.layer->addChild(s.label, 2);
  return s;
}

// A stand-in picture of the pack named `name`, captioned `caption`.
engine::Sprite* packPicture(Stage& s, const std::string& name, const std::string& caption, const char* kind = "icon") {
  // The size is registered before the sprite is created, so that create finds 60 x 60 under this
  // name.
  harness::registerPictureSize(name, 60, 60);
  engine::Sprite* sprite = engine::Sprite::create(name);
  EXPECT_NE(sprite, nullptr);
  // Entries are keyed by name, so a second picture with the same name replaces the first one's
  // kind and caption.
  s.book.pictures[name] = runner::PictureBook::Entry{kind, caption};
  return sprite;
}

// A decoded, opaque picture of the pack named `name` (art of `kind`).
engine::Sprite* packArt(Stage& s, const std::string& name, const std::string& caption, const char* kind, int w, int h) {
  // Unlike packPicture, this one really covers what lies under it, so the overlap cases use it
  // where the kind of the art matters.
  engine::Sprite* sprite = picture(w, h);
  sprite->getTexture()->setPath(name);
  // Handing the sprite its own texture again comes after the path is set, so that the sprite takes
  // the texture in with its name already on it. Hits then name the picture without folder and
  // ending: "card_47x.png" shows up as "card_47x".
  sprite->setTexture(sprite->getTexture());
  s.book.pictures[name] = runner::PictureBook::Entry{kind, caption};
  return sprite;
}

// A chat bubble `width` wide at `at` holding `line`, in a part of its own
// drawn over the table.
void chatBubble(Stage& s, const std::string& line, int width, const Vec2& at) {
  // The extra node makes the bubble a part separate from seats and buttons. Order 4 draws it over
  // the pieces that the cases put at 3.
  engine::Node* chat = engine::Node::create();
  s.layer->addChild(chat, 4);
  engine::Sprite* bubble = packArt(s, "background_toast.png", " ", "panel", width, 40);
  bubble->setPosition(at);
  chat->addChild(bubble);
  engine::Label* said = text(line);
  // The position counts from the bubble's lower left corner, so half the width and half of the 40
  // height centre the line. Dividing by 2.f keeps the half pixel of an odd width.
  said->setPosition(width / 2.f, 20);
  bubble->addChild(said);
}

// One screen to check: the test builds the stage, lets the case change it, and compares what the
// check reports.
struct CheckCase {
  const char* name;
  // Runs after makeStage and before the scene is run, so it may change anything on the stage and
  // add pictures to its book.
  std::function<void(Stage&)> arrange;
  std::vector<HitKind> hits;  // in the order the check reports them
  const char* why;            // a part of the first hit's line
};

// The lambdas run inside the test, not when this table is built, so the engine objects they create
// come after the harness is up. Many cases come in pairs that differ in one respect, which pins
// down the rule between them; keep both halves in step when changing sizes or positions.
const CheckCase kCases[] = {
    {"ACleanScreen", [](Stage&) {}, {}, ""},
    // (a) captions
    {"APictureCaptionedWithItsFileName",
     [](Stage& s) {
       // The caption repeats the file name without folder and ending, which is one of the two ways
       // a caption is wrong.
       engine::Sprite* p = packPicture(s, "9f26/sprite_gopga.txt", "sprite_gopga");
       p->setPosition(200, 600);
       s.layer->addChild(p, 3);
     },
     {HitKind::Caption}, "captioned \"sprite_gopga\""},
    {"APictureCaptionedInLowerCaseEnglish",
     [](Stage& s) {
       // Here the caption is not the whole file name, icon_chat, but still a lower-case English
       // word that the screen itself would not show.
       engine::Sprite* p = packPicture(s, "9f26/icon_chat.txt", "chat");
       p->setPosition(200, 600);
       s.layer->addChild(p, 3);
     },
     {HitKind::Caption}, "\"chat\""},
    {"APictureCaptionedAsTheScreenWritesIt",
     [](Stage& s) {
       // A capitalised word, a word with Vietnamese letters, a sign and a blank are each fine. The
       // four pictures lie on one spot, which must not count as an overlap either.
       for (const char* caption : {"Chat", "Tài", "$", " "}) {
         engine::Sprite* p = packPicture(s, std::string("9f26/icon_") + caption + ".txt", caption);
         p->setPosition(200, 600);
         s.layer->addChild(p, 3);
       }
     },
     {}, ""},
    {"ACaptionUnderAPopupsDimmer",
     [](Stage& s) {
       engine::Sprite* p = packPicture(s, "9f26/icon_chat.txt", "chat");
       p->setPosition(200, 600);
       s.layer->addChild(p, 3);
       // At alpha 200 of 255 the dimmer hides the screen below it, so the same caption that is a
       // hit in the earlier case is left alone here.
       s.layer->addChild(engine::LayerColor::create(Color4B(0, 0, 0, 200)), 50);
     },
     {}, ""},
    {"AWebViewMarkedWithItsPage",
     [](Stage& s) {
       auto* web = engine::experimental::ui::WebView::create();
       web->setContentSize(engine::Size(300, 200));
       // The page gives the view something to show; neither that nor its place over bare ground
       // may be reported.
       web->loadURL("https://example.invalid/help");
       web->setPosition(Vec2(100, 100));
       s.layer->addChild(web, 3);
     },
     {}, ""},
    // (b) overlaps
    {"TwoTextsOverEachOther",
     [](Stage& s) {
       // Spans x 625..675 and y 352..372, so it crosses the stage's label. The pair gives one hit,
       // not one for each text, and names the label drawn first on the left.
       engine::Label* other = text("Thắng");
       other->setPosition(650, 362);
       s.layer->addChild(other, 3);
     },
     {HitKind::Overlap}, "\"Bàn chơi\" | \"Thắng\""},
    {"TwoTextsSideBySide",
     [](Stage& s) {
       // It really sits below the label: y 320..340 against 350..370, which leaves 10 px between
       // them, while both stay on the plate.
       engine::Label* other = text("Thắng");
       other->setPosition(640, 330);
       s.layer->addChild(other, 3);
     },
     {}, ""},
    {"ATextHalfOverAnotherPicture",
     [](Stage& s) {
       // Added at order 1 after the plate, the card is drawn over the plate and under the label.
       // It takes x 660..680 of the text's 600..680, so 20 of 80 px stand on a foreign picture.
       engine::Sprite* card = picture(40, 60);
       card->setPosition(680, 360);  // x 660..700, the text 600..680
       s.layer->addChild(card, 1);
     },
     {HitKind::Overlap}, "over Sprite"},
    {"APictureUnderTheTextsOwnPlate",
     [](Stage& s) {
       engine::Sprite* under = picture(40, 60);
       under->setPosition(680, 360);
       s.layer->addChild(under, 0);  // drawn before the plate, which hides it
     },
     {}, ""},
    {"ATextBesideAPicture",
     [](Stage& s) {
       engine::Sprite* icon = picture(30, 30);
       icon->setPosition(580, 360);  // up to x 595, the text starts at 600
       s.layer->addChild(icon, 3);
     },
     {}, ""},
    // A window opened over another part of the screen hides what it covers.
    {"AWindowOverPartOfAnotherPartsText",
     [](Stage& s) {
       // The popup is a part of its own with a dimmer drawn before its window. The window spans x
       // 640..740 and hides 40 of the text's 80 px, yet this is how windows work and gives no hit.
       engine::Node* popup = engine::Node::create();
       s.layer->addChild(popup, 5);
       popup->addChild(engine::LayerColor::create(Color4B(0, 0, 0, 60)));  // its dimmer
       engine::Sprite* window = picture(100, 100);
       window->setPosition(690, 360);  // over the text's right half
       popup->addChild(window);
     },
     {}, ""},
    {"AMenuOpenedOverPartOfAText",
     [](Stage& s) {
       // No dimmer here: a large picture that the book calls a panel is taken for an opened menu.
       // It starts at x 640 and hides the same half of the text as the bowl in the next case.
       engine::Sprite* menu = packArt(s, "a1/under_pop.txt", " ", "panel", 420, 420);
       menu->setPosition(850, 360);  // over the text's right half
       s.layer->addChild(menu, 5);
     },
     {}, ""},
    {"APieceOfAnotherPartOverPartOfAText",
     [](Stage& s) {
       // Covers the same x 640..740 as the popup's window, but it has neither a dimmer nor a panel
       // entry in the book, so it is a piece lying across a text.
       engine::Sprite* bowl = picture(100, 100);
       bowl->setPosition(690, 360);  // over the text's right half
       s.layer->addChild(bowl, 5);
     },
     {HitKind::Overlap}, "of it under Sprite"},
    {"ABadgeOfTheTextsOwnPartOverIt",
     [](Stage& s) {
       // Nine characters, 90 wide, span x 55..145 on the plate. The badge spans 115..145 and hides
       // a third of them. Both stay below the stage's label, so this is the one hit.
       engine::Label* balance = text("1.234.567");
       balance->setPosition(100, 18);
       s.plate->addChild(balance, 1);
       engine::Sprite* badge = picture(30, 30);
       badge->setPosition(130, 18);
       s.plate->addChild(badge, 2);
     },
     {HitKind::Overlap}, "under Sprite"},
    {"APlaceholderOnItsEditBox",
     [](Stage& s) {
       // The frame has to be opaque for this case to mean anything: a placeholder drawn on a
       // see-through frame could not show that the box's own art is no overlap.
       engine::Sprite* art = picture(30, 10);  // a decoded, opaque frame
       auto* box = engine::ui::EditBox::create(
           engine::Size(300, 50), engine::ui::Scale9Sprite::createWithSpriteFrame(engine::SpriteFrame::createWithTexture(
                                      art->getTexture(), engine::Rect(0, 0, 30, 10))));
       // Wider than its box: cut, but over nothing but its own frame.
       box->setPlaceHolder("Nhập nội dung tin nhắn gửi cho cả bàn chơi ở đây");
       // Away from the plate and the label, so an overlap in the result could come from nothing
       // but the box itself.
       box->setPosition(Vec2(640, 600));
       s.layer->addChild(box, 3);
     },
     {HitKind::Cut}, "Nhập nội dung"},
    {"ATextHiddenUnderADimmer",
     [](Stage& s) {
       // The same card under the text as in ATextHalfOverAnotherPicture, which is a hit there; the
       // dimmer over both takes it away.
       engine::Sprite* card = picture(40, 60);
       card->setPosition(680, 360);
       s.layer->addChild(card, 1);
       s.layer->addChild(engine::LayerColor::create(Color4B(0, 0, 0, 200)), 50);
     },
     {}, ""},
    // A picture is a text's ground only when the text is laid on it: a
    // panel beside it in its container, never a piece such as a card.
    {"ATextWhollyOnACard",
     [](Stage& s) {
       // The card spans x 580..700 and y 320..400 and so holds the whole text. Being fully on it
       // does not help, because a card is a piece and not a ground.
       engine::Sprite* card = packArt(s, "card_47x.png", " ", "card", 120, 80);
       card->setPosition(640, 360);
       s.layer->addChild(card, 1);
     },
     {HitKind::Overlap}, "100% of it over Sprite \"card_47x\""},
    {"ATextWhollyOnAPanelBesideIt",
     [](Stage& s) {
       // Same size, place and order as the card in the case before; the kind "panel" alone turns
       // the hit into a proper ground.
       engine::Sprite* panel = packArt(s, "a1/row_bkg.txt", " ", "panel", 120, 80);
       panel->setPosition(640, 360);
       s.layer->addChild(panel, 1);
     },
     {}, ""},
    // A text's frame (a chip, a pill, a bubble) over a piece of another part.
    {"AChipOverAnotherPartsCard",
     [](Stage& s) {
       engine::Sprite* card = packArt(s, "card_08x.png", " ", "card", 110, 164);
       card->setPosition(300, 500);
       s.layer->addChild(card, 3);
       // The chip's caption "5" counts as a text and the chip as its frame. The chip spans x
       // 278..322 and y 498..542, wholly on the card, which belongs to something else.
       engine::Sprite* chip = packArt(s, "chip5.png", "5", "chip", 44, 44);
       chip->setPosition(300, 520);
       s.layer->addChild(chip, 4);
     },
     {HitKind::Overlap}, "\"5\": its frame Sprite \"chip5\" lies over"},
    {"AChipOnAPileOfChips",
     [](Stage& s) {
       // Centres are 8 px apart and chips 44 high, so each hides 36 px of the one below. A pile of
       // one kind is normal and must stay quiet although captions are covered.
       for (int i = 0; i < 3; ++i) {
         engine::Sprite* chip = packArt(s, "chip" + std::to_string(i + 1) + ".png", std::to_string(i + 1), "chip", 44, 44);
         chip->setPosition(300, 500 + 8 * i);
         s.layer->addChild(chip, 3);
       }
     },
     {}, ""},
    {"ABadgeOnItsOwnCard",
     [](Stage& s) {
       // The badge is a child of the card, not its sibling as the chip was, and that makes the
       // card its own ground.
       engine::Sprite* card = packArt(s, "card_33x.png", " ", "card", 110, 164);
       card->setPosition(300, 500);
       s.layer->addChild(card, 3);
       engine::Sprite* eat = packArt(s, "eat_1.png", "ăn", "badge", 40, 40);
       eat->setPosition(90, 20);
       card->addChild(eat);
     },
     {}, ""},
    {"ABubbleOverASeatsAvatar",
     [](Stage& s) {
       // Seat and bubble are separate parts. The avatar spans x 160..240 and the bubble 180..420,
       // so the bubble hides 60 of the avatar's 80 px in width. The hit is told once, about the
       // bubble as the text's frame.
       engine::Node* seat = engine::Node::create();
       s.layer->addChild(seat, 3);
       engine::Sprite* avatar = packArt(s, "a1/avatar0.txt", " ", "avatar", 80, 80);
       avatar->setPosition(200, 550);
       seat->addChild(avatar);
       chatBubble(s, "Hôm nay đỏ lắm", 240, Vec2(300, 560));
     },
     {HitKind::Overlap}, "its frame Sprite \"background_toast\" lies over"},
    {"ABubbleOverACaptionedButton",
     [](Stage& s) {
       // The button spans x 1120..1180 and y 620..680 and the bubble reaches from 800 to 1200, so
       // it runs over the button and part of its caption. One hit is expected for this, not a
       // second one for the caption.
       engine::Sprite* button = packArt(s, "a1/btn_take_a_picture.txt", "Ảnh", "button", 60, 60);
       button->setPosition(1150, 650);
       s.layer->addChild(button, 3);
       chatBubble(s, "Chào bạn, vào chơi luôn nhé!", 400, Vec2(1000, 660));
     },
     {HitKind::Overlap}, "lies over"},
    {"AButtonsLabelOnItsPanel",
     [](Stage& s) {
       // The label is 60 wide and hangs from a button of 100, so the button is its frame and
       // neither overlap nor cut applies.
       engine::Sprite* button = packArt(s, "a1/btn_ok.txt", " ", "button", 100, 40);
       button->setPosition(640, 300);
       s.layer->addChild(button, 3);
       engine::Label* label = text("Đồng ý");
       label->setPosition(50, 20);
       button->addChild(label);
     },
     {}, ""},
    {"APopupsFrameOverTheTablesCards",
     [](Stage& s) {
       // The frame spans x 200..440 and crosses the card's 245..355 just as a bubble would. What
       // excuses it is that it belongs to a popup with a dimmer, however faint.
       engine::Sprite* card = packArt(s, "card_21x.png", " ", "card", 110, 164);
       card->setPosition(300, 500);
       s.layer->addChild(card, 3);
       engine::Node* popup = engine::Node::create();
       s.layer->addChild(popup, 10);
       popup->addChild(engine::LayerColor::create(Color4B(0, 0, 0, 40)));  // a faint dimmer: the card shows
       engine::Sprite* frame = packArt(s, "a1/bg_small_popup.txt", " ", "panel", 240, 80);
       frame->setPosition(320, 520);
       popup->addChild(frame);
       engine::Label* title = text("THÔNG BÁO");
       title->setPosition(120, 40);
       frame->addChild(title);
     },
     {}, ""},
    // A text wholly hidden under a picture of its own part is one nobody
    // reads; under a window opened over it, it is how a popup hides a table.
    {"ATextHiddenUnderAPictureOfItsOwnPart",
     [](Stage& s) {
       // Text and cover share the seat node, so they are one part. The cover spans x 260..340 and
       // y 580..620 and swallows the text's 275..325 and 590..610 whole.
       engine::Node* seat = engine::Node::create();
       s.layer->addChild(seat, 3);
       engine::Label* balance = text("1.500");
       balance->setPosition(300, 600);
       seat->addChild(balance, 1);
       engine::Sprite* cover = picture(80, 40);
       cover->setPosition(300, 600);
       seat->addChild(cover, 2);
     },
     {HitKind::Overlap}, "\"1.500\": hidden under Sprite"},
    {"ATextHiddenUnderAnotherTabPageOfItsWindow",
     [](Stage& s) {
       // The frame also hides the stage's plate and label, which is no hit because it comes from
       // another part. The hit is inside the window: the page spans x 20..440 of the frame and
       // covers the history line at 150..250.
       engine::Node* popup = engine::Node::create();
       s.layer->addChild(popup, 3);
       engine::Sprite* frame = packArt(s, "a1/popup_bg.txt", " ", "panel", 460, 300);
       frame->setPosition(640, 360);
       popup->addChild(frame);
       engine::Label* history = text("minh_beo: ");
       history->setPosition(200, 200);
       frame->addChild(history, 1);
       // The node stays at the frame's origin, so the page's position below is still in the
       // frame's coordinates.
       engine::Node* quick = engine::Node::create();  // the quick chat page, opened over the history
       frame->addChild(quick, 2);
       engine::Sprite* page = packArt(s, "a1/popup_bg_content.txt", " ", "panel", 420, 260);
       page->setPosition(230, 150);
       quick->addChild(page);
     },
     {HitKind::Overlap}, "hidden under Sprite \"popup_bg_content\""},
    {"ATextHiddenUnderAWindowOverIt",
     [](Stage& s) {
       // Cover and text have the same sizes and places as in ATextHiddenUnderAPictureOfItsOwnPart;
       // the cover hanging from a node of its own is what makes this a window.
       engine::Node* seat = engine::Node::create();
       s.layer->addChild(seat, 3);
       engine::Label* balance = text("1.500");
       balance->setPosition(300, 600);
       seat->addChild(balance, 1);
       engine::Node* window = engine::Node::create();
       s.layer->addChild(window, 4);
       engine::Sprite* cover = picture(80, 40);
       cover->setPosition(300, 600);
       window->addChild(cover);
     },
     {}, ""},
    // (c) cut
    {"ATextPastTheRightEdge", [](Stage& s) { s.label->setPosition(1260, 600); }, {HitKind::Cut},
     "runs past the visible area"},
    {"ATextWhollyOffTheScreen", [](Stage& s) { s.label->setPosition(1500, 600); }, {}, ""},
    {"ATextWiderThanItsFrame",
     [](Stage& s) {
       // The text is centred on a pill 60 wide and is 130 itself, so 35 px stick out on each side.
       engine::Sprite* pill = picture(60, 30);
       pill->setPosition(300, 600);
       s.layer->addChild(pill, 3);
       engine::Label* inPill = text("Thắng chi đầu");  // 130 wide
       inPill->setPosition(30, 15);
       pill->addChild(inPill);
     },
     {HitKind::Cut}, "runs past its frame Sprite"},
    {"ATextInsideItsFrame",
     [](Stage& s) {
       // The same text on a pill of 160 leaves 15 px free on each side.
       engine::Sprite* pill = picture(160, 30);
       pill->setPosition(300, 600);
       s.layer->addChild(pill, 3);
       engine::Label* inPill = text("Thắng chi đầu");
       inPill->setPosition(80, 15);
       pill->addChild(inPill);
     },
     {}, ""},
    {"ATextCutByAClippingPanel",
     [](Stage& s) {
       auto* panel = engine::ui::Layout::create();
       panel->setContentSize(engine::Size(40, 40));
       // Without clipping the number would merely stick out. With it, 5 px of the 50 are lost on
       // each side of the 40 wide panel.
       panel->setClippingEnabled(true);
       panel->setPosition(Vec2(200, 500));
       s.layer->addChild(panel, 3);
       engine::Label* number = text("11 16");
       number->setPosition(20, 20);  // 50 wide in a 40 wide panel
       panel->addChild(number);
     },
     {HitKind::Cut}, "is cut by Layout"},
    {"ARowHalfOutOfAScrollingList",
     [](Stage& s) {
       auto* list = engine::ui::ScrollView::create();
       list->setContentSize(engine::Size(300, 100));
       list->setPosition(Vec2(200, 450));
       s.layer->addChild(list, 3);
       engine::Label* row = text("Hàng dưới");
       // The row spans y -10..10, so its lower half is outside the list. That is a row on its way
       // in or out while scrolling, not a flaw.
       row->setPosition(150, 0);
       list->addChild(row);
     },
     {}, ""},
    {"ATabCutAtTheSideOfItsStrip",
     [](Stage& s) {
       auto* strip = engine::ui::ScrollView::create();
       strip->setContentSize(engine::Size(300, 60));
       strip->setPosition(Vec2(200, 450));
       s.layer->addChild(strip, 3);
       engine::Label* tab = text("Poker");  // 50 wide, 30 of it past the left side
       // The tab spans x -30..20. Losing a side is a hit even in a scrolling view, unlike losing
       // the top or bottom as in the case before.
       tab->setPosition(-5, 30);
       strip->addChild(tab);
     },
     {HitKind::Cut}, "is cut by ScrollView"},
    {"ATextShrunkBelowReadable", [](Stage& s) { s.label->setScale(0.4f); }, {HitKind::Cut}, "drawn at 8.0 px"},
    {"ASmallButReadableText", [](Stage& s) { s.label->setScale(0.6f); }, {}, ""},
    {"ATextPastItsOwnWidth",
     [](Stage& s) {
       engine::Label* name = text("Tiến Lên Miền Nam");
       name->setDimensions(60, 20);
       // With wrapping off the 17 characters stay on one line, about 170 px in a width of 60. No
       // picture is involved: the label's own set width is what they run past.
       name->enableWrap(false);
       name->setPosition(300, 650);
       s.layer->addChild(name, 3);
     },
     {HitKind::Cut}, "past its own width"},
    // (d) amounts
    {"ARawAmount", [](Stage& s) { s.label->setString("5000 Zup"); }, {HitKind::Amount}, "5000"},
    {"AGroupedAmount", [](Stage& s) { s.label->setString("5.000 Zup"); }, {}, ""},
    {"ARawAmountHidden",
     [](Stage& s) {
       s.label->setString("5000 Zup");
       // The text is the raw amount that is a hit in ARawAmount; a player cannot see it here, so
       // it is not judged.
       s.label->setVisible(false);
     },
     {}, ""},
};

// GoogleTest finds this by the argument's type and prints the case's name in failures; otherwise
// it would dump the bytes of the struct.
void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

class ScreenCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(ScreenCheckTest, FindsWhatAPlayerWouldCallWrong) {
  // The harness comes first because makeStage and the case's lambda already create engine objects.
  harness::Harness h;
  Stage stage = makeStage();
  GetParam().arrange(stage);
  // The check is given the book but no scene, so the scene has to be running before checkScreen is
  // called.
  h.run(stage.scene);
  const std::vector<runner::ScreenHit> hits = runner::checkScreen(stage.book);
  // The full report goes into the failure messages, since a list of kinds alone would not tell
  // which node was meant.
  std::string all;
  std::vector<HitKind> kinds;
  for (const runner::ScreenHit& hit : hits) {
    all += hit.line() + "\n";
    kinds.push_back(hit.kind);
  }
  // Compares count and order too, so an extra hit fails a case just as a missing one does.
  EXPECT_EQ(kinds, GetParam().hits) << all;
  // The guard keeps hits[0] from being read on an empty list; a missing hit has already failed in
  // the comparison above. Further hits are checked by kind but not by wording.
  if (!hits.empty()) {
    EXPECT_NE(hits[0].line().find(GetParam().why), std::string::npos) << all;
  }
}

// GoogleTest needs these names unique and made of letters and digits, so a new case must not reuse
// a name or put spaces in it.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenCheckTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// Which numbers in a text are amounts written the wrong way.
TEST(ScreenCheckAmounts, FindEveryUngroupedAmountAndNoTimeDateOrId) {
  const struct {
    const char* text;
    // The numbers expected back, in reading order and as written but without a sign: "-1234" gives
    // "1234". Grouping means dots before each three digits, so "1,000" and "1.0000" are both raw.
    // Digits after "#", "ID:", "Phiên" or "Serial" are no amounts, nor are counts such as "1702
    // trận", but "5000 Zup trận này" is one, because the currency follows the number directly.
    std::vector<std::string> raw;
  } rows[] = {
      {"Bạn đã nhận 50000 Zup.", {"50000"}},
      {"5000 Zup và 10000 Xu", {"5000", "10000"}},
      {"25400000 Tiền thắng", {"25400000"}},
      {"-1234", {"1234"}},
      {"+2000", {"2000"}},
      {"1 : 15.0", {"15.0"}},
      {"1,000", {"1,000"}},
      {"1.0000", {"1.0000"}},
      {"Phí:20000 Zup", {"20000"}},
      {"1.234.567", {}},
      {"-1.234 và +500", {}},
      {"Bạn nhận được 30.000 Zup.", {}},
      {"999", {}},
      {"100 K", {}},
      {"1000 K", {}},
      {"1.000 K", {}},
      {"12:30 21/12/2026", {}},
      {"2026-12-21", {}},
      {"#1025", {}},
      {"ID: 123456", {}},
      {"Phiên 45678", {}},
      {"Serial 123456789012", {}},
      {"1702 trận thắng", {}},
      {"QUAY 5000 LƯỢT", {}},
      {"5000 Zup trận này", {"5000"}},
      {"VT12345", {}},
      {"sprite_1234", {}},
  };
  for (const auto& r : rows) EXPECT_EQ(runner::ungroupedAmounts(r.text), r.raw) << r.text;
}

TEST(ScreenCheckAllowances, ReadTheFileAndCoverOnlyTheirPlace) {
  std::vector<runner::Allowance> allow;
  std::string error;
  // Four fields parted by tabs: kind, scene, text to look for, and reason. The comment line and
  // the blank line must add no entry, which the size check after this pins to one.
  ASSERT_TRUE(runner::parseAllowances("# why\n\noverlap\tXocDiaScene\t\"Mở bát!\"\tthe bowl opens over the board\n",
                                      allow, error))
      << error;
  ASSERT_EQ(allow.size(), 1u);
  std::vector<runner::ScreenHit> hits(4);
  // The allowed text is looked for inside the hit's text, so it also covers a pair in which it is
  // one of two. Each of the three hits after this one differs in a single field.
  hits[0] = {HitKind::Overlap, "XocDiaScene", "", "\"Mở bát!\" | \"CHẴN\"", "", false};
  hits[1] = {HitKind::Overlap, "ShowGame", "", "\"Mở bát!\" | \"CHẴN\"", "", false};  // another screen
  hits[2] = {HitKind::Cut, "XocDiaScene", "", "\"Mở bát!\"", "", false};             // another kind
  // The quotes are part of the pattern, so "Mở bát!" in quotes does not match this shorter text
  // that it begins with.
  hits[3] = {HitKind::Overlap, "XocDiaScene", "", "\"Mở\"", "", false};              // another text
  // Hits are marked and stay in the list, so the indexes used below still fit.
  runner::applyAllowances(allow, hits);
  EXPECT_TRUE(hits[0].allowed);
  EXPECT_FALSE(hits[1].allowed);
  EXPECT_FALSE(hits[2].allowed);
  EXPECT_FALSE(hits[3].allowed);

  // A line may name what the text lies under rather than the text.
  std::vector<runner::Allowance> under;
  ASSERT_TRUE(runner::parseAllowances("overlap\tShowGame\t\"background_toast\"\ta notice over the list\n", under, error));
  std::vector<runner::ScreenHit> rows(2);
  // The picture's name is in the detail field and not in the text field, so this passes only if
  // the detail is searched as well.
  rows[0] = {HitKind::Overlap, "ShowGame", "Popup/Label", "\"hoa_mai\"", "67% of it under Sprite \"background_toast\"", false};
  rows[1] = {HitKind::Overlap, "ShowGame", "Popup/Label", "\"hoa_mai\"", "67% of it under Sprite \"avatar0\"", false};
  runner::applyAllowances(under, rows);
  EXPECT_TRUE(rows[0].allowed);
  EXPECT_FALSE(rows[1].allowed);

  // "*" joins parts that must all come, in order: a chip on a gate, not a
  // text on a gate nor a gate on a chip.
  std::vector<runner::Allowance> chips;
  ASSERT_TRUE(runner::parseAllowances("overlap\tXocdiaScene\tits frame MSprite \"chip*lies over*of UIXocDiaGate\tchips land on gates\n",
                                      chips, error));
  std::vector<runner::ScreenHit> gates(3);
  // Traced through the pattern: the frame part ends inside "chip5", "lies over" follows, then "of
  // UIXocDiaGate", so the three parts come in order.
  gates[0] = {HitKind::Overlap, "XocdiaScene", "XocdiaScene/MSprite", "\"5\"",
              "its frame MSprite \"chip5\" lies over 40% of UIXocDiaGate tag 146 \"khung_cuoc_le\"", false};
  gates[1] = {HitKind::Overlap, "XocdiaScene", "XocdiaScene/UIXocDiaGate/Label", "\"0\" | \"2\"",
              "two texts drawn over each other; the other at [2000 146] XocdiaScene/UIXocDiaGate/Label", false};
  // Holds the same three parts, but the frame part stands last and nothing is left after it for
  // "lies over" to match.
  gates[2] = {HitKind::Overlap, "XocdiaScene", "XocdiaScene/UIXocDiaGate/Sprite", "\"CHẴN\"",
              "of UIXocDiaGate tag 146 lies over its frame MSprite \"chip5\"", false};
  runner::applyAllowances(chips, gates);
  EXPECT_TRUE(gates[0].allowed);
  EXPECT_FALSE(gates[1].allowed);
  EXPECT_FALSE(gates[2].allowed);

  // Refused in turn: a line with no reason, a kind that does not exist, and an empty scene. A
  // reason is therefore required for each allowance.
  for (const char* bad : {"overlap\tX\ttext\n", "blur\tX\ttext\twhy\n", "overlap\t\ttext\twhy\n"}) {
    std::vector<runner::Allowance> none;
    EXPECT_FALSE(runner::parseAllowances(bad, none, error)) << bad;
  }
}

TEST(ScreenCheckPolicy, FailsByDefaultAndReportsOnlyTheKindsNamed) {
  const runner::ScreenHit overlap{HitKind::Overlap, "S", "", "", "", false};
  const runner::ScreenHit cut{HitKind::Cut, "S", "", "", "", false};
  runner::ScreenHit allowed = overlap;
  // Differs from the overlap above in this flag alone, so a different verdict can come from
  // nothing else.
  allowed.allowed = true;

  // A null setting stands for none given and must be the strict choice: hits fail unless an
  // allowance covers them.
  const runner::CheckPolicy byDefault = runner::parsePolicy(nullptr);
  EXPECT_FALSE(byDefault.off);
  EXPECT_TRUE(byDefault.fails(overlap));
  EXPECT_TRUE(byDefault.fails(cut));
  EXPECT_FALSE(byDefault.fails(allowed));
  EXPECT_TRUE(runner::parsePolicy("fail").fails(cut));

  // The kinds after the colon are merely reported. Overlap is named and passes, while cut is not
  // named and still fails.
  const runner::CheckPolicy some = runner::parsePolicy("report:overlap,amount");
  EXPECT_TRUE(some.error.empty()) << some.error;
  EXPECT_FALSE(some.fails(overlap));
  EXPECT_TRUE(some.fails(cut));
  // With no kinds listed, "report" applies to cut as well.
  EXPECT_FALSE(runner::parsePolicy("report").fails(cut));
  EXPECT_TRUE(runner::parsePolicy("off").off);
  // An unknown kind or an unknown word leaves a message in error, so a mistyped setting can be
  // told from a valid one.
  EXPECT_FALSE(runner::parsePolicy("report:blur").error.empty());
  EXPECT_FALSE(runner::parsePolicy("loud").error.empty());
}

TEST(ScreenCheckCaptions, TellFileNamesAndEnglishFromTheScreensWords) {
  const struct {
    const char* caption;
    // May be empty: "particles" is foreign on its wording alone, with no file name to compare it
    // with.
    const char* picture;
    // True when the caption does not belong on the screen. The rows "chat" and "Chat" share one
    // picture, so the capital letter alone decides between them.
    bool foreign;
  } rows[] = {
      {"bottom_menu", "a1/bottom_menu.txt", true},  // left to the file name
      {"icon", "a1/icon.txt", true},
      {"sprite_gopga.txt", "a1/x.txt", true},
      {"particles", "", true},
      {"chat", "a1/icon_chat.txt", true},
      {"Chat", "a1/icon_chat.txt", false},
      {"Ảnh", "a1/icon_photo.txt", false},
      {"≡", "a1/menu.txt", false},
      {"+", "a1/plus.txt", false},
      {" ", "a1/effect.txt", false},
      {"K", "a1/k.txt", false},
  };
  for (const auto& r : rows) EXPECT_EQ(runner::foreignCaption(r.caption, r.picture), r.foreign) << r.caption;
}

}  // namespace
