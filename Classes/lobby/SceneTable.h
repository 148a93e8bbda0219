// The room list of one game zone (game state 5): three filter tabs over a
// grid of the zone's tables, quick play, table creation, the top bar's
// shortcut popups, and the way into a table. When the server seats the
// user (enter-room, quick-play or create-room reply) it builds the zone's
// table scene through the table registry and replaces itself with it. It
// is also the only screen that receives invitations to other tables.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppRegistry.h"
#include "BaseScene.h"
#include "OnEvenListener.h"
#include "SceneTableHooks.h"
#include "engine/ScrollView.h"
#include "engine/TableView.h"
#include "engine/Widgets.h"
#include "filter_room.pb.h"
#include "player.pb.h"

class BINCreateRoomResponse;
class BINEnterRoomResponse;
class MButton;
class MNotify;

namespace engine {
class Event;
class Label;
class Sprite;
class Touch;
}  // namespace engine

// Pure rules of the room list, kept apart so they can be checked alone.
namespace roomlist {

constexpr int kTablesPerPage = 8;
constexpr int kTablesPerRow = 4;
constexpr const char* kTableFolder = "39eef14a8b53593e33094fb7caaf2ca2/";

// Scrolled pages for n tables: 1 up to 8, then whole or half pages.
float gridPages(int tableCount);

// Lower-left corner of table i's button in the grid's content.
engine::Vec2 tableButtonPosition(int index, float buttonWidth, float buttonHeight,
                                 float viewWidth, float innerHeight);

enum class Occupancy { Empty, Full, Partial };
// Empty comes first: a table nobody entered is empty even with no seats.
Occupancy occupancyOf(const BINRoomPlay& room);
std::string tablePicture(Occupancy occupancy);
std::string playerIconPicture(Occupancy occupancy);

// Whether the balance in the room's currency lets the user in.
bool isEnoughEnterMoney(const BINRoomPlay& room, std::int64_t cash, std::int64_t gold);
// Whether a refused entry offers the top-up popup.
bool offersTopUp(bool cashPurchaseEnabled, const BINRoomPlay& room, std::int64_t cash,
                 std::int64_t gold);

// The table's host from the reply's "currentHostUserId" entries: the last
// well-formed one wins, -1 when there is none.
std::int64_t hostIdOf(const BINEnterRoomResponse& reply);
// The reply's "cardRemainingCount" entry, empty when absent.
std::string cardRemainingCountOf(const BINEnterRoomResponse& reply);

// Everything a zone's table scene is made from. `reply` is not owned.
struct TableEntry {
  bool known = false;  // a zone with a table scene
  TableSceneArgs args;
  std::string cardRemainingCount;
};
TableEntry entryFromEnterRoom(int zone, const BINEnterRoomResponse& reply, bool createRoom,
                              bool displayRoomList, std::vector<BINPlayer> playing,
                              std::vector<BINPlayer> waiting);
TableEntry entryFromCreateRoom(int zone, const BINCreateRoomResponse& reply, bool displayRoomList);

// The rules popup's first tab for a zone.
int helpZoneTab(int zone);
// Language key of the game title shown under the top bar.
const char* gameTitleKey(int zone);

}  // namespace roomlist

// Opens the top-up popup when the message box's OK is pressed.
class EnoughMoneyOnEventListener : public OnEvenListener<int> {
 public:
  void onEventClickMessageBox(int code) override;
  ~EnoughMoneyOnEventListener() override = default;
};

// One row of the list variant of the room list: room number, lock,
// currency, bet, occupancy bar with its status and the player count.
class ItemCell : public engine::Node {
 public:
  static ItemCell* create(const BINRoomPlay& room, const engine::Size& size);
  engine::Label* getNumberLabel() const { return number; }
  engine::Label* getBetLabel() const { return bet; }
  engine::Label* getStatusLabel() const { return status; }
  engine::Label* getPlayersLabel() const { return players; }
  engine::Node* getLock() const { return lock; }
  engine::Node* getCurrencyIcon() const { return currency; }
  engine::Node* getBarFill() const { return barFill; }
  const char* kind() const override { return "ItemCell"; }

 protected:
  ItemCell() = default;

 private:
  engine::Label* number = nullptr;
  engine::Label* bet = nullptr;
  engine::Label* status = nullptr;
  engine::Label* players = nullptr;
  engine::Node* lock = nullptr;
  engine::Node* currency = nullptr;
  engine::Node* barFill = nullptr;
};

class SceneTable : public BaseScene,
                   public engine::extension::TableViewDataSource,
                   public engine::extension::TableViewDelegate,
                   public OnEvenListener<BINRoomPlay> {
 public:
  using TableView = engine::extension::TableView;
  using TableViewCell = engine::extension::TableViewCell;

  static constexpr int kBackTag = 121;
  static constexpr int kQuickPlayTag = 122;
  static constexpr int kCreateTag = 123;
  static constexpr int kAvatarTag = 76;
  static constexpr int kFanPageTag = 79;
  static constexpr int kMoneyPanelTag = 43;
  static constexpr int kTopUpTag = 44;
  static constexpr int kHelpTag = 45;
  static constexpr int kEventTag = 84;
  static constexpr int kMailTag = 128;
  static constexpr int kSettingTag = 131;
  static constexpr int kTabNormalTag = 49;
  static constexpr int kTabRichTag = 50;
  static constexpr int kTabVipTag = 51;
  static constexpr int kRulesPopupTag = 348;
  static constexpr int kBubbleZOrder = 53;
  static constexpr int kNoticeZOrder = 56;
  static constexpr float kSceneFadeSeconds = 0.2f;
  static constexpr int kPasswordPopupTag = 336;
  static constexpr int kCellBackgroundTag = 1;
  static constexpr int kCellItemTag = 2;
  // A horizontal drag longer than this share of the width turns a page.
  static constexpr float kSwipeShare = 0.06f;
  static constexpr const char* kResetTableText = "reset ban thanh cong";

  // The room list scene; the caller replaces the running scene with it.
  static engine::Scene* createScene(bool enableDisplayRoomList, int roomType, bool notEnoughMoney,
                                    std::string message);
  ENGINE_CREATE_FUNC(SceneTable)

  ~SceneTable() override;
  bool init() override;
  void update(float dt) override;

  void setEnableDisplayRoomList(bool v) { enableDisplayRoomList = v; }
  bool getEnableDisplayRoomList() const { return enableDisplayRoomList; }
  void requestRoomType(int roomType);
  void setMessage(bool notEnoughMoney, const std::string& message);
  int getHelpZoneTab() const;
  void configGameMoneyType();

  // Buttons: top bar and bottom row on touch-down, tables on touch-up.
  void menuCallBack(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
  void roomCallBack(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
  void pressTab(int tag);

  // The invitation dialog's answer.
  void onEvent(int code, BINRoomPlay room) override;
  void onEventIconMiniGame(int zone);
  void onEventMoneyMiniGame(bool isCash, long long money) override;
  // The cash or the gold label, as a money update or a mini-game moves it.
  void showBalance(bool isCash, std::int64_t balance);

  // The list variant: the data source and delegate of a table view of the
  // rooms, one row each. The room list shows the grid and makes no table
  // view, so only a caller that makes one reaches these.
  void scrollViewDidScroll(engine::extension::ScrollView*) override {}
  void scrollViewDidZoom(engine::extension::ScrollView*) override {}
  engine::Size cellSizeForTable(TableView* table) override;
  TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) override;
  ssize_t numberOfCellsInTableView(TableView* table) override;
  void tableCellTouched(TableView* table, TableViewCell* cell) override;
  void tableCellHighlight(TableView* table, TableViewCell* cell) override;
  void tableCellUnhighlight(TableView* table, TableViewCell* cell) override;

  // Swipe paging by the layer's single-touch handlers, which the room list
  // does not register.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  void onTouchMoved(engine::Touch* touch, engine::Event* event);
  void onTouchEnded(engine::Touch* touch, engine::Event* event);
  void onTouchCancelled(engine::Touch* touch, engine::Event* event);
  int getPage() const { return page; }

  // Asks for the shown tab again and keeps the grid where it was scrolled.
  void reloadRoom();
  // Whether the next rebuilt grid goes back to the saved scroll position.
  bool isRefreshRoom() const;
  // While the profile popup is open: one unread mail fewer.
  void showNumberNewMail();

  // Reply handlers, in the order update() runs them.
  void userStatusResponse();
  void enterZoneResponse();
  void filterRoomResponse();
  void enterRoomResponse(int typeId);
  void createRoomResponse();
  void jarResponse();
  void inviteToRoomResponseHandler();
  void replyToInviteResponse();
  void exitZoneResponse();
  void updateMoneyResponse();
  void resetTableResponse();
  void instantMessageResponse();

  // For tests and the screens around it.
  const std::vector<BINRoomPlay>& getRooms() const { return rooms; }
  const BINRoomPlay& getSelectedRoom() const { return selectedRoom; }
  int getRoomGroup() const { return roomGroupTab; }
  engine::ui::ScrollView* getRoomGrid() const { return roomGrid; }
  engine::Size getGridViewSize() const { return gridViewSize; }
  engine::Size getGridInnerSize() const { return gridInnerSize; }
  MButton* getTabButton(int tag) const;
  engine::Label* getCashLabel() const { return cashLabel; }
  engine::Label* getGoldLabel() const { return goldLabel; }
  engine::Sprite* getMailBadge() const { return mailBadge; }
  engine::Label* getMailBadgeLabel() const { return mailBadgeLabel; }
  bool isOwner() const { return owner; }

  const char* kind() const override { return "SceneTable"; }

 protected:
  SceneTable();

 private:
  struct NameColumn {
    float x;
    float fontSize;
  };
  void buildTopBar();
  void listenToMenu(MButton* button);
  NameColumn addBackAndAvatar();
  void addNameAndMoney(NameColumn column);
  void addTopBarButtons();
  void addMailBadge(MButton* mail);
  void buildBottom();
  float addPlayButtons();
  float addTabStrip(float stripY);
  void addRoomGrid(float height, float bottom);
  void addAttentionMark();
  void sendFilter(int group);
  void rebuildGrid();
  void showRoomMoneyPrompt(const std::string& message);
  void requestEnter(const BINRoomPlay& room);
  void setMailBadge();
  void showNoTable();
  void openTable(const roomlist::TableEntry& entry);
  void handleCommon(int typeId);

  std::vector<BINRoomPlay> rooms;
  BINRoomPlay selectedRoom;
  // The room of the last entry request (table tap or accepted invitation);
  // empty for quick play. A refusal decides the top-up prompt from it.
  std::optional<BINRoomPlay> requestedRoom;
  bool enableDisplayRoomList = false;
  int roomType = 0;
  int orderByField = -1;
  bool ascending = false;
  int roomGroup = 1;
  // The tab shown; kept here, apart from the room owner in Common.
  int roomGroupTab = 1;
  int unreadMailCount = 0;
  bool owner = false;
  engine::Label* cashLabel = nullptr;
  engine::Label* goldLabel = nullptr;  // in the money panel
  MButton* tabButtons[3] = {nullptr, nullptr, nullptr};
  engine::Sprite* mailBadge = nullptr;
  engine::Label* mailBadgeLabel = nullptr;
  MNotify* notice = nullptr;
  engine::ui::ScrollView* roomGrid = nullptr;
  engine::Size gridViewSize;
  engine::Size gridInnerSize;
  engine::Node* topBar = nullptr;
  engine::Node* avatarButton = nullptr;
  engine::Vec2 touchStart;
  int page = 0;
  // Cleared on destruction, so the bubble's pick callback never reaches a
  // room list that is gone.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
