// The session history: one finished Tai Xiu session in detail (number,
// date, dice and result, the totals on each side with the refunds of the
// balancing) and a paged table of every bet placed in it. The arrows step
// to the previous and the next session.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RequestBook.h"
#include "TaiXiuRecords.h"
#include "UIPopup.h"
#include "UITableView.h"

class BINLookUpGameHistoryResponse;
class MButton;

class PopupTXNSessionHis : public UIPopup, public UITableView<UserHistObject> {
 public:
  static constexpr int kZone = 17;
  static constexpr int kPreviousTag = 641;
  static constexpr int kNextTag = 642;
  static constexpr int kOrderingField = 2;
  static constexpr int kColumnCount = 7;

  static PopupTXNSessionHis* createPopup(std::string title, POPUP_TYPE type, int tab);
  ~PopupTXNSessionHis() override;

  void update(float dt) override;
  void setContentView() override;
  std::vector<float> loadPercentColumnTableView() override;
  std::vector<std::string> loadTitleNamesTableView() override;
  std::vector<std::string> loadDataRowContentTableView(UserHistObject row) override;
  void loadContentCell(TableViewCell* cell, UserHistObject row, int idx, float width, float height) override;
  void requestNetworkLoadMore(int index, int pageSize) override;

  // Remembers both and asks for the first page of that session.
  void getLookUpGameHistory(int sessionId, bool isCash);
  void getLookUpGameHistory(int sessionId, int first, int max, bool isCash, int orderingField, bool ascending);
  void menuPopupCallBack(engine::Ref* sender, TouchEventType event);
  void lookupGameHistoryResponse();

  int getSessionId() const { return sessionId; }
  bool isHeaderFilled() const { return headerFilled; }
  bool isRequestPending() const { return historyOwner.waiting(); }
  engine::Label* getSessionLabel() const { return sessionLabel; }
  engine::Label* getDateLabel() const { return dateLabel; }
  engine::Label* getResultLabel() const { return resultLabel; }
  engine::Label* getSumLabel() const { return sumLabel; }
  engine::Label* getTaiTotalLabel() const { return taiTotalLabel; }
  engine::Label* getXiuTotalLabel() const { return xiuTotalLabel; }
  engine::Label* getTaiRefundLabel() const { return taiRefundLabel; }
  engine::Label* getXiuRefundLabel() const { return xiuRefundLabel; }
  const std::vector<engine::Sprite*>& getDiceSprites() const { return diceSprites; }

  const char* kind() const override { return "PopupTXNSessionHis"; }

 protected:
  PopupTXNSessionHis();

 private:
  // Where the header's rows stand: the content box, the arrows' row and
  // where the labels beside the arrows begin.
  struct HeaderLayout {
    float width = 0.f;
    float height = 0.f;
    float textSize = 0.f;
    float arrowH = 0.f;
    float rowY = 0.f;
    float labelsX = 0.f;
  };

  // The steps of setContentView, in its order; the totals box gives the
  // top of the bets table.
  void listenToPress(MButton* button);
  void addSessionArrows(HeaderLayout& header);
  void addSessionLabels(const HeaderLayout& header);
  void addDice(const HeaderLayout& header);
  float addTotalsBox(const HeaderLayout& header);
  void addBetsTable(const HeaderLayout& header, float top);
  void fillHeader(const BINLookUpGameHistoryResponse& reply);
  void askFirstPage(int session);

  std::vector<engine::Sprite*> diceSprites;
  std::vector<float> columnWidths;
  engine::Label* dateTitleLabel = nullptr;
  engine::Label* dateLabel = nullptr;
  engine::Label* sessionLabel = nullptr;
  engine::Label* resultLabel = nullptr;
  engine::Label* sumLabel = nullptr;
  engine::Label* taiTotalLabel = nullptr;
  engine::Label* xiuTotalLabel = nullptr;
  engine::Label* taiRefundLabel = nullptr;
  engine::Label* xiuRefundLabel = nullptr;
  float gap = 0.f;
  int sessionId = 0;
  bool headerFilled = false;
  bool cashFlag = true;
  bool ascending = false;
  int orderingField = kOrderingField;
  // One request at a time: the arrows wait for its end (reply or not).
  replies::RequestOwner historyOwner;
};
