// A zone-wide chat panel on the same pieces as the table popup; no screen
// opens it. It stays open after sending and names the own lines "Tôi".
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

// Listens to its own edit box and to the emoticon panel it opens, so both point back to this node.
// It is a plain Node and not a Popup, and has no sliding or closing of its own.
class PopupChatZone : public engine::Node, public engine::ui::EditBoxDelegate, public OnEvenListener<int> {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;
  // The buttons and the edit box share one background with the emoticon panel, so these tags must
  // also differ from NodeEmoticonChat::kTag.
  static constexpr int kSendTag = 185;
  static constexpr int kEditTag = 186;
  static constexpr int kEmoticonTag = 194;
  // Ends in a slash and is joined with a bare file name; the two emoticon pictures below carry
  // their own folder.
  static constexpr const char* kFolder = "bc433c427fd79602a63b05e5d55c79d5/0c289982fa29941ca8b8b2e1827b57c0/";
  static constexpr const char* kEmoticonButton = "9aeed3fec956683e45cc7dbe93b18662/icon_emotion.txt";
  static constexpr const char* kEmoticonButtonOn = "9aeed3fec956683e45cc7dbe93b18662/icon_emotion_clicked.txt";
  // Written as UTF-8 bytes, so the name does not depend on the encoding the source is read in.
  static constexpr const char* kOwnName = "T\xC3\xB4i";

  explicit PopupChatZone(int scope);
  static PopupChatZone* create(int scope);
  ~PopupChatZone() override;
  bool init() override;
  void update(float) override {}
  // Called while the emoticon panel still exists; send false only resets the button.
  void onEventClickTextEmoticonChat(int id, std::string text, bool send) override;
  void editBoxEditingDidBegin(engine::ui::EditBox*) override {}
  // Leaving the box sends its line, just as the send button does.
  void editBoxEditingDidEnd(engine::ui::EditBox* box) override;
  void editBoxTextChanged(engine::ui::EditBox*, const std::string&) override {}
  void editBoxReturn(engine::ui::EditBox*) override {}

  void setScope(int s) { scope = s; }
  int getScope() const { return scope; }
  void showLstHistoryChat(std::vector<ItemChat> lines);
  void showHistoryChat(ItemChat line, int index);
  void menuPopupCallBack(engine::Ref* sender, TouchEventType type);
  float getContentWidth() const;
  float getContentHeight() const;
  void setPositionPopup(const engine::Vec2& position);

  engine::ui::ScrollView* getHistoryView() const { return scrollView; }
  const char* kind() const override { return "PopupChatZone"; }

 private:
  void sendTyped();
  void closeEmoticons();

  // Has no default: the constructor sets it, and it is read again for each message.
  int scope;
  engine::Sprite* background = nullptr;
  engine::ui::ScrollView* scrollView = nullptr;
  engine::ui::EditBox* editBox = nullptr;
  engine::Sprite* field = nullptr;
  // Gets its view in init. The style passes kOwnName, which is why that constant has to be a
  // lasting string.
  chat::ChatRows rows{nullptr, chat::RowStyle{1.f / 20, 1.f / 18, kOwnName, false, 1.f}};
};
