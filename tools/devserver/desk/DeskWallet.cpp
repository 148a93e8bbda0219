// Top-up offers and purchases, the redeem shop, gift codes, the cash
// transfer and its security check. Money moved here shows in the balances,
// the money history and a money update.
#include "desk/Desk.h"
#include "desk/Paging.h"

#include "Session.h"
#include "bonus.pb.h"
#include "captcha.pb.h"
#include "cash_transfer.pb.h"
#include "iap.pb.h"
#include "purchase_money.pb.h"
#include "usdt.pb.h"

#include <algorithm>

namespace devserver {

namespace {

// The limit applies to card serials and pins, wallet addresses and the user's security key in a
// transfer. Store purchase tokens may be four times as long, 256 bytes.
constexpr std::size_t kMaxSecretBytes = 64;
constexpr std::size_t kMaxCodeBytes = 32;
// This is the rate for free amounts in cashToGold: 250 cash gives 25000 gold. The gold packages
// carry their own values in the fixture.
constexpr std::int64_t kCashToGoldRatio = 100;

// Amounts in messages grouped by thousands with ".", as the client shows money.
std::string grouped(std::int64_t amount) {
  // The sign is dropped in unsigned arithmetic because negating the smallest 64-bit value as a
  // signed number would overflow.
  const std::string digits = std::to_string(amount < 0 ? -static_cast<std::uint64_t>(amount) : static_cast<std::uint64_t>(amount));
  std::string out = amount < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A dot goes in wherever the digits still to come are a multiple of three. In 1234567 that is
    // before the 2, with six left, and before the 5, with three left, giving 1.234.567. The test
    // on i keeps 123 from starting with a dot.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += '.';
    out += digits[i];
  }
  return out;
}

std::string zup(std::int64_t amount) { return grouped(amount) + " Zup"; }

// A card pays its cash value and its promotion on top, as the top-up lists it.
std::int64_t cardCash(const BINCardProduct& p) { return std::int64_t(p.cashvalue()) * (100 + p.promotion()) / 100; }

}  // namespace

// --- top-up offers ---

void Desk::cardConfig(const std::string& body, Purse, Outcome& out) {
  BINCardConfigRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINCardConfigResponse>();
  // purchaseMoney looks products up in the same fixture, so the cards offered here are the ones it
  // accepts.
  if (!fixture("cardConfig", *r, 1230, out)) return;
  out.replies.push_back({1230, r});
  out.note = "1230 card providers: " + std::to_string(r->providers_size());
}

// The product is found first, then one chain of checks settles the answer, and only an accepted
// answer moves cash and writes history.
void Desk::purchaseMoney(const std::string& body, Purse purse, Outcome& out) {
  BINPurchaseMoneyRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINPurchaseMoneyResponse>();
  BINCardConfigResponse config;
  if (!fixture("cardConfig", config, 1217, out)) return;
  // The pointer leads into config, so config has to live until the last use of product below.
  const BINCardProduct* product = nullptr;
  for (const BINCardProvider& p : config.providers()) {
    if (p.providercode() != req.provider()) continue;
    for (const BINCardProduct& c : p.products()) {
      // The search does not stop at a match: if a provider listed the same face value twice, the
      // later product would be taken.
      if (c.parvalue() == req.cardvalue()) product = &c;
    }
  }
  // The answer starts as a refusal and only the last branch turns it into a success. A new check
  // added to the chain therefore refuses by default.
  r->set_responsecode(false);
  if (req.cardserial().empty() || req.cardpin().empty() || req.cardserial().size() > kMaxSecretBytes ||
      req.cardpin().size() > kMaxSecretBytes) {
    r->set_message("Số sê-ri hoặc mã thẻ không hợp lệ.");
  } else if (!product) {
    r->set_message("Nhà mạng hoặc mệnh giá không hợp lệ.");
  } else if (config.enablesecuritycheck() && (req.securitykey() != captchaKey_ || req.captcha().empty())) {
    // With the security check on, the request must carry the key of the latest captcha and a
    // non-empty answer.
    r->set_message("Mã xác nhận không đúng.");
  } else {
    r->set_responsecode(true);
    // cardCash also supplies the amount moved and the amount in the history, so all three agree. A
    // cash value of 50000 with a promotion of 20 pays 50000 * 120 / 100 = 60000.
    r->set_message("Nạp thẻ thành công: +" + zup(cardCash(*product)) + ".");
  }
  // The answer is queued before the cash moves, so anything moveCash adds to out follows it. The
  // other paying handlers keep the same order.
  out.replies.push_back({1217, r});
  if (r->responsecode()) {
    // product cannot be null here, because the branch that accepts is reached only after the null
    // test.
    moveCash(purse, cardCash(*product), "TOPUP", "Nạp thẻ " + req.provider(), out);
    BINPurchaseCashHistory h;
    // The counter is shared with the gold exchange history, so ids are not consecutive within one
    // list.
    h.set_logid(++nextLogId_);
    h.set_userid(userId_);
    h.set_username(userName_);
    h.set_cashvalue(cardCash(*product));
    h.set_currentcash(purse.cash);
    h.set_purchasedtime(wallMillis());
    // New entries go to the front, which keeps the list newest first. The exchange and gift code
    // histories are built the same way.
    purchases_.insert(purchases_.begin(), h);
  }
  // The card's serial and pin stay out of the log.
  out.note = std::string("1217 card top-up ") + (r->responsecode() ? "accepted" : "refused");
}

void Desk::smsConfig(const std::string& body, Purse, Outcome& out) {
  BINSmsConfigRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINSmsConfigResponse>();
  if (!fixture("smsConfig", *r, 1229, out)) return;
  out.replies.push_back({1229, r});
  out.note = "1229 sms numbers: " + std::to_string(r->numbers_size());
}

void Desk::iapConfig(const std::string& body, Purse, Outcome& out) {
  BINIAPConfigRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINIAPConfigResponse>();
  // completeIap pays from this same fixture, so a product's listed cash value is what the user
  // receives.
  if (!fixture("iapConfig", *r, 1241, out)) return;
  out.replies.push_back({1241, r});
  out.note = "1241 store products: " + std::to_string(r->iapproducts_size());
}

void Desk::adsBonusConfig(const std::string& body, Purse, Outcome& out) {
  BINAdsBonusConfigRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINAdsBonusConfigResponse>();
  // adsBonus reads the same fixture again when it pays, so the listed and the paid bonus agree.
  if (!fixture("adsBonusConfig", *r, 1247, out)) return;
  out.replies.push_back({1247, r});
  out.note = "1247 video bonuses: " + std::to_string(r->bonuses_size());
}

void Desk::usdtConfig(const std::string& body, Purse, Outcome& out) {
  BINUSDTConfigRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINUSDTConfigResponse>();
  // usdtExchange does not use these rates. It charges the cash value of the shop item.
  if (!fixture("usdtConfig", *r, 1262, out)) return;
  out.replies.push_back({1262, r});
  out.note = "1262 usdt rates: " + std::to_string(r->usdtproducts_size());
}

void Desk::adsBonus(const std::string& body, Purse purse, Outcome& out) {
  BINAdsBonusRequest req;
  if (!req.ParseFromString(body)) return;
  BINAdsBonusConfigResponse config;
  if (!fixture("adsBonusConfig", config, 1248, out)) return;
  const auto& bonuses = config.bonuses();
  // The first bonus of that type is used. The iterator points into config, which must stay alive
  // until the payment below.
  const auto it = std::find_if(bonuses.begin(), bonuses.end(), [&](const BINAdsBonus& b) { return b.adstype() == req.adstype(); });
  auto r = std::make_shared<BINAdsBonusResponse>();
  // An unknown type leaves the iterator at the end, so it must not be read before this result has
  // been tested.
  r->set_responsecode(it != bonuses.end());
  if (it == bonuses.end()) {
    r->set_message("Không có phần thưởng cho video này.");
  } else {
    r->set_cashbonus(it->cashbonus());
    r->set_goldbonus(it->goldbonus());
  }
  out.replies.push_back({1248, r});
  if (it != bonuses.end()) {
    // Cash and gold are paid separately and a zero part is skipped: a bonus of 500 cash and 0 gold
    // calls moveCash alone.
    if (it->cashbonus() > 0) moveCash(purse, it->cashbonus(), "ADS", "Thưởng xem video", out);
    if (it->goldbonus() > 0) moveGold(purse, it->goldbonus(), out);
  }
  out.note = std::string("1248 video bonus ") + (r->responsecode() ? "paid" : "refused");
}

void Desk::completeIap(const std::string& body, Purse purse, Outcome& out) {
  BINCompleteIAPRequest req;
  if (!req.ParseFromString(body)) return;
  BINIAPConfigResponse config;
  if (!fixture("iapConfig", config, 1242, out)) return;
  const auto& products = config.iapproducts();
  // The amount paid comes from the product found here. The request only names the product and
  // carries the token.
  const auto it = std::find_if(products.begin(), products.end(), [&](const BINIAP& p) { return p.pid() == req.pid(); });
  auto r = std::make_shared<BINCompleteIAPResponse>();
  r->set_responsecode(false);
  // The order of this chain matters because its second test also records the token. The token is
  // inserted only once the product is known and the length is right, so a refusal for either
  // reason does not use it up. A token seen before makes the insert report false, and the purchase
  // is refused instead of being paid twice.
  if (it == products.end()) {
    r->set_message("Gói nạp không tồn tại.");
  } else if (req.purchasetoken().empty() || req.purchasetoken().size() > 4 * kMaxSecretBytes ||
             !iapTokens_.insert(req.purchasetoken()).second) {
    r->set_message("Giao dịch không hợp lệ hoặc đã được ghi nhận.");
  } else {
    r->set_responsecode(true);
    r->set_message("Nạp thành công " + zup(it->cashvalue()) + ".");
  }
  out.replies.push_back({1242, r});
  // it is valid here, since an unknown product has already been refused.
  if (r->responsecode()) moveCash(purse, it->cashvalue(), "IAP", "Nạp qua cửa hàng", out);
  // The purchase token stays out of the log.
  out.note = std::string("1242 store purchase ") + (r->responsecode() ? "paid" : "refused");
}

// --- gold for cash ---

void Desk::goldConfig(const std::string& body, Purse, Outcome& out) {
  BINGoldConfigRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINGoldConfigResponse>();
  if (!fixture("goldConfig", *r, 1243, out)) return;
  out.replies.push_back({1243, r});
  out.note = "1243 gold packages: " + std::to_string(r->goldproducts_size());
}

void Desk::purchaseGold(const std::string& body, Purse purse, Outcome& out) {
  BINPurchaseGoldRequest req;
  if (!req.ParseFromString(body)) return;
  BINGoldConfigResponse config;
  if (!fixture("goldConfig", config, 1244, out)) return;
  const auto& products = config.goldproducts();
  // Price and gold are both taken from the package found here, never from the request.
  const auto it = std::find_if(products.begin(), products.end(),
                               [&](const BINGoldProduct& p) { return p.productid() == req.productid(); });
  auto r = std::make_shared<BINPurchaseGoldResponse>();
  r->set_responsecode(false);
  // A balance equal to the price is enough. With 10000 cash a package of 10000 is sold and one of
  // 10001 is refused.
  if (it == products.end()) {
    r->set_message("Gói xu không tồn tại.");
  } else if (purse.cash < it->cashvalue()) {
    r->set_message("Bạn không đủ Zup để đổi gói này.");
  } else {
    r->set_responsecode(true);
    r->set_message("Đổi thành công " + grouped(it->goldvalue()) + " Xu.");
  }
  out.replies.push_back({1244, r});
  if (r->responsecode()) {
    // The cash leaves before the gold arrives, and both happen only after the balance test above
    // has passed.
    moveCash(purse, -it->cashvalue(), "CASH_TO_GOLD", "Đổi Zup lấy Xu", out);
    moveGold(purse, it->goldvalue(), out);
    BINExchangeGoldHistory h;
    // This takes the next number from the counter that card top-ups use as well.
    h.set_logid(++nextLogId_);
    h.set_userid(userId_);
    h.set_username(userName_);
    h.set_cashvalue(it->cashvalue());
    h.set_goldvalue(it->goldvalue());
    h.set_exchangedtime(wallMillis());
    goldExchanges_.insert(goldExchanges_.begin(), h);
  }
  out.note = "1244 gold package " + std::to_string(req.productid()) + (r->responsecode() ? " bought" : " refused");
}

void Desk::cashToGoldConfig(const std::string& body, Purse purse, Outcome& out) {
  BINExchangeC2GConfigRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINExchangeC2GConfigResponse>();
  r->set_responsecode(true);
  r->set_avaiablecash(purse.cash);
  // cashToGold also reports no tax. A change to one must be made in the other, or the client would
  // announce a different tax from the one applied.
  r->set_tax(0);
  out.replies.push_back({1236, r});
  out.note = "1236 cash to gold config";
}

void Desk::cashToGold(const std::string& body, Purse purse, Outcome& out) {
  BINExchangeCashToGoldRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINExchangeCashToGoldResponse>();
  // The amount is checked before it is multiplied below, so zero, negative and unaffordable
  // amounts never reach the conversion.
  if (req.cashvalue() <= 0 || req.cashvalue() > purse.cash) {
    r->set_responsecode(false);
    r->set_message("Số Zup không hợp lệ.");
    out.replies.push_back({1225, r});
    out.note = "1225 cash to gold refused";
    return;
  }
  r->set_responsecode(true);
  r->set_cashvalue(req.cashvalue());
  // With the fixed ratio, 250 cash becomes 25000 gold.
  r->set_goldvalue(req.cashvalue() * kCashToGoldRatio);
  r->set_tax(0);
  r->set_taxvalue(0);
  out.replies.push_back({1225, r});
  moveCash(purse, -req.cashvalue(), "CASH_TO_GOLD", "Đổi Zup lấy Xu", out);
  // The gold credited is read back from the reply, so the client is told exactly what was moved.
  moveGold(purse, r->goldvalue(), out);
  out.note = "1225 cash to gold " + std::to_string(req.cashvalue());
}

// --- the redeem shop ---

void Desk::assetConfig(const std::string& body, Purse, Outcome& out) {
  BINAssetConfigRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINAssetConfigResponse>();
  // The type becomes part of the fixture's name, so type 3 loads "assetConfig3". findAsset has its
  // own list of these names, and a new type must be added there before its items can be exchanged.
  if (!fixture("assetConfig" + std::to_string(req.type()), *r, 1223, out)) return;
  out.replies.push_back({1223, r});
  out.note = "1223 shop items of type " + std::to_string(req.type()) + ": " + std::to_string(r->assets_size());
}

// The shop's item of that id, from either list, or false.
static bool findAsset(const Fixtures* fixtures, int assetId, BINAsset& found, bool& security) {
  // The lists are searched in this order, so an id present in both is taken from the first.
  for (const char* name : {"assetConfig1", "assetConfig3"}) {
    BINAssetConfigResponse config;
    // With no fixtures at all, or one list missing, the search moves on and may end with false.
    if (!fixtures || !fixtures->get(name, config)) continue;
    for (const BINAsset& a : config.assets()) {
      if (a.assetid() != assetId) continue;
      // found and security are written only on a match. Callers must start them with sensible
      // values and rely on the result, not on their content.
      found = a;
      // The security setting belongs to the list that holds the item, so the two lists may differ.
      security = config.enablesecuritycheck();
      return true;
    }
  }
  return false;
}

void Desk::exchangeAsset(const std::string& body, Purse purse, Outcome& out) {
  BINExchangeAssetRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINExchangeAssetResponse>();
  BINAsset asset;
  bool security = false;
  // The flag must be kept, because for an unknown id asset stays an empty message that only this
  // result tells apart from a real item.
  const bool known = findAsset(fixtures_.get(), req.assetid(), asset, security);
  // The price covers all the pieces: three items of 100000 cost 300000.
  const std::int64_t price = asset.cashvalue() * std::max(1, req.amount());
  r->set_responsecode(false);
  // From 1 to 10 pieces may be asked for at once, and the item must be active in its list.
  if (!known || !asset.active() || req.amount() < 1 || req.amount() > 10) {
    r->set_message("Vật phẩm không hợp lệ.");
  } else if (purse.cash < price || purse.cash - price < asset.minaccountbalance()) {
    // Besides the price, the item's minimum balance must remain afterwards. With 500000 in cash, a
    // price of 300000 and a minimum of 250000, only 200000 would be left, so the exchange is
    // refused.
    r->set_message("Bạn không đủ Zup để đổi vật phẩm này.");
  } else if (security && (req.usersecuritykey().empty() || req.captchasecuritykey() != captchaKey_ ||
                          req.captcha().empty())) {
    r->set_message("Mã bảo mật hoặc mã xác nhận không đúng.");
  } else {
    r->set_responsecode(true);
    r->set_message("Yêu cầu đổi " + asset.assetname() + " đã được ghi nhận.");
  }
  out.replies.push_back({1224, r});
  if (r->responsecode()) {
    moveCash(purse, -price, "EXCHANGE", "Đổi " + asset.assetname(), out);
    BINExchangeAsset h;
    h.set_type(asset.type());
    h.set_requestedtime(wallMillis());
    h.set_parvalue(asset.parvalue());
    h.set_amount(req.amount());
    // The cash value stored is the total for all the pieces, while the par value above is that of
    // a single one.
    h.set_cashvalue(price);
    h.set_name(asset.assetname());
    h.set_status(2);  // waiting for the operator
    assetExchanges_.insert(assetExchanges_.begin(), h);
  }
  out.note = "1224 exchange of item " + std::to_string(req.assetid()) + (r->responsecode() ? " kept" : " refused");
}

void Desk::usdtExchange(const std::string& body, Purse purse, Outcome& out) {
  BINUSDTExchangeRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINUSDTExchangeResponse>();
  BINAsset asset;
  bool security = false;
  // The item comes from the same shop lists as in exchangeAsset, so an id that exists only in the
  // usdt rates is not found.
  const bool known = findAsset(fixtures_.get(), req.assetid(), asset, security);
  r->set_responsecode(false);
  if (!known || !asset.active()) {
    r->set_message("Vật phẩm không hợp lệ.");
  } else if (req.walletwithdraw().empty() || req.walletwithdraw().size() > kMaxSecretBytes) {
    // The address is tested for presence and length only, with a limit of 64 bytes.
    r->set_message("Địa chỉ ví không hợp lệ.");
  } else if (purse.cash < asset.cashvalue()) {
    r->set_message("Bạn không đủ Zup để đổi vật phẩm này.");
  } else {
    r->set_responsecode(true);
    r->set_message("Yêu cầu rút " + asset.assetname() + " đã được ghi nhận.");
  }
  out.replies.push_back({1263, r});
  if (r->responsecode()) {
    moveCash(purse, -asset.cashvalue(), "EXCHANGE", "Rút " + asset.assetname(), out);
    BINExchangeAsset h;
    h.set_type(asset.type());
    h.set_requestedtime(wallMillis());
    h.set_parvalue(asset.parvalue());
    // A payout is always one item, so the price is the item's cash value with no multiplication.
    h.set_amount(1);
    h.set_cashvalue(asset.cashvalue());
    h.set_name(asset.assetname());
    h.set_status(2);  // waiting for the operator
    assetExchanges_.insert(assetExchanges_.begin(), h);
  }
  out.note = "1263 usdt payout of item " + std::to_string(req.assetid()) + (r->responsecode() ? " kept" : " refused");
}

// --- gift codes ---

void Desk::redeemGiftCode(const std::string& body, Purse purse, Outcome& out) {
  BINRedeemGiftCodeRequest req;
  if (!req.ParseFromString(body)) return;
  BINRedeemGiftCodeHistoryResponse codes;
  // The fixture lists the codes that can be redeemed, using the history response as its container.
  // The codes the user has actually redeemed are kept in redeemed_.
  if (!fixture("giftCodes", codes, 1221, out)) return;
  const auto& all = codes.giftcodes();
  const auto it = std::find_if(all.begin(), all.end(), [&](const BINGiftCode& c) { return c.giftcode() == req.giftcode(); });
  auto r = std::make_shared<BINRedeemGiftCodeResponse>();
  r->set_responsecode(false);
  r->set_success(false);
  if (req.giftcode().empty() || req.giftcode().size() > kMaxCodeBytes || it == all.end()) {
    r->set_message("Mã quà tặng không đúng.");
  } else if (codesUsed_.count(req.giftcode())) {
    // A known code that was used before gets its own message, separate from a wrong code.
    r->set_message("Mã quà tặng đã được sử dụng.");
  } else {
    r->set_responsecode(true);
    r->set_success(true);
    // Gold is mentioned only when there is some: a code worth 50000 cash and 0 gold reads "50.000
    // Zup" and ends there.
    r->set_message("Bạn nhận được " + zup(it->cash()) + (it->gold() > 0 ? " và " + grouped(it->gold()) + " Xu" : "") + ".");
    BINMapFieldEntry* e = r->add_args();
    e->set_key("cash");
    e->set_value(std::to_string(it->cash()));
  }
  out.replies.push_back({1221, r});
  if (r->success()) {
    // The code is marked as used once the request has been accepted, so a refused attempt does not
    // spend it.
    codesUsed_.insert(req.giftcode());
    // A copy is stamped with the user and the time, since the fixture's entry is read-only here.
    BINGiftCode kept = *it;
    kept.set_redeemuserid(userId_);
    kept.set_redeemtime(wallMillis());
    redeemed_.insert(redeemed_.begin(), kept);
    // A code may carry cash, gold or both, and a part worth zero is not moved.
    if (it->cash() > 0) moveCash(purse, it->cash(), "GIFTCODE", "Mã quà tặng", out);
    if (it->gold() > 0) moveGold(purse, it->gold(), out);
  }
  out.note = std::string("1221 gift code ") + (r->success() ? "redeemed" : "refused");
}

void Desk::giftCodeHistory(const std::string& body, Purse, Outcome& out) {
  BINRedeemGiftCodeHistoryRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINRedeemGiftCodeHistoryResponse>();
  r->set_responsecode(true);
  // redeemed_ is already newest first, so the first page shows the latest codes.
  addPage(redeemed_, req.firstresult(), req.maxresult(), [&](const BINGiftCode& c) { *r->add_giftcodes() = c; });
  out.replies.push_back({1222, r});
  out.note = "1222 redeemed codes: " + std::to_string(r->giftcodes_size());
}

// --- the cash transfer ---

void Desk::transferConfig(const std::string& body, Purse purse, Outcome& out) {
  BINCashTransferConfigRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINCashTransferConfigResponse>();
  if (!fixture("cashTransferConfig", *r, 1234, out)) return;
  r->set_responsecode(true);
  // The balance is filled in after the fixture is loaded, so the reply shows the user's current
  // cash whatever the fixture holds.
  r->set_avaiablecash(purse.cash);
  out.replies.push_back({1234, r});
  out.note = "1234 transfer config";
}

void Desk::transfer(const std::string& body, Purse purse, Outcome& out) {
  BINCashTransferRequest req;
  if (!req.ParseFromString(body)) return;
  BINCashTransferConfigResponse config;
  if (!fixture("cashTransferConfig", config, 1235, out)) return;
  // The fee is reckoned only on an amount the balance could cover, so that
  // no amount a client sends can overflow it.
  const bool coverable = req.cashvalue() > 0 && req.cashvalue() <= purse.cash;
  // The tax is a whole percentage and the division rounds down: 200000 at 2 percent costs 4000,
  // and 149 costs 2. A negative tax counts as none.
  const std::int64_t fee = coverable ? req.cashvalue() * std::max(0, config.tax()) / 100 : 0;
  const BINUserInfo* to = player(req.targetuserid());
  auto r = std::make_shared<BINCashTransferResponse>();
  r->set_responsecode(false);
  if (!to) {
    r->set_message("Người nhận không tồn tại.");
  } else if (req.cashvalue() < config.mincashtransfer()) {
    // The minimum is tested before the balance, so a zero or negative amount gets this message
    // whenever the minimum is above zero.
    r->set_message("Số tiền chuyển tối thiểu là " + zup(config.mincashtransfer()) + ".");
  } else if (!coverable || req.cashvalue() + fee > purse.cash) {
    // The balance has to cover the fee as well. Sending 200000 with a fee of 4000 needs 204000, so
    // 203000 is refused.
    r->set_message("Bạn không đủ Zup để chuyển.");
  } else if (config.enablesecuritycheck() && (req.usersecuritykey().empty() || req.usersecuritykey().size() > kMaxSecretBytes ||
                                              req.captchasecuritykey() != captchaKey_ || req.captcha().empty())) {
    r->set_message("Mã bảo mật hoặc mã xác nhận không đúng.");
  } else {
    r->set_responsecode(true);
    r->set_message("Bạn đã chuyển " + zup(req.cashvalue()) + " cho " + to->displayname() + ".");
  }
  out.replies.push_back({1235, r});
  if (r->responsecode()) {
    // The key is dropped only after a successful transfer, so a refused one can be corrected and
    // sent again with the same challenge.
    captchaKey_.clear();  // a challenge answers one request
    // The amount and its fee leave as one movement, so 200000 with a fee of 4000 appears as a
    // single -204000.
    moveCash(purse, -(req.cashvalue() + fee), "TRANSFER", "Chuyển Zup cho " + to->displayname(), out);
  }
  out.note = "1235 transfer of " + std::to_string(req.cashvalue()) + " to " + std::to_string(req.targetuserid()) +
             (r->responsecode() ? " sent" : " refused");
}

void Desk::captcha(const std::string& body, Purse, Outcome& out) {
  BINCaptchaRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINCaptchaResponse>();
  if (!fixture("captcha", *r, 5555, out)) return;
  // A fresh key for each challenge, so that a stale one is refused.
  captchaKey_ = r->captcha().securitykey() + "-" + std::to_string(++captchas_);
  // The client has to receive the extended key, because purchaseMoney, exchangeAsset and transfer
  // compare what it sends back with captchaKey_.
  r->mutable_captcha()->set_securitykey(captchaKey_);
  r->set_responsecode(true);
  out.replies.push_back({5555, r});
  out.note = "5555 captcha";
}

}  // namespace devserver
