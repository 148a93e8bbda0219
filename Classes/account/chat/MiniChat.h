// The chat panel beside the Tai Xiu board: it stays open while the user
// types lines and picks emoticons from its own grid, always in zone 17.
#pragma once

#include <string>
#include <vector>

#include "ChatPanel.h"
#include "ChatRows.h"
#include "OnEvenListener.h"
#include "engine/EditBox.h"
#include "engine/Node.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/Widgets.h"

// One object plays four parts: a node in the scene, the delegate of its own input box, a listener
// for emoticon or text picks, and the ChatPanel its host talks to. Create it through create or
// createPopup; the constructor is protected because a panel is unusable until init has run.
class MiniChat : public engine::Node,
                 public engine::ui::EditBoxDelegate,
                 public OnEvenListener<int>,
                 public ChatPanel {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;
  static constexpr int kZone = 17;
  static constexpr int kEditTag = 186;
  // Close and smile share one callback that tells them apart by tag, so the two values must
  // differ.
  static constexpr int kCloseTag = 198;
  static constexpr int kSmileTag = 200;
  // Ends in a slash because picture names are appended to it directly.
  static constexpr const char* kFolder = "9aeed3fec956683e45cc7dbe93b18662/f6fff99afcf99b73ef48eef5b66ce8f6/";

  static MiniChat* create();
  static MiniChat* createPopup(int scope, std::vector<ItemChat> history);
  ~MiniChat() override;
  void onExit() override;
  bool init() override;
  // Sends only when the flag is true; otherwise the call has no effect.
  void onEventClickTextEmoticonChat(int id, std::string text, bool send) override;
  void editBoxEditingDidBegin(engine::ui::EditBox*) override {}
  void editBoxEditingDidEnd(engine::ui::EditBox* box) override;
  void editBoxTextChanged(engine::ui::EditBox*, const std::string&) override {}
  void editBoxReturn(engine::ui::EditBox*) override {}

  void addSmile();
  // Applies to the lines sent from now on; rows already shown don't change.
  void setScope(int s) { scope = s; }
  int getScope() const { return scope; }
  // Only starts the per-frame update, which has nothing to do.
  void appear() override;
  // Takes the panel out of its parent with cleanup. Don't use the pointer afterwards unless
  // something else retains it.
  void disappear();
  void update(float) override {}
  void menuPopupCallBack(engine::Ref* sender, TouchEventType type);
  void smilePopupCallBack(engine::Ref* sender, TouchEventType type);
  void pageViewEvent(engine::Ref*, engine::ui::PageView::EventType) {}

  // ChatPanel: the position and size are the background's.
  engine::Node* chatNode() override { return this; }
  using engine::Node::setPosition;
  // The using declaration above keeps the node's other setPosition overloads visible, which this
  // override would hide.
  void setPosition(const engine::Vec2& position) override;
  float getWidth() const override;
  float getHeight() const override;
  void showHistoryChat(ItemChat line, int index) override;
  void showLstHistoryChat(std::vector<ItemChat> lines) override;

  bool isSmileShown() const { return smileShown; }
  engine::Node* getSmilePanel() const { return smilePanel; }
  engine::ui::ScrollView* getHistoryView() const { return scrollView; }
  const char* kind() const override { return "MiniChat"; }

 protected:
  MiniChat();

 private:
  void send(int emoticonId, const std::string& text);

  int scope = 2;
  // Plain pointers to nodes that init and addSmile put under this one; nothing here deletes them.
  // They are null until then, hence the checks in the accessors.
  engine::Sprite* background = nullptr;
  engine::Sprite* historyArea = nullptr;
  engine::ui::ScrollView* scrollView = nullptr;
  engine::ui::EditBox* editBox = nullptr;
  engine::Sprite* smilePanel = nullptr;
  engine::ui::PageView* pageView = nullptr;
  // Has to match the visibility of smilePanel, as the smile button flips this flag and then
  // applies it.
  bool smileShown = false;
  // Starts without a view, and init supplies it. With a history 300 high these ratios give a
  // margin of 12 and a text size of 20; emoticons are drawn at half size.
  chat::ChatRows rows{nullptr, chat::RowStyle{1.f / 25, 1.f / 15, std::string(), true, 0.5f}};
};
