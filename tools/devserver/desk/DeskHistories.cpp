// The wallet's histories: the fixtures' past entries after what this
// session did, newest first.
#include "desk/Desk.h"
#include "desk/Paging.h"

#include "Session.h"

namespace devserver {

// Shows the entries moveCash() recorded, followed by those of the fixture. Nothing is sorted here:
// the order is that of moneyLogs_.
void Desk::moneyHistory(const std::string& body, Purse, Outcome& out) {
  BINLookUpMoneyHistoryRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINLookUpMoneyHistoryResponse>();
  r->set_responsecode(true);
  // The lambda copies an entry into the reply, so later changes to the list do not reach a reply
  // already queued.
  addPage(moneyLogs_, req.firstresult(), req.maxresult(), [&](const BINMoneyLog& l) { *r->add_moneylogs() = l; });
  out.replies.push_back({1214, r});
  // Counts the entries of this page, not the whole history.
  out.note = "1214 money history: " + std::to_string(r->moneylogs_size());
}

// Reads a list of its own: a cash movement logged by moveCash() does not appear here unless the
// handler also adds it to purchases_.
void Desk::purchaseHistory(const std::string& body, Purse, Outcome& out) {
  BINPurchaseCashHistoryRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINPurchaseCashHistoryResponse>();
  r->set_responsecode(true);
  addPage(purchases_, req.firstresult(), req.maxresult(),
          [&](const BINPurchaseCashHistory& h) { *r->add_purchasehistories() = h; });
  out.replies.push_back({1227, r});
  out.note = "1227 purchase history: " + std::to_string(r->purchasehistories_size());
}

// Pages through goldExchanges_, which moveGold() does not fill; an exchange has to be added there
// by the handler that makes it.
void Desk::exchangeGoldHistory(const std::string& body, Purse, Outcome& out) {
  BINExchangeGoldHistoryRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINExchangeGoldHistoryResponse>();
  r->set_responsecode(true);
  // An empty list still gives an accepted reply, with no entries.
  addPage(goldExchanges_, req.firstresult(), req.maxresult(),
          [&](const BINExchangeGoldHistory& h) { *r->add_exchangehistories() = h; });
  out.replies.push_back({1228, r});
  out.note = "1228 gold exchange history: " + std::to_string(r->exchangehistories_size());
}

// The reply's field has the same name as in the gold history but holds BINExchangeAsset entries,
// so the two lists and their type ids, 1226 and 1228, cannot be swapped.
void Desk::exchangeAssetHistory(const std::string& body, Purse, Outcome& out) {
  BINExchangeAssetHistoryRequest req;
  if (!req.ParseFromString(body)) return;
  auto r = std::make_shared<BINExchangeAssetHistoryResponse>();
  r->set_responsecode(true);
  addPage(assetExchanges_, req.firstresult(), req.maxresult(),
          [&](const BINExchangeAsset& h) { *r->add_exchangehistories() = h; });
  out.replies.push_back({1226, r});
  out.note = "1226 redeem history: " + std::to_string(r->exchangehistories_size());
}

}  // namespace devserver
