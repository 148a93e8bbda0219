/*
 * Answers the Tai Xiu board lookups from stored fixtures. taiXiuBoard() parses the request,
 * boardName() maps its arguments to a fixture name, and the fixture is loaded as the reply and,
 * except for the top lists, cut to the requested page. A request that yields no board gets a
 * refusal under the same message id.
 */
#include "TaiXiuBoards.h"

#include <algorithm>

#include "TaiXiu.h"
#include "lookup_game_history.pb.h"

namespace devserver {

namespace {

constexpr std::uint16_t kLookUpGameHistory = 1036;

std::string argument(const BINLookUpGameHistoryRequest& req, const std::string& key) {
  for (const BINMapFieldEntry& e : req.args()) {
    if (e.key() == key) return e.value();
  }
  return "";
}

std::shared_ptr<BINLookUpGameHistoryResponse> refusal(const std::string& message) {
  auto r = std::make_shared<BINLookUpGameHistoryResponse>();
  r->set_responsecode(false);
  r->set_message(message);
  r->set_zoneid(TaiXiu::kZone);
  return r;
}

// The fixture of a board, or empty for a request no board answers.
std::string boardName(const BINLookUpGameHistoryRequest& req) {
  const std::string type = argument(req, "historyType");
  // Only the exact text "false" selects gold; a missing argument means cash.
  const bool cash = argument(req, "isCash") != "false";
  if (type == "1") {
    const std::string session = argument(req, "sessionId");
    // The session becomes part of a fixture name, so only 1 to 9 digits pass: "4019" gives
    // session4019, while "40a" gives no board.
    if (session.empty() || session.size() > 9 || session.find_first_not_of("0123456789") != std::string::npos) {
      return "";
    }
    return "session" + session;
  }
  if (type == "2") return cash ? "myBetsCash" : "myBetsGold";
  if (type == "3") return "statistics";
  if (type == "4") return "topByDate";
  if (type == "5") return "topLastRound";
  return "";
}

}  // namespace

void taiXiuBoard(const Fixtures* fixtures, const std::string& body, Outcome& out) {
  BINLookUpGameHistoryRequest req;
  if (!req.ParseFromString(body)) {
    out.replies.push_back({kLookUpGameHistory, refusal("Yêu cầu không hợp lệ.")});
    out.note = "1036 tai xiu board: malformed request";
    return;
  }
  const std::string name = boardName(req);
  auto r = std::make_shared<BINLookUpGameHistoryResponse>();
  if (name.empty() || !fixtures || !fixtures->get(name, *r)) {
    const bool session = argument(req, "historyType") == "1";
    out.replies.push_back({kLookUpGameHistory, refusal(session ? "Phiên này chưa có kết quả." : "Không có dữ liệu.")});
    out.note = "1036 tai xiu board refused: " + (name.empty() ? std::string("unknown") : name);
    return;
  }
  // Set after loading, so these values replace whatever the fixture holds for them.
  r->set_responsecode(true);
  r->set_zoneid(TaiXiu::kZone);
  // The top lists end with the user's two standing rows, which a page keeps.
  const bool top = name == "topByDate" || name == "topLastRound";
  auto* rows = r->mutable_histories();
  if (!top) {
    const int first = std::max(0, req.firstresult());
    const int max = req.maxresult() > 0 ? std::min(req.maxresult(), 100) : 100;
    // Skipped rows go first, then the page is trimmed. Of 250 rows with first 120 and no maximum,
    // 130 remain and the last 30 are cut to leave 100; a start past the end leaves none.
    if (first > 0) rows->DeleteSubrange(0, std::min(first, rows->size()));
    if (rows->size() > max) rows->DeleteSubrange(max, rows->size() - max);
  }
  out.replies.push_back({kLookUpGameHistory, r});
  out.note = "1036 tai xiu " + name + ": " + std::to_string(r->histories_size()) + " rows";
}

}  // namespace devserver
