// A chat line shows in a bubble at its sender's seat, and the bubble stays
// inside the visible area whichever seat speaks.
#include "AllTablesFixture.h"

#include "Common.h"
#include "MChat.h"
#include "TableRules.h"
#include "engine/Director.h"
#include "engine/View.h"
#include "instant_message.pb.h"

namespace alltables {
namespace {

class AllTablesChat : public AllTablesTest {
 protected:
  void SetUp() override {
    // A visible area of 1280 x 640 from (0, 40).
    engine::View* view = engine::View::create("tables");
    view->setFrameSize(2560, 1280);
    view->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::NO_BORDER);
    engine::Director::getInstance()->setOpenGLView(view);
    AllTablesTest::SetUp();
  }

  // `zone` -1: the line names no zone.
  void chat(std::int64_t sender, const std::string& text, int zone) {
    auto* r = new BINInstantMessageResponse();
    r->set_responsecode(true);
    r->set_scope(PlayScene::kChatScope);
    r->set_roomindex(1);
    if (zone >= 0) r->set_zoneid(zone);
    r->set_senderuserid(sender);
    r->set_senderusername("u" + std::to_string(sender));
    r->set_instantmessage(text);
    reply(r, 1215);
  }

  // The bubble's box on screen; empty when no bubble shows.
  std::vector<engine::Rect> bubbles() const {
    std::vector<engine::Rect> out;
    for (MChat* bubble : h.findAll<MChat>()) {
      engine::Node* box = bubble->getBackground();
      if (!box) continue;
      const engine::Size s = box->getContentSize();
      const engine::Vec2 lo = box->convertToWorldSpace(engine::Vec2(0, 0));
      const engine::Vec2 hi = box->convertToWorldSpace(engine::Vec2(s.width, s.height));
      out.emplace_back(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
    }
    return out;
  }
};

const std::string kLongLine = "Chào cả bàn, ván này ai thắng thì khao nước nhé, ay bàn này đỏ lắm :)";

TEST_F(AllTablesChat, EverySeatsBubbleStaysOnScreen) {
  for (const Table& t : tables()) {
    const int others = table::capacityOfZone(t.zone) - 1;
    for (int index = 1; index <= others; ++index) {
      SCOPED_TRACE(std::string(t.name) + ", table index " + std::to_string(index));
      ASSERT_NE(open(t.zone, others), nullptr);
      if (!table->findAvatarOfPlayer(otherId(index))) continue;  // a seat this table does not draw
      chat(otherId(index), kLongLine, t.zone);
      const engine::Vec2 o = engine::Director::getInstance()->getVisibleOrigin();
      const engine::Size v = engine::Director::getInstance()->getVisibleSize();
      // Through the shake and after it.
      for (int frame = 0; frame < 30; ++frame) {
        const auto shown = bubbles();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_GE(shown[0].getMinX(), o.x) << frame;
        EXPECT_LE(shown[0].getMaxX(), o.x + v.width) << frame;
        EXPECT_GE(shown[0].getMinY(), o.y) << frame;
        EXPECT_LE(shown[0].getMaxY(), o.y + v.height) << frame;
        h.frames(1);
      }
    }
  }
}

// The zone field is optional here too: a line naming none is the table's.
TEST_F(AllTablesChat, ALineNamingNoZoneShowsAtTheSeat) {
  const struct {
    const char* what;
    int zone;  // -1: none; 0: the table's
    bool shown;
  } rows[] = {{"the table's zone", 0, true}, {"no zone", -1, true}, {"another game's zone", 99, false}};
  for (const Table& t : tables()) {
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(t.name) + ", " + row.what);
      ASSERT_NE(open(t.zone, 1), nullptr);
      chat(kLeft, "xin chào", row.zone == 0 ? t.zone : row.zone);
      EXPECT_EQ(bubbles().size(), row.shown ? 1u : 0u);
    }
  }
}

}  // namespace
}  // namespace alltables
