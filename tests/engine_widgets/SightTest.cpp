// Whether a person sees a label: on top, inside the visible area, under
// shown and opaque ancestors; the reason when not.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "harness/Harness.h"
#include "harness/WidgetHarness.h"

namespace {

using engine::Color4B;
using engine::Sight;
using engine::Vec2;

// The last four arguments bound a see-through hole in the picture, and the default zeros leave it
// without one. The name is set because the reasons given for a covered label quote it.
engine::Sprite* picture(int w, int h, int x0 = 0, int y0 = 0, int x1 = 0, int y1 = 0) {
  engine::Sprite* sprite = harness::decodedPicture(w, h, x0, y0, x1, y1);
  sprite->setName("window");
  return sprite;
}

// The scene every case starts from: a background picture and, in front of
// it on the main layer, the label "+500" at (640, 360), 80 x 40 points.
struct Stage {
  engine::Scene* scene = nullptr;
  engine::Node* layer = nullptr;
  engine::Label* label = nullptr;
};

Stage makeStage() {
  Stage s;
  s.scene = engine::Scene::create();
  engine::Sprite* background = picture(64, 36);
  // 64 x 36 scaled by 20 is 1280 x 720, so the background fills the visible area behind the label.
  // Every case thus also shows that a picture drawn earlier does not cover it.
  background->setScale(20);
  background->setPosition(640, 360);
  s.scene->addChild(background, -1);
  s.layer = engine::Node::create();
  // The tag 2000 identifies this layer in the expected reasons for hidden, faded and collapsed
  // labels.
  s.scene->addChild(s.layer, 0, 2000);
  s.label = engine::Label::createWithTTF("+500", "fonts/f.txt", 40);
  s.label->setPosition(640, 360);
  // The z of 5 leaves room on both sides: the cases add their windows at 4, 5 or 6 to be drawn
  // before or after the label.
  s.layer->addChild(s.label, 5);
  return s;
}

struct SightCase {
  const char* name;
  // Runs on a fresh stage before the scene starts. It returns nothing, which the ASSERT inside one
  // of the cases requires.
  std::function<void(Stage&)> arrange;
  Sight::Verdict verdict;
  const char* why;  // a part of the reason given
};

const SightCase kCases[] = {
    {"OnTopInsideTheView", [](Stage&) {}, Sight::Verdict::Seen, ""},
    {"UnderAnOpaquePictureDrawnLater",
     [](Stage& s) {
       // The window spans (540,310)-(740,410) and the label (600,340)-(680,380), so the label is
       // covered whole.
       engine::Sprite* window = picture(200, 100);
       window->setPosition(640, 360);
       s.layer->addChild(window, 6, 801);
     },
     Sight::Verdict::Covered, "100% of it is under Sprite tag 801 \"window\""},
    // Same z, added later: drawn after it.
    {"UnderALaterSiblingOfTheSameZ",
     [](Stage& s) {
       engine::Sprite* window = picture(200, 100);
       window->setPosition(640, 360);
       s.layer->addChild(window, 5);
     },
     Sight::Verdict::Covered, "under Sprite \"window\""},
    // A parent with a higher z draws its whole subtree later.
    {"UnderAPictureInALaterBranch",
     [](Stage& s) {
       auto* overlay = engine::Node::create();
       s.scene->addChild(overlay, 1);
       engine::Sprite* window = picture(200, 100);
       window->setPosition(640, 360);
       // The -50 orders the window only among the children of overlay. It does not move it behind
       // the label, which belongs to another branch.
       overlay->addChild(window, -50);
     },
     Sight::Verdict::Covered, "under Sprite"},
    {"UnderADimLayer",
     [](Stage& s) { s.layer->addChild(engine::LayerColor::create(Color4B(0, 0, 0, 200)), 53); },
     Sight::Verdict::Covered, "under LayerColor"},
    {"ThroughTheHoleOfALaterWindow",
     [](Stage& s) {
       // With the window's corner at (540,310), the hole spans (580,330)-(700,390). The label's
       // box fits inside it, so what matters is the pixels over the label and not the window's
       // outline.
       engine::Sprite* window = picture(200, 100, 40, 20, 160, 80);
       window->setPosition(640, 360);
       s.layer->addChild(window, 6);
     },
     Sight::Verdict::Seen, ""},
    {"OverAPictureDrawnBefore",
     [](Stage& s) {
       engine::Sprite* window = picture(200, 100);
       window->setPosition(640, 360);
       s.layer->addChild(window, 4);
     },
     Sight::Verdict::Seen, ""},
    // A picture the package lacks is drawn as a faint box.
    {"UnderAMissingPicture",
     [](Stage& s) {
       // Only the size is registered and no file is written, so the sprite is a placeholder
       // although it has the same box as a covering window.
       harness::registerPictureSize("missing_window.png", 200, 100);
       engine::Sprite* window = engine::Sprite::create("missing_window.png");
       ASSERT_NE(window, nullptr);
       window->setPosition(640, 360);
       s.layer->addChild(window, 6);
     },
     Sight::Verdict::Seen, ""},
    // A neighbour's edge over the first few points of the text still reads.
    {"WithANeighbourOverItsEdge",
     [](Stage& s) {
       // It hides 10 of the label's 80 points, 12.5% of its width, which is too little to count as
       // covered.
       engine::Sprite* window = picture(100, 100);
       window->setPosition(560, 360);  // up to x 610, the text starts at 600
       s.layer->addChild(window, 6);
     },
     Sight::Verdict::Seen, ""},
    {"UnderAFadedPicture",
     [](Stage& s) {
       engine::Sprite* window = picture(200, 100);
       window->setPosition(640, 360);
       // 60 of 255 is about 24% opaque and lets the label through, while the dim layer above, with
       // alpha 200 or about 78%, counts as covering.
       window->setOpacity(60);
       s.layer->addChild(window, 6);
     },
     Sight::Verdict::Seen, ""},
    {"OutsideTheVisibleArea", [](Stage& s) { s.label->setPosition(1500, 360); }, Sight::Verdict::OutsideView,
     "outside the visible area: its box (1460,340)-(1540,380) lies wholly beyond (0,0)-(1280,720)"},
    {"PartlyBelowTheBottomEdge", [](Stage& s) { s.label->setPosition(640, 5); }, Sight::Verdict::OutsideView,
     "lies partly beyond"},
    {"UnderAHiddenAncestor", [](Stage& s) { s.layer->setVisible(false); }, Sight::Verdict::Hidden,
     "Node tag 2000 above it is hidden"},
    {"HiddenItself", [](Stage& s) { s.label->setVisible(false); }, Sight::Verdict::Hidden, "hidden itself"},
    {"UnderAFadingAncestorThatCascades",
     [](Stage& s) {
       // Both calls are needed. Without the cascade the layer's opacity does not reach the label,
       // as the next case shows with an opacity of 0.
       s.layer->setCascadeOpacityEnabled(true);
       s.layer->setOpacity(40);
     },
     Sight::Verdict::Faded, "Node tag 2000's opacity is 40"},
    // Opacity reaches the children only where a node asks for it.
    {"UnderAFadedAncestorThatDoesNotCascade", [](Stage& s) { s.layer->setOpacity(0); }, Sight::Verdict::Seen, ""},
    {"WithATransparentTextColour", [](Stage& s) { s.label->setTextColor(Color4B(255, 255, 255, 20)); },
     Sight::Verdict::Faded, "text colour"},
    {"ScaledToNothing", [](Stage& s) { s.layer->setScale(0); }, Sight::Verdict::Collapsed,
     "Node tag 2000 is scaled to nothing"},
    {"CutOffByAClippingParent",
     [](Stage& s) {
       auto* clip = engine::ui::Layout::create();
       clip->setClippingEnabled(true);
       clip->setContentSize(engine::Size(100, 100));
       clip->setPosition(Vec2(0, 0));
       s.layer->addChild(clip, 0, 77);
       // The layer may hold the only reference, so removing the label could free it. The extra
       // reference keeps it alive until clip holds it, and is then given back.
       s.label->retain();
       s.label->removeFromParent();
       clip->addChild(s.label);
       s.label->release();
       // The position is now relative to clip. The label is 80 wide, so it spans x 50 to 130 and
       // its last 30 points fall outside the clipping box.
       s.label->setPosition(90, 50);  // past the right edge at 100
     },
     Sight::Verdict::Clipped, "cut off by Layout tag 77"},
};

// GoogleTest finds this by argument lookup and prints the case name in failure messages instead of
// the raw bytes of the struct.
void PrintTo(const SightCase& c, std::ostream* out) { *out << c.name; }

class SightTest : public ::testing::TestWithParam<SightCase> {};

TEST_P(SightTest, JudgesTheLabelAsAPersonSeesIt) {
  harness::Harness h;
  Stage stage = makeStage();
  // The stage is arranged before the scene runs, so the judgement is made on the finished tree.
  GetParam().arrange(stage);
  h.run(stage.scene);
  const Sight sight = engine::sightOf(stage.label);
  EXPECT_EQ(sight.verdict, GetParam().verdict) << sight.why;
  EXPECT_NE(sight.why.find(GetParam().why), std::string::npos) << sight.why;
  // Ties the reason to the verdict in both directions: a seen label gives no reason, and any other
  // verdict must give one.
  EXPECT_EQ(sight.seen(), sight.why.empty()) << sight.why;
  // The query by text finds the same label with the same judgement.
  const std::vector<engine::LabelSight> found = engine::labelSights("+500");
  // Labels that are not seen are found as well. The query does not filter by verdict, it only
  // reports it.
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].label, stage.label);
  EXPECT_EQ(found[0].sight.verdict, sight.verdict);
}

INSTANTIATE_TEST_SUITE_P(Sight, SightTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SightCase>& info) { return std::string(info.param.name); });

TEST(SightQueries, FindWidgetTitlesButNeverWhatAnEditBoxHolds) {
  harness::Harness h;
  auto* scene = engine::Scene::create();
  auto* button = engine::ui::Button::create();
  button->setContentSize(engine::Size(200, 60));
  button->setTitleText("Đăng nhập");
  button->setPosition(Vec2(640, 200));
  scene->addChild(button);
  auto* box = engine::ui::EditBox::create(engine::Size(300, 50), engine::ui::Scale9Sprite::create());
  ASSERT_NE(box, nullptr);
  box->setPosition(Vec2(640, 400));
  // This text must not turn up in any query result, neither when searched for directly nor among
  // the labels the loop below goes through.
  box->setText("secret-hunter2");
  scene->addChild(box);
  h.run(scene);

  const std::vector<engine::LabelSight> titles = engine::labelSights("Đăng nhập");
  // The title is found by its text alone, although the test never touches the label that the
  // button uses for it.
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_TRUE(titles[0].sight.seen()) << titles[0].sight.why;
  EXPECT_TRUE(engine::labelSights("hunter2").empty());
  for (const engine::LabelSight& s : engine::labelSights("")) {
    EXPECT_EQ(s.label->getString().find("hunter2"), std::string::npos);
  }
  // Limited to a subtree that does not hold it.
  EXPECT_TRUE(engine::labelSights("Đăng nhập", box).empty());
}

TEST(SightQueries, ANodeOffTheRunningSceneIsNotSeen) {
  harness::Harness h;
  h.run(engine::Scene::create());
  engine::Label* loose = engine::Label::createWithTTF("+500", "fonts/f.txt", 40);
  // Another scene is running at this point, so the verdict is about this label's missing place in
  // it. A null node gets the same verdict instead of a crash.
  EXPECT_EQ(engine::sightOf(loose).verdict, Sight::Verdict::NotOnScene);
  EXPECT_EQ(engine::sightOf(nullptr).verdict, Sight::Verdict::NotOnScene);
}

}  // namespace
