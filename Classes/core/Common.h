// Process-wide client state: the session, the signed-in user, the zone and
// room the user is in, the screen, the server's switches and texts, the open
// mini-games; and the shared formatting, settings and resource helpers.
//
// Main thread, except: the idle flag and the reconnection attempt counter
// (atomics, read by the network threads), and the session id (under its own
// lock, read by the request senders on their threads).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "JSONObject.h"
#include "LanguageManager.h"
#include "ReplyPool.h"
#include "Settings.h"
#include "TextFormat.h"
#include "engine/Types.h"
#include "enter_zone.pb.h"
#include "notification.pb.h"

namespace engine {
class Texture2D;
class Node;
class ParticleSystemQuad;
}  // namespace engine
namespace google {
namespace protobuf {
class Message;
}
}  // namespace google

enum GAME_STATE {
  NONE_STATE = 0,
  INTRO = 1,
  LOGIN = 2,
  REGISTER = 3,
  SHOW_GAME = 4,
  SCENE_TABLE = 5,
  PLAY_SCENE = 6,
};

class Common {
 public:
  static constexpr const char* KEY_SESSION_ID = "key_session_id";
  static constexpr const char* KEY_USER_ID = "key_user_id";
  // Kinds of profile edit sent with the update-user-info request.
  static constexpr int UPDATE_DISPLAY_NAME = 1;
  static constexpr int UPDATE_EMAIL = 2;
  static constexpr int UPDATE_PHONE = 3;
  static constexpr int UPDATE_IDENTIFY = 4;
  static constexpr int UPDATE_AVATAR = 5;
  static constexpr int UPDATE_PASSWORD = 6;
  // The session id meaning "none held".
  static constexpr const char* kNoSession = "-1";
  static constexpr int kFirstAvatarId = 100000;
  static constexpr int kLastAvatarId = 100021;

  // Chip denominations, smallest first.
  static const std::vector<int> moneyType;

  static Common* getInstance();

  // Start-up (the application delegate calls it once, on the main thread):
  // the credential store file, the move of old secrets out of the settings
  // file, the engine's ".txt" decryption hook and the network's loading
  // overlay hooks.
  static void installServices();

  // --- session and screen ---
  std::string getReferenceCode();
  GAME_STATE getGameState() const { return gameState; }
  void setGameState(GAME_STATE state) { gameState = state; }
  // "-1" means none held: the stored id is then read back (empty when none)
  // and kept. Any thread.
  std::string getSessionId();
  void setSessionId(const std::string& sessionId);
  // The own user id, read from the stored setting on every call (a 64-bit
  // value; an old 32-bit value reads as it was stored). 0 when absent.
  std::int64_t getUserId() const;
  void setUserId(std::int64_t userId);

  // --- user ---
  std::string getUserName() const { return userName; }
  void setUserName(const std::string& v) { userName = v; }
  // The account name while no display name is set.
  std::string getDisplayName() const { return displayName.empty() ? userName : displayName; }
  void setDisplayName(const std::string& v) { displayName = v; }
  std::string getNewPhone() const { return newPhone; }
  void setNewPhone(const std::string& v) { newPhone = v; }
  std::string getPhoneNumber() const { return phoneNumber; }
  void setPhoneNunber(const std::string& v) { phoneNumber = v; }
  int getAvatarId() const;
  void setAvatarId(int v) { avatarId = v; }
  int getLevel() const { return level; }
  void setLevel(int v) { level = v; }
  std::int64_t getExp() const { return exp; }
  void setExp(std::int64_t v) { exp = v; }
  std::int64_t getMaxExp() const { return maxExp; }
  void setMaxExp(std::int64_t v) { maxExp = v; }
  int getLoginType() const { return loginType; }
  void setLoginType(int v) { loginType = v; }
  // --- the balance: one per currency for the whole client ---
  // Every figure the server sends (a table's, an overlay's, the lobby's)
  // comes here in the order it came and every screen shows what is here;
  // no screen adds or subtracts on its own.
  std::int64_t getCash() const { return cash; }
  std::int64_t getGold() const { return gold; }
  // A server figure, shown now; any figure held from before is outdated.
  void setCash(std::int64_t v) { showMoney(true, v); }
  void setGold(std::int64_t v) { showMoney(false, v); }
  void setMoney(bool isCash, std::int64_t v) { showMoney(isCash, v); }
  std::int64_t getMoney(bool isCash) const { return isCash ? cash : gold; }
  // A server figure that shows later, when `holder` lets it go (a win kept
  // for the end of a roll): until then the figure before it shows. A newer
  // figure of the currency outdates it; a later hold of the same holder
  // and currency replaces it.
  void holdMoney(const void* holder, bool isCash, std::int64_t v);
  // Shows the figures `holder` kept that are still the newest of their
  // currency and forgets the rest. True when a balance changed.
  bool releaseMoney(const void* holder);
  bool holdsMoney(const void* holder) const;
  // Counts the changes of what a currency shows: a screen that shows the
  // balance redraws it when the count moves.
  std::uint64_t getMoneyRevision(bool isCash) const { return isCash ? cashRevision : goldRevision; }
  bool isAutoRead() const { return autoReady; }
  void setAutoReady(bool v) { autoReady = v; }
  bool isAutoDenyInvitation() const { return autoDenyInvitation; }
  void setAutoDenyInvitation(bool v) { autoDenyInvitation = v; }
  bool getAccountVerify() const { return accountVerify; }
  void setAccountVerify(bool v) { accountVerify = v; }
  bool getDisableCashTransaction() const { return disableCashTransaction; }
  void setDisableCashTransaction(bool v) { disableCashTransaction = v; }
  bool getSecurityKeySeted() const { return securityKeySeted; }
  void setSecurityKeySeted(bool v) { securityKeySeted = v; }

  // --- texts from the server and handed between screens ---
  std::string getFanpageUrl() const { return fanpageUrl; }
  void setFanpageUrl(const std::string& v) { fanpageUrl = v; }
  std::string getWebsiteUrl() const { return websiteUrl; }
  void setWebsiteUrl(const std::string& v) { websiteUrl = v; }
  std::string getResetPwSmsSyntax() const { return resetPwSmsSyntax; }
  void setResetPwSmsSyntax(const std::string& v) { resetPwSmsSyntax = v; }
  std::string getResetPassTargetNumber() const { return resetPassTargetNumber; }
  void setResetPassTargetNumber(const std::string& v) { resetPassTargetNumber = v; }
  std::string getNotifycationEmergency() const { return notifycationEmergency; }
  void setNotifycationEmergency(const std::string& v) { notifycationEmergency = v; }
  std::string getUpdateMessage() const { return updateMessage; }
  void setUpdateMessage(const std::string& v) { updateMessage = v; }
  std::string getCashMoneyName() const { return cashMoneyName; }
  void setCashMoneyName(const std::string& v) { cashMoneyName = v; }
  std::string getGoldMoneyName() const { return goldMoneyName; }
  void setGoldMoneyName(const std::string& v) { goldMoneyName = v; }
  std::string getSerial() const { return serial; }
  void setSerial(const std::string& v) { serial = v; }
  std::string getPin() const { return pin; }
  void setPin(const std::string& v) { pin = v; }
  std::string getProvider() const { return provider; }
  void setProvider(const std::string& v) { provider = v; }
  std::string getEventRule() const { return eventRule; }
  void setEventRule(const std::string& v) { eventRule = v; }
  std::string getNoticeText() const { return noticeText; }
  void setNoticeText(const std::string& v) { noticeText = v; }
  std::vector<std::string> getHotLines() const { return hotLines; }
  void setHotLines(const std::vector<std::string>& v) { hotLines = v; }

  // --- flow flags ---
  bool isDisconnectToLogin() const { return disconnectToLogin; }
  void setDisconnectToLogin(bool v) { disconnectToLogin = v; }
  bool isFirstIntro() const { return firstIntro; }
  void setFirstIntro(bool v) { firstIntro = v; }
  bool isIdle() const { return idle; }
  void setIdle(bool v) { idle = v; }
  bool isForceUpdate() const { return forceUpdate; }
  void setForceUpdate(bool v) { forceUpdate = v; }
  bool getSentMail() const { return sentMail; }
  void setSentMail(bool v) { sentMail = v; }
  bool getIsReload() const { return isReload; }
  void setIsReload(bool v) { isReload = v; }
  bool getDenyAll() const { return denyAll; }
  void setDenyAll(bool v) { denyAll = v; }
  int getTryToConnect() const { return tryToConnect; }
  void setTryToConnect(int v) { tryToConnect = v; }
  // Counts one more attempt and returns the new count. Any thread.
  int addTryToConnect() { return ++tryToConnect; }

  // --- server switches ---
  bool isEnabledPurchaseCash() const { return enablePurchaseCash; }
  void setEnablePurchaseCash(bool v) { enablePurchaseCash = v; }
  bool isEnabledPurchaseCard() const { return enablePurchaseCard; }
  void setEnablePurchaseCard(bool v) { enablePurchaseCard = v; }
  bool isEnabledPurchaseSms() const { return enablePurchaseSms; }
  void setEnablePurchaseSms(bool v) { enablePurchaseSms = v; }
  bool isEnabledPurchaseIap() const { return enablePurchaseIap; }
  void setEnablePurchaseIap(bool v) { enablePurchaseIap = v; }
  bool isEnabledTopup() const { return enableTopup; }
  void setEnableTopup(bool v) { enableTopup = v; }
  bool getEnableCashTransfer() const { return enableCashTransfer; }
  void setEnableCashTranfer(bool v) { enableCashTransfer = v; }
  bool getEnableQuickPlay() const { return enableQuickPlay; }
  void setEnableQuickPlay(bool v) { enableQuickPlay = v; }
  bool isEnableGiftCode() const { return enableGiftCode; }
  void setEnableGiftCode(bool v) { enableGiftCode = v; }
  bool isEnableTaixiu() const { return enableTaixiu; }
  void setEnableTaixiu(bool v) { enableTaixiu = v; }
  bool isEnableEvent() const { return enableEvent; }
  void setEnableEvent(bool v) { enableEvent = v; }
  bool isEnableNotification() const { return enableNotification; }
  void setEnableNotification(bool v) { enableNotification = v; }
  bool getEnableCashToGold() const { return enableCashToGold; }
  void setEnableCashToGold(bool v) { enableCashToGold = v; }
  int getCashToGoldRatio() const { return cashToGoldRatio; }
  void setCashToGoldRatio(int v) { cashToGoldRatio = v; }
  int getServerAppVersion() const { return serverAppVersion; }
  void setServerAppVersion(int v) { serverAppVersion = v; }
  std::vector<int> getEnableGameIds() const { return enableGameIds; }
  void setEnableGameIds(const std::vector<int>& v) { enableGameIds = v; }

  // --- zone, room and game ---
  // The member when set, else the zone of the lobby game tag (-1 for none).
  int getZoneId() const;
  void setZoneId(int v) { zoneId = v; }
  int getGameTag() const { return gameTag; }
  void setGameTag(int v) { gameTag = v; }
  // Zone of a lobby game tag; -1 outside 57..75 and for unused tags.
  static int zoneIdOfGameTag(int tag);
  // Language key of a zone's title; empty when it has none.
  static std::string titleKeyOfZone(int zone);
  std::string getTitleGame() const;
  std::int64_t getOwnerUserId() const { return ownerUserId; }
  void setOwnerUserId(std::int64_t v) { ownerUserId = v; }
  // The same member as the owner user id (the room list keeps its tab there).
  // The room list's selected tab; kept apart from the owner id, which a tab
  // number would otherwise overwrite.
  int getCurrentRoom() const { return currentRoom; }
  void setCurrentRoom(int v) { currentRoom = v; }
  int getRequestRoomType() const { return requestRoomType; }
  void setRequestRoomType(int v) { requestRoomType = v; }
  std::vector<BINRoomConfig> getCashRoomList() const { return cashRoomList; }
  void setCashRoomList(const std::vector<BINRoomConfig>& v) { cashRoomList = v; }
  std::vector<BINRoomConfig> getGoldRoomList() const { return goldRoomList; }
  void setGoldRoomList(const std::vector<BINRoomConfig>& v) { goldRoomList = v; }
  engine::Vec2 getCurrentScrollPosition() const { return currentScrollPosition; }
  void setCurrentScrollPosition(const engine::Vec2& v) { currentScrollPosition = v; }
  // Which currency exists: 1 when the gold name is empty (cash only), else
  // 2 when the cash name is empty (gold only), else 0 (both).
  int getGameMoneyType() const;

  // --- mini-games ---
  static bool inMiniGame(int zone);
  int getMiniGameZoneId() const { return miniGameZoneId; }
  void setMiniGameZoneId(int v) { miniGameZoneId = v; }
  std::vector<int> getMiniGameZoneIds() const { return miniGameZoneIds; }
  void openMinigame(int zone);
  void closeMinigame(int zone);
  void clearMiniGame() { miniGameZoneIds.clear(); }
  bool isOpenMinigame() const { return !miniGameZoneIds.empty(); }

  // --- headlines ---
  std::vector<BINNews> getHeadLineEmergency() const { return headLineEmergency; }
  void setHeadLineEmergency(const std::vector<BINNews>& v) { headLineEmergency = v; }
  void clearHeadLineEmergency() { headLineEmergency.clear(); }
  std::vector<BINNews> getHeadLineNotify() const { return headLineNotify; }
  void setHeadLineNotify(const std::vector<BINNews>& v) { headLineNotify = v; }
  float getPosNotiEmergency() const { return posNotiEmergency; }
  void setPosNotiEmergency(float v) { posNotiEmergency = v; }

  // --- constants ---
  const char* getScreenShotPath();
  int getOS();
  static std::string getCp() { return "71"; }
  static std::string getCountry() { return "vn"; }
  static std::string getLanguage() { return "vi"; }

  // --- process ---
  // The engine clock, in milliseconds since 1970-01-01.
  static std::int64_t getCurrentTime();
  static void sleep(int ms);
  // Closes the server connection and ends the director.
  void closeApp();
  // The reply at the head of the queue when it has this type id (the caller
  // owns it), else null; null at once while idle.
  google::protobuf::Message* checkEvent(int typeId);
  // The same, owned by a pointer that returns it to the reply pool when
  // dropped (takeReply in ReplyPoll.h is the typed form).
  ReplyPtr takeEvent(int typeId);

  // --- resources ---
  // Texture of an encrypted picture, cached under its path; null when the
  // file is missing or does not decrypt or decode.
  static engine::Texture2D* getTexture2DFromPath(const std::string& path);
  // Particle system of a particle file; a ".txt" path is decrypted first.
  // Null when the file is missing, does not decrypt or is no particle file.
  static engine::ParticleSystemQuad* getParticleSystemQuadFromPath(const std::string& path);
  // Inflated gzip data; empty when the data is not one complete gzip member
  // within the configured cap.
  static std::vector<char> decompress_gzip2(const char* data, int size);

  // --- money ---
  static std::string numberFormatWithCommas(std::int64_t value);
  static std::string numberFormat(std::int64_t value);
  static std::string convertLongToMoneyViewK(std::int64_t value);
  static std::string convertIntToMoneyView(std::int64_t value);
  static std::string convertXocXocMoney(std::int64_t value);
  static std::string convertIntToMoneyView100k(std::int64_t value);
  static std::string convertLongToMoneyView(std::int64_t value);
  // (denomination, count) pairs, largest denomination first.
  static std::vector<std::pair<int, std::int64_t>> parseBetMoney(std::int64_t amount);
  // part * 100 / whole; 0 when whole is not positive.
  static double percentOf(double part, double whole);

  // --- time ---
  static std::string convertMillisecondToTime(std::int64_t ms);
  static std::string convertMillisecondToTime(std::int64_t ms, const std::string& format);
  static std::string distanceRemainTime(std::int64_t from, std::int64_t to);

  // --- text, numbers and lists ---
  static std::string convertIntToString(int value);
  // Leading decimal integer (spaces skipped); 0 when there is none; clamped
  // to the type's range.
  static int convertStringToInt(const std::string& text);
  static std::int64_t convertStringToLongLong(const std::string& text);
  static std::vector<int> convertStringsToInt(const std::vector<std::string>& texts);
  static bool to_bool(std::string text);
  static std::string convertListCardToString(const std::vector<int>& ids);
  static std::vector<std::string> split(const std::string& text, char separator);
  static std::string replace(std::string text, char what, const std::string& with);
  static bool iequals(const std::string& a, const std::string& b);
  static std::string toUpperKey(std::string text);
  // The first n - 1 characters when the text has n or more, else the text.
  static void utf8substr(const std::string& text, int n, std::string& out);
  static std::string getDisplayNameSubText(const std::string& name);
  static std::string getSubText(const std::string& text, int limit);
  static bool containInList(const std::vector<int>& list, int value);
  static void removeElement(std::vector<int>& list, int value);
  static void swap(int& a, int& b);

 private:
  Common() = default;

  std::string referenceCode;
  GAME_STATE gameState = NONE_STATE;
  mutable std::mutex sessionMutex;
  std::string sessionId = kNoSession;
  std::string userName;
  std::string displayName;
  std::string fanpageUrl;
  std::string websiteUrl;
  std::string newPhone;
  std::string phoneNumber;
  std::string resetPwSmsSyntax;
  std::string notifycationEmergency;
  std::string updateMessage;
  std::string cashMoneyName;
  std::string goldMoneyName;
  std::string serial;
  std::string pin;
  std::string provider;
  std::string eventRule;
  std::atomic<bool> disconnectToLogin{true};
  bool firstIntro = false;
  bool autoReady = false;
  bool autoDenyInvitation = false;
  std::atomic<bool> idle{false};
  bool enablePurchaseCash = false;
  bool enablePurchaseCard = false;
  bool enablePurchaseSms = false;
  bool enablePurchaseIap = false;
  std::string resetPassTargetNumber;
  bool enableTopup = false;
  bool enableCashTransfer = false;
  bool sentMail = false;
  bool enableQuickPlay = false;
  bool accountVerify = false;
  bool disableCashTransaction = false;
  bool securityKeySeted = false;
  bool enableGiftCode = false;
  bool enableTaixiu = false;
  bool enableEvent = false;
  bool enableNotification = false;
  bool enableCashToGold = false;
  bool forceUpdate = false;
  std::string screenShotPath;
  std::atomic<int> tryToConnect{0};
  int os = 0;
  std::int64_t ownerUserId = 0;
  int currentRoom = 0;
  int avatarId = 0;
  int level = 0;
  std::int64_t exp = 0;
  std::int64_t maxExp = 0;
  int gameTag = 0;
  int loginType = 0;
  bool isReload = false;
  bool denyAll = false;
  int zoneId = -1;
  int miniGameZoneId = -1;
  std::vector<int> miniGameZoneIds;
  int serverAppVersion = 0;
  int requestRoomType = -1;
  int cashToGoldRatio = 0;
  std::int64_t cash = 0;
  std::int64_t gold = 0;
  std::uint64_t cashRevision = 0;
  std::uint64_t goldRevision = 0;
  // The arrival order of figures: the shown one's, per currency, and the
  // held ones'.
  struct HeldMoney {
    const void* holder;
    bool isCash;
    std::int64_t money;
    std::uint64_t order;
  };
  void showMoney(bool isCash, std::int64_t v, std::uint64_t order = 0);
  std::uint64_t moneyOrder = 0;
  std::uint64_t cashOrder = 0;
  std::uint64_t goldOrder = 0;
  std::vector<HeldMoney> heldMoney;
  float posNotiEmergency = 0;
  std::string noticeText;
  std::vector<std::string> hotLines;
  std::vector<BINRoomConfig> cashRoomList;
  std::vector<BINRoomConfig> goldRoomList;
  std::vector<int> enableGameIds;
  std::vector<BINNews> headLineEmergency;
  std::vector<BINNews> headLineNotify;
  engine::Vec2 currentScrollPosition{0, 0};
};
