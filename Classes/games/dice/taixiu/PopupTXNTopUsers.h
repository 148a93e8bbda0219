// The top Tai Xiu players by winnings, by date or for the last session,
// with the user's own standing in a row above the list.
#pragma once

#include "RequestBook.h"

#include <cstdint>
#include <string>
#include <vector>

#include "UIPopup.h"
#include "UITableView.h"

// One ranked player. Ids and winnings are 64-bit.
class UserRankTXN {
 public:
  UserRankTXN() = default;
  UserRankTXN(int rank, std::int64_t userId, std::string userName, std::int64_t bonus)
      : rank(rank), userId(userId), userName(std::move(userName)), bonus(bonus) {}

  int getRank() const { return rank; }
  void setRank(int v) { rank = v; }
  int getPreviousRank() const { return previousRank; }
  void setPreviousRank(int v) { previousRank = v; }
  std::int64_t getUserId() const { return userId; }
  void setUserId(std::int64_t v) { userId = v; }
  const std::string& getUserName() const { return userName; }
  void setUserName(std::string v) { userName = std::move(v); }
  std::int64_t getBonus() const { return bonus; }
  void setBonus(std::int64_t v) { bonus = v; }
  std::int64_t getAvatarID() const { return avatarId; }
  void setAvatarID(std::int64_t v) { avatarId = v; }

 private:
  int rank = 0;
  // -1 means no previous place is known, and then no movement arrow is drawn.
  int previousRank = -1;
  std::int64_t userId = 0;
  std::int64_t avatarId = 0;
  std::string userName;
  std::int64_t bonus = 0;
};

class PopupTXNTopUsers : public UIPopup, public UITableView<UserRankTXN> {
 public:
  static constexpr int kZone = 17;
  // Passed as the limit of each tab's lookup; the list itself is as long as the reply makes it.
  static constexpr int kMax = 10;

  static PopupTXNTopUsers* createPopup(std::string title, POPUP_TYPE type, int tab);
  ~PopupTXNTopUsers() override;

  void update(float dt) override;
  void setContentView() override;
  std::vector<std::string> loadComponentsTab() override;
  void onTabSelected(int tab) override;
  void loadContentCell(TableViewCell* cell, UserRankTXN row, int idx, float width, float height) override;

  void getLookUpTopUser(int historyType, int first, int max, bool isCash);
  void lookupTopUser();
  // Returns a node with no parent, which the caller must add. For the user's own record the
  // background picture's height replaces height.
  engine::Node* getItemRow(const UserRankTXN& record, int index, float width, float height);

  const UserRankTXN& getOwnRecord() const { return own; }
  engine::Node* getOwnRow() const { return ownRow; }

  const char* kind() const override { return "PopupTXNTopUsers"; }

 protected:
  PopupTXNTopUsers();

 private:
  // Needs own filled in first; a second call removes the earlier row.
  void placeOwnRow();

  // Null until setContentView() has run. placeOwnRow() swaps the node, so a pointer from
  // getOwnRow() must not be kept across replies.
  engine::Node* ownRow = nullptr;
  // Shared by both tabs: a reply overwrites the fields it can supply and the rest carry over.
  UserRankTXN own;
  // Decides both the currency asked for and the money name printed on the rows, which have to
  // agree.
  bool cashFlag = true;
  std::vector<float> columnWidths;
  replies::RequestOwner historyOwner;  // the 1036 replies this popup asked for
};
