// The table's invitation popup: the users the server suggests, each with a
// tick box; select-all, and invite sends the ticked ids (64-bit, in the
// order they were ticked) for the table's room.
#pragma once

#include <cstdint>
#include <vector>

#include "UIPopup.h"
#include "UITableView.h"
#include "engine/Node.h"
#include "user_info.pb.h"

class MButton;
class PopupInviteToPlay;

// One row of the invitation list.
class ItemInviteToPlay : public engine::Node {
 public:
  static constexpr int kBoxTag = 320;
  static constexpr int kTickTag = 111;
  static constexpr const char* kTickPicture = "b112adfe4037cb3206c051c42621f912/sprite_tich.txt";

  static ItemInviteToPlay* create(engine::Size size, BINUserInfo user, bool vipRoom, bool ticked,
                                  PopupInviteToPlay* context);
  ~ItemInviteToPlay() override;
  void onExit() override { engine::Node::onExit(); }
  bool init() override { return engine::Node::init(); }

  void setRadioChecked();
  void setUserInviteId(std::int64_t id) { userInviteId = id; }
  std::int64_t getUserInviteId() const { return userInviteId; }
  void setContext(PopupInviteToPlay* c) { context = c; }
  bool isTicked() const;
  // The avatar picture shown.
  const std::string& getAvatarPicture() const { return avatarPicture; }

  const char* kind() const override { return "ItemInviteToPlay"; }

 protected:
  ItemInviteToPlay();

 private:
  bool build(engine::Size size, const BINUserInfo& user, bool vipRoom, bool ticked);

  std::int64_t userInviteId = 0;
  PopupInviteToPlay* context = nullptr;  // not owned
  engine::Node* box = nullptr;
  std::string avatarPicture;
};

class PopupInviteToPlay : public UIPopup, public UITableView<BINUserInfo> {
 public:
  static constexpr int kSelectAllTag = 318;
  static constexpr int kInviteTag = 319;
  static constexpr int kLookupMax = 20;

  static PopupInviteToPlay* createPopup(std::string title, POPUP_TYPE type, int tab);
  // As a table opens it: for the room `roomIndex`, its users asked for;
  // not yet shown.
  static PopupInviteToPlay* createForRoom(std::string title, int type, int tab, bool vipRoom, int roomIndex);
  ~PopupInviteToPlay() override;

  void update(float dt) override;
  void setContentView() override;
  void loadContentCell(TableViewCell* cell, BINUserInfo row, int idx, float width, float height) override;

  void setVipRoom(bool vip) { vipRoom = vip; }
  void getLookupUserToInviteFromServer(int roomIndex);
  void addItemSelected(std::int64_t userId);
  void removeItemSelected(std::int64_t userId);
  void menuPopupCallBack(engine::Ref* sender, TouchEventType type);
  void lookupUserToInviteResponse();
  void inviteToRoomResponse();

  const std::vector<std::int64_t>& getSelectedUserIds() const { return selectedUserIds; }
  bool isAllSelected() const { return allSelected; }
  int getRoomIndex() const { return roomIndex; }

  const char* kind() const override { return "PopupInviteToPlay"; }

 protected:
  PopupInviteToPlay();

 private:
  std::vector<std::int64_t> selectedUserIds;
  bool vipRoom = true;
  bool allSelected = false;
  int roomIndex = -1;
  MButton* selectAllButton = nullptr;
};
