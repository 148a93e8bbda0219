#include "Round.h"

namespace devserver {

std::unique_ptr<Round> makePhomRound();
std::unique_ptr<Round> makeXocDiaRound(int zoneId);
std::unique_ptr<Round> makeMauBinhRound();
std::unique_ptr<Round> makeLiengRound();
std::unique_ptr<Round> makeTienLenRound();
std::unique_ptr<Round> makePokerRound();
std::unique_ptr<Round> makeBaCayRound();
std::unique_ptr<Round> makeXiToRound();

RoundReply refusedTurn(int zoneId) {
  auto refused = std::make_shared<BINTurnResponse>();
  refused->set_responsecode(false);
  refused->set_zoneid(zoneId);
  refused->set_message("Chưa đến lượt của bạn.");
  return {0, 1011, refused};
}

std::optional<std::vector<std::pair<std::string, std::string>>> turnRequestArgs(const std::string& body, int zoneId) {
  BINTurnRequest req;
  if (!req.ParseFromString(body) || req.zoneid() != zoneId) return std::nullopt;
  std::vector<std::pair<std::string, std::string>> args;
  for (const auto& e : req.args()) args.emplace_back(e.key(), e.value());
  return args;
}

// Each game's round adds its zone here.
std::unique_ptr<Round> makeRound(int zoneId) {
  switch (zoneId) {
    case 4:
      return makePhomRound();
    case 15:
    case 21:
      return makeXocDiaRound(zoneId);
    case 12:
      return makeMauBinhRound();
    case 11:
      return makeLiengRound();
    case 5:
      return makeTienLenRound();
    case 3:
      return makePokerRound();
    case 1:
      return makeBaCayRound();
    case 2:
      return makeXiToRound();
    default:
      return nullptr;
  }
}

}  // namespace devserver
