// The portal's two leader boards, 20 players each: the richest and the
// ones with the most wins. Every tab selection asks the server again.
#pragma once

#include <string>
#include <vector>

#include "RequestBook.h"
#include "UIPopup.h"
#include "UITab.h"
#include "UITableView.h"
#include "user_info.pb.h"

class PopupTopUser : public UIPopup, public UITableView<BINUserInfo>, public UITab::OnTabClick {
 public:
  static constexpr int kRichest = 1;
  static constexpr int kMostWins = 4;
  static constexpr int kPlayers = 20;
  static constexpr float kRowsPerView = 5.1f;

  // init() and initPopup(); null when init fails; the caller shows it.
  static PopupTopUser* createPopup(std::string title, POPUP_TYPE type, int tab);
  ~PopupTopUser() override;
  void update(float dt) override;
  void setContentView() override;
  std::vector<std::string> loadComponentsTab() override;
  void onTabSelected(int tab) override;
  void loadContentCell(TableViewCell* cell, BINUserInfo user, int index, float width, float height) override;
  // A tab list's answer; no tab list reports to this popup.
  void onTabClick(int index) override;

  engine::Node* getItemRow(const BINUserInfo& user, int index, float w, float h);
  void getFilterTopUser();
  // The value column of a player for a list type.
  static std::string valueText(const BINUserInfo& user, int listType);

  int getListType() const { return listType; }
  bool isWaiting() const { return requests.waiting(); }
  const char* kind() const override { return "PopupTopUser"; }

 protected:
  PopupTopUser();

 private:
  std::vector<float> fractions;
  int listType = kRichest;
  replies::RequestOwner requests;
};
