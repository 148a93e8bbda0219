// The frame the lobby and the login scene both draw: the background, the
// bottom bar with five shortcut buttons, the list of nine game icons, the
// icon of the 5x3 slot machine with its three jackpot labels, and the
// jackpot request timer. On the login scene it only decorates (no icon
// handlers, the bar's buttons answer with a notice); on the lobby it is live.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "MessageTypes.h"
#include "engine/Types.h"
#include "engine/Widgets.h"

class BINJarResponse;
class JackpotLabel;

namespace engine {
class Node;
namespace ui {
class ScrollView;
}
}  // namespace engine

namespace lobbyframe {

enum class Variant { Lobby, Login };

using TouchCallback = engine::ui::Widget::ccWidgetTouchCallback;

constexpr const char* kBackgroundPicture = "85c6a3e464c3d8a9603d7e2074eda499/showgame_bkg.txt";
constexpr const char* kBottomBarPicture = "85c6a3e464c3d8a9603d7e2074eda499/bottom_menu.txt";
constexpr const char* kMoneyBoxPicture = "85c6a3e464c3d8a9603d7e2074eda499/showgame_bg_money.txt";
constexpr const char* kSlotIconPicture = "85c6a3e464c3d8a9603d7e2074eda499/icon_nongtrai.txt";
// The login scene's stand-in for the lobby's headline strip.
constexpr const char* kInfoStripPicture = "50c999c80dda9d1475c8e52348d86e06/sprite_thongtin.txt";

constexpr int kSlotIconTag = 2099;
constexpr int kSlotZone = 25;
constexpr int kMailTag = 83;
constexpr int kWheelTag = 98;
constexpr int kGiftTag = 85;
constexpr int kEventsTag = 84;
// Tags that differ by variant.
constexpr int kLobbyShopTag = 77;
constexpr int kLoginShopTag = 89;
constexpr int kLobbyRankingTag = 99;
constexpr int kLoginRankingTag = 82;

constexpr std::uint8_t kDisabledIconOpacity = 150;
constexpr float kIconScale = 0.95f;
constexpr float kIconPressedZoom = -0.1f;

// Jackpot request period and the jar request of the frame (every jar).
constexpr float kJarIntervalSeconds = 5.f;
constexpr int kJarTypeId = message_type::kJar;
// Names of the slot machine's jackpot labels, top to bottom (jar types 3, 2, 1).
constexpr std::array<const char*, 3> kJarLabelNames = {"jar_treasure_type3", "jar_treasure_type2",
                                                       "jar_treasure_type1"};
// The name of the label of jar type 1..3; null for other types.
const char* jarLabelName(int jarType);

struct GameIcon {
  const char* picture;
  int tag;
};
// The nine game icons in list order (two rows, filled column by column).
const std::array<GameIcon, 9>& gameIcons();

// The tags of the bottom bar's five buttons, left to right, for a variant
// and the current top-up switches (the events button stands in for the gift
// codes when neither phone-card nor SMS top-up is enabled).
std::array<int, 5> bottomBarTags(Variant variant);

// Where the icon of list index `i` stands inside the list, for icon width
// `w`, gap `g` and list height `h`.
engine::Vec2 gameIconPosition(int i, float w, float g, float h);

// 1. The background, sized to the visible area at the visible origin, on
// `layer` (always the scene layer). The jackpot timer runs on it.
engine::Node* buildBackground(engine::Node* layer);

// 2. The bottom bar on `parent`, centred on the bottom edge. `origin` is
// where the visible area starts in `parent`'s space (the visible origin on
// the scene layer, zero on a content node that covers the visible area).
engine::Node* buildBottomBar(engine::Node* parent, const engine::Vec2& origin, Variant variant,
                             const TouchCallback& onButton);

struct GameList {
  engine::ui::ScrollView* list = nullptr;
  engine::Size iconSize;
  float height = 0;
  float y = 0;  // relative to the visible origin
};

// 3 and 4. The game list between the strip above it (its y and height,
// relative to the visible origin) and the bottom bar, with the icons. Icons
// of zones the server does not enable are drawn faded. `onIcon` may be
// empty (login: icons without a handler).
GameList buildGameList(engine::Node* parent, const engine::Vec2& origin, Variant variant, float stripY,
                       float stripHeight, float bottomBarHeight, const TouchCallback& onIcon);

// 5. The slot icon (tag 2099) left of the list; `onTap` may be empty.
engine::ui::Button* buildSlotIcon(engine::Node* parent, const engine::Vec2& origin, const GameList& list,
                                  const TouchCallback& onTap);

// 6. The three jackpot labels by the slot icon, children of `labelParent`,
// named as kJarLabelNames.
std::array<JackpotLabel*, 3> buildJarLabels(engine::Node* labelParent, engine::ui::Button* slotIcon);

// 7. Sends a jar request now and then every 5 s for as long as `host` lives.
void startJarTimer(engine::Node* host, std::function<void()> sendJarRequest);

// The jackpot reply, after the caller's toast: with a true responseCode,
// `route(zone)` once for each mini-game zone among the records (in the
// order they first appear), and each zone-25 record of jar type 1..3 sets
// its label under `labelParent`. Other records change nothing.
void applyJarReply(const BINJarResponse& reply, engine::Node* labelParent, const std::function<void(int zone)>& route);

// The label of jar type 1..3 under `labelParent`, or null.
JackpotLabel* findJarLabel(engine::Node* labelParent, int jarType);

// The logout prompt of both scenes: nothing while a mini-game overlay is
// open; otherwise a confirm dialog whose OK calls `logout`.
void showLogoutPrompt(std::function<void()> logout);

}  // namespace lobbyframe
