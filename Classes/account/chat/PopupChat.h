// The table's chat popup: it slides in from the left with the table's last
// lines, and sends a typed line, a ready phrase or an emoticon (one
// InstantMessage each, in the popup's scope and the current zone), then
// closes. The lines themselves come back through the table's replies.
#pragma once

#include <string>
#include <vector>

#include "ChatPanel.h"
#include "ChatRows.h"
#include "OnEvenListener.h"
#include "Popup.h"
#include "engine/EditBox.h"
#include "engine/ScrollView.h"
#include "engine/Widgets.h"

class MButton;

namespace chat {
// Pictures of the table popup.
constexpr const char* kPopupFolder = "8914d076b44731de92f404a4f2294aa5/";
// The folder ends in a slash, so the name is a bare file name without a leading one.
std::string popupPicture(const char* name);
}  // namespace chat

// The 16 emoticons, four columns filled right to left (tag 197).
class NodeEmoticonChat : public engine::Node {
 public:
  // Used twice: init puts it on the node, and the owner adds and finds the panel under it.
  static constexpr int kTag = 197;
  static constexpr int kCount = chat::kEmoticonCount;
  explicit NodeEmoticonChat(OnEvenListener<int>* listener);
  static NodeEmoticonChat* create(OnEvenListener<int>* listener);
  bool init() override;

  // Reacts to a finished tap only, reports the id to the listener and then removes the panel; do
  // not use the panel after that.
  void buttonCallBack(engine::Ref* sender, engine::ui::Widget::TouchEventType type, int id);
  // A touch outside the panel would close it; no screen installs this.
  void addEvents(engine::ui::ScrollView* view);
  float getWidth() const { return getContentSize().width; }
  float getHeight() const { return getContentSize().height; }
  const char* kind() const override { return "NodeEmoticonChat"; }

 private:
  // Borrowed, not owned. The popup passes itself and keeps the panel among its own children; null
  // is accepted and means no one is told.
  OnEvenListener<int>* listener_;
};

// The 12 ready phrases "TXT_CHAT1".."TXT_CHAT12" in two columns (tag 196).
class NodeTempChat : public engine::Node {
 public:
  static constexpr int kTag = 196;
  // Fixes the length of the key table; the layout in init also counts on two columns of six rows.
  static constexpr int kCount = 12;
  explicit NodeTempChat(OnEvenListener<int>* listener);
  static NodeTempChat* create(OnEvenListener<int>* listener);
  bool init() override;

  // Sends the button's title, not its tag, so changing a title changes what goes to the server.
  void buttonTextCallBack(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
  float getWidth() const { return getContentSize().width; }
  float getHeight() const { return getContentSize().height; }
  const char* kind() const override { return "NodeTempChat"; }

 private:
  // Borrowed like the emoticon panel's listener, and tested for null before use.
  OnEvenListener<int>* listener_;
};

// Plays several parts at once: delegate of its edit box, listener of both panels, and the
// ChatPanel that others fill with lines. The panels and the edit box therefore hold plain pointers
// back to this object. Build it through create or createPopup, which run init.
class PopupChat : public Popup,
                  public engine::ui::EditBoxDelegate,
                  public OnEvenListener<int>,
                  public ChatPanel {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;
  // The edit box, the tabs and the panels are all children of one background, so these five tags
  // must differ from one another.
  static constexpr int kEditTag = 186;
  static constexpr int kEmoticonTabTag = 194;
  static constexpr int kPhraseTabTag = 195;
  // Taken from the panel class, so the tag a panel sets on itself and the one the popup looks for
  // cannot drift apart.
  static constexpr int kPhrasePanelTag = NodeTempChat::kTag;
  static constexpr int kEmoticonPanelTag = NodeEmoticonChat::kTag;
  static constexpr float kHideSeconds = 0.1f;

  static PopupChat* create();
  // Null when init fails. The scope decides where lines sent from this popup go.
  static PopupChat* createPopup(int scope, std::vector<ItemChat> history);
  ~PopupChat() override;
  void onExit() override;
  bool init() override;
  void disappear() override;
  void appear() override;
  // Called by a panel that still exists and removes itself afterwards. With send false only the
  // tab and the history view are reset, and the popup stays open.
  void onEventClickTextEmoticonChat(int id, std::string text, bool send) override;
  // Only the end of editing matters here; the start, the changes and the return key are ignored.
  void editBoxEditingDidBegin(engine::ui::EditBox*) override {}
  void editBoxEditingDidEnd(engine::ui::EditBox* box) override;
  void editBoxTextChanged(engine::ui::EditBox*, const std::string&) override {}
  void editBoxReturn(engine::ui::EditBox*) override {}

  void setScope(int s) { scope = s; }
  int getScope() const { return scope; }
  void showLstHistoryChat(std::vector<ItemChat> lines) override;
  void showHistoryChat(ItemChat line, int index) override;
  // Also closes and reopens a panel that is already there, unlike a tap on the tab.
  void showDefaultEmoticonChat() override;
  void showDefaultTempChat();
  void menuPopupCallBack(engine::Ref* sender, TouchEventType type);
  void pageViewEvent(engine::Ref*, engine::ui::PageView::EventType) {}
  float getContentWidth() const;
  float getContentHeight() const;
  void setPositionPopup(const engine::Vec2& position);

  // ChatPanel.
  engine::Node* chatNode() override { return this; }
  using engine::Node::setPosition;
  // Without the using line above, this override would hide the other setPosition overloads of
  // Node.
  void setPosition(const engine::Vec2& position) override { engine::Node::setPosition(position); }
  // The width of the background picture, not the content size of the node itself.
  float getWidth() const override { return getContentWidth(); }
  float getHeight() const override { return getContentHeight(); }

  engine::ui::ScrollView* getHistoryView() const { return scrollView; }
  float getSummedHeight() const { return rows.summedHeight(); }
  const char* kind() const override { return "PopupChat"; }

 protected:
  // Protected so that outside code has to go through create and cannot hold a popup whose init was
  // skipped.
  PopupChat();

 private:
  void send(int emoticonId, const std::string& text);
  void openPanel(int tabTag);
  void showHistoryUnlessPanel();
  // Null only if no such button hangs on the background, which a successful init rules out for the
  // two tab tags.
  MButton* tab(int tag) const;
  engine::Node* panel(int tag) const;

  // Stays 1 unless createPopup or setScope changes it; it is read at the moment of sending, so a
  // change applies from the next message on.
  int scope = 1;
  // These pointers are null until init fills them. They refer to nodes made there, and nothing
  // here deletes them.
  engine::Sprite* background = nullptr;
  engine::Sprite* historyArea = nullptr;
  engine::ui::ScrollView* scrollView = nullptr;
  engine::ui::EditBox* editBox = nullptr;
  // Starts without a view because the view is made in init; lines may be added only after setView
  // has run there.
  chat::ChatRows rows{nullptr, chat::RowStyle{}};
};
