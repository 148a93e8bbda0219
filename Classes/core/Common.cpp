/*
 * Holds state and helpers shared by the whole client: the session, zone lookups, reply polling,
 * encrypted resources and two balances. installServices() sets up the credential store that
 * getSessionId() reads, so it has to run before the first session lookup. Replies pass through
 * takeEvent(), which keeps the book of pending money requests in step. The balances share one
 * counter, moneyOrder, which lets showMoney(), holdMoney() and releaseMoney() tell newer figures
 * from older ones.
 */
#include "Common.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "CoreConfig.h"
#include "Gzip.h"
#include "LoadingManager.h"
#include "NetworkManager.h"
#include "PendingRequests.h"
#include "ResourceCrypto.h"
#include "Settings.h"
#include "bridge/BridgeSettings.h"
#include "credentials/CredentialStore.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Plist.h"
#include "engine/ResourceHook.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"

namespace {

constexpr const char* kCredentialFile = "credentials.dat";

// A zone of -1 marks a tag that has no zone.
struct GameTagRow {
  int tag;
  int zone;
  const char* titleKey;  // null: no title
};

// Lobby game tags 57..75.
const GameTagRow kGameTags[] = {
    {57, 10, nullptr},
    {58, 2, "TXT_TITLE_GAME_XITO"},
    {59, 4, "TXT_TITLE_GAME_PHOM"},
    {60, -1, nullptr},
    {61, 17, nullptr},
    {62, 1, "TXT_TITLE_GAME_BACAY"},
    {63, 3, "TXT_TITLE_GAME_POKER"},
    {64, 15, "TXT_TITLE_GAME_XOCDIA"},
    {65, 21, "TXT_GAME_XOCXOC"},
    {66, -1, nullptr},
    {67, 5, "TXT_TITLE_GAME_TLMN"},
    {68, 6, "TXT_TITLE_GAME_TLMN_SOLO"},
    {69, 18, nullptr},
    {70, 19, nullptr},
    {71, 20, nullptr},
    {72, 11, "TXT_TITLE_GAME_TLMN_LIENG"},
    {73, 12, "TXT_TITLE_GAME_MAUBINH"},
    {74, -1, nullptr},
    {75, 23, nullptr},
};

const int kMiniGameZones[] = {17, 18, 19, 20, 22, 23, 25};

}  // namespace

const std::vector<int> Common::moneyType = {50, 100, 500, 2000, 5000, 20000};

Common* Common::getInstance() {
  static Common* instance = new Common();
  return instance;
}

void Common::installServices() {
  // A store installed earlier is kept; the file in the writable path is the default. This comes
  // before the session provider is set, since that provider reads through the store.
  if (!credentials::isStoreInstalled()) {
    const std::string path = engine::FileUtils::getInstance()->getWritablePath() + kCredentialFile;
    credentials::setStore(std::make_unique<credentials::FileCredentialStore>(path));
  }
  migrateSecretPrefs();
  core::installResourceDecryptHook();
  LoadingManager::install();
  // Requests carry the stored session and platform code, and the user's two
  // automatic table settings as this process holds them (the login reply
  // sets them), read when each request is built.
  RequestSenders::setSessionIdProvider([] { return Common::getInstance()->getSessionId(); });
  RequestSenders::setPlatformCodeProvider([] { return Common::getInstance()->getOS(); });
  RequestSenders::setAutoReadyProvider([] { return Common::getInstance()->isAutoRead(); });
  RequestSenders::setAutoDenyInvitationProvider([] { return Common::getInstance()->isAutoDenyInvitation(); });
}

// --- session ---

std::string Common::getReferenceCode() {
  referenceCode.clear();
  return referenceCode;
}

std::string Common::getSessionId() {
  std::lock_guard<std::mutex> lock(sessionMutex);
  // kNoSession means that no id is held yet, so the store is asked. Once another value is held,
  // the store is not read again. The lock covers both the test and the assignment.
  if (sessionId == kNoSession) sessionId = credentials::store().get(KEY_SESSION_ID);
  return sessionId;
}

// Replaces the id in memory and leaves the credential store as it is.
void Common::setSessionId(const std::string& id) {
  std::lock_guard<std::mutex> lock(sessionMutex);
  sessionId = id;
}

std::int64_t Common::getUserId() const {
  return engine::UserDefault::getInstance()->getInt64ForKey(KEY_USER_ID, 0);
}

void Common::setUserId(std::int64_t userId) {
  engine::UserDefault::getInstance()->setInt64ForKey(KEY_USER_ID, userId);
}

int Common::getAvatarId() const {
  // An id outside the range gives the first avatar; the member itself is not corrected.
  return (avatarId >= kFirstAvatarId && avatarId <= kLastAvatarId) ? avatarId : kFirstAvatarId;
}

// --- zones ---

int Common::zoneIdOfGameTag(int tag) {
  for (const auto& row : kGameTags) {
    if (row.tag == tag) return row.zone;
  }
  // An unknown tag and a tag listed with -1 look the same to the caller: 58 gives 2, while 60 and
  // 99 both give -1.
  return -1;
}

std::string Common::titleKeyOfZone(int zone) {
  // Several rows carry -1, so it does not identify a game.
  if (zone == -1) return std::string();
  for (const auto& row : kGameTags) {
    if (row.zone == zone && row.titleKey != nullptr) return row.titleKey;
  }
  return std::string();
}

// A zone set directly wins over the one derived from the game tag. With zoneId -1 and gameTag 63
// the result is 3, for which titleKeyOfZone() finds TXT_TITLE_GAME_POKER.
int Common::getZoneId() const { return zoneId != -1 ? zoneId : zoneIdOfGameTag(gameTag); }

std::string Common::getTitleGame() const {
  const std::string key = titleKeyOfZone(getZoneId());
  return key.empty() ? key : getLanguageStringWithKey(key.c_str());
}

// Tells which currency names are set: 0 for both, 1 when the gold name is empty, 2 when just the
// cash name is. Gold is tested first, so two empty names give 1.
int Common::getGameMoneyType() const {
  if (goldMoneyName.empty()) return 1;
  if (cashMoneyName.empty()) return 2;
  return 0;
}

bool Common::inMiniGame(int zone) {
  return std::find(std::begin(kMiniGameZones), std::end(kMiniGameZones), zone) != std::end(kMiniGameZones);
}

void Common::openMinigame(int zone) {
  // Keeps a zone in the list once however often it is opened; -1 is no zone and is not recorded.
  if (zone == -1 || containInList(miniGameZoneIds, zone)) return;
  miniGameZoneIds.push_back(zone);
}

void Common::closeMinigame(int zone) { removeElement(miniGameZoneIds, zone); }

// --- constants and process ---

const char* Common::getScreenShotPath() {
  screenShotPath = bridge::bridgeSettings().screenshotSharePath;
  // The pointer reaches into the member string, so it must not be kept across another call, which
  // assigns that string again.
  return screenShotPath.c_str();
}

int Common::getOS() {
  // 0 stands for a platform not set yet; it becomes 1 and stays so for later calls.
  if (os == 0) os = 1;
  return os;
}

std::int64_t Common::getCurrentTime() { return engine::Clock::nowMs(); }

void Common::sleep(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void Common::closeApp() {
  NetworkManager::getInstance()->closeConnection();
  engine::Director::getInstance()->end();
}

google::protobuf::Message* Common::checkEvent(int typeId) {
  // A raw pointer leaves the pool's hands: its owner frees it.
  return takeEvent(typeId).release();
}

ReplyPtr Common::takeEvent(int typeId) {
  // While idle nothing is polled and the pending requests are not updated either.
  if (isIdle()) return nullptr;
  // The book of pending money requests moves with the poll: whoever takes
  // a reply ends the request it answers.
  PendingRequests& pending = PendingRequests::shared();
  pending.update();
  ReplyPtr reply = NetworkManager::getInstance()->pollReply(typeId);
  // A poll that finds nothing must not end a request, so this happens for a real reply alone.
  if (reply) pending.replyTaken(typeId);
  return reply;
}

// --- resources ---

engine::Texture2D* Common::getTexture2DFromPath(const std::string& path) {
  auto* cache = engine::TextureCache::getInstance();
  // The path is the cache key, so a picture is read and decrypted once for as long as the cache
  // keeps it.
  if (engine::Texture2D* cached = cache->getTextureForKey(path)) return cached;

  const std::vector<unsigned char> data = engine::FileUtils::getInstance()->getDataFromFile(path);
  std::vector<unsigned char> plain;
  if (!core::decryptResourceData(data.data(), data.size(), plain)) return nullptr;

  auto* image = new engine::Image();
  engine::Texture2D* texture = nullptr;
  if (image->initWithImageData(plain.data(), plain.size())) texture = cache->addImage(image, path);
  // Releases the reference from new whether or not decoding worked; the texture does not need the
  // image any more.
  image->release();
  return texture;
}

engine::ParticleSystemQuad* Common::getParticleSystemQuadFromPath(const std::string& path) {
  // Plain files go to the engine by path. An encrypted one is decrypted in memory, parsed as a
  // plist dictionary and handed over in that form; a failure at either step is logged and gives
  // null.
  if (!engine::isEncryptedResourcePath(path)) return engine::ParticleSystemQuad::create(path);

  const std::vector<unsigned char> data = engine::FileUtils::getInstance()->getDataFromFile(path);
  std::vector<unsigned char> plain;
  if (!core::decryptResourceData(data.data(), data.size(), plain)) {
    engine::log("particles: cannot decrypt %s", path.c_str());
    return nullptr;
  }
  engine::ValueMap dict;
  std::string error;
  if (!engine::plist::parseDictionary(plain.data(), plain.size(), dict, error)) {
    engine::log("particles: %s is not a particle file: %s", path.c_str(), error.c_str());
    return nullptr;
  }
  return engine::ParticleSystemQuad::create(dict);
}

std::vector<char> Common::decompress_gzip2(const char* data, int size) {
  std::vector<char> out;
  // Null data or a size of zero or less gives an empty result, and the cast below cannot turn a
  // negative size into a huge one.
  if (data == nullptr || size <= 0) return out;
  core::inflateGzip(data, static_cast<std::size_t>(size), out, core::coreConfig().maxInflatedBytes);
  return out;
}

// --- the balance ---

void Common::showMoney(bool isCash, std::int64_t v, std::uint64_t order) {
  // 0 marks a figure that is new now and gets the next number. releaseMoney() passes the number
  // the figure got when it was held, so a late display does not make it look newer than it is.
  if (order == 0) order = ++moneyOrder;
  (isCash ? cash : gold) = v;
  (isCash ? cashOrder : goldOrder) = order;
  ++(isCash ? cashRevision : goldRevision);
  // What was held before this figure is older than it.
  heldMoney.erase(std::remove_if(heldMoney.begin(), heldMoney.end(),
                                 [&](const HeldMoney& h) { return h.isCash == isCash && h.order < order; }),
                  heldMoney.end());
}

void Common::holdMoney(const void* holder, bool isCash, std::int64_t v) {
  // One holder has at most one figure per currency: holding again replaces the earlier figure and
  // takes a newer number.
  heldMoney.erase(std::remove_if(heldMoney.begin(), heldMoney.end(),
                                 [&](const HeldMoney& h) { return h.holder == holder && h.isCash == isCash; }),
                  heldMoney.end());
  heldMoney.push_back(HeldMoney{holder, isCash, v, ++moneyOrder});
}

bool Common::releaseMoney(const void* holder) {
  std::vector<HeldMoney> mine;
  for (const HeldMoney& h : heldMoney) {
    if (h.holder == holder) mine.push_back(h);
  }
  // The holder's figures are copied out and removed before any is shown, because showMoney()
  // erases from heldMoney itself and would upset a loop over it.
  heldMoney.erase(std::remove_if(heldMoney.begin(), heldMoney.end(),
                                 [&](const HeldMoney& h) { return h.holder == holder; }),
                  heldMoney.end());
  bool changed = false;
  for (const HeldMoney& h : mine) {
    // Say cash shows with order 1 and a holder keeps cash with order 2. If gold then arrives as 3,
    // cashOrder is still 1 and the held cash is shown on release. If cash arrives as 3,
    // showMoney() has already dropped the held figure and the release changes nothing.
    if (h.order <= (h.isCash ? cashOrder : goldOrder)) continue;  // a newer figure shows already
    showMoney(h.isCash, h.money, h.order);
    changed = true;
  }
  return changed;
}

// Can turn false without a release, since a newer figure of the same currency discards the held
// one.
bool Common::holdsMoney(const void* holder) const {
  return std::any_of(heldMoney.begin(), heldMoney.end(), [&](const HeldMoney& h) { return h.holder == holder; });
}
