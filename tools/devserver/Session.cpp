/*
 * Runs one client's conversation: a request is dispatched by its type id, checked against the
 * login's session id where it needs one, and answered with an Outcome of replies and a log note.
 * Pushes for later wait in a timeline, which the caller drains by asking for the next due time and
 * then taking what is due. Login, logout and the table share the balances, the seat and that
 * timeline. Each table entry in the timeline carries a visit number, so a push for a table the
 * user has left is discarded. The caller supplies the time throughout.
 */
#include "Session.h"
#include "SessionParts.h"
#include "Secrets.h"

#include <algorithm>
#include <cctype>
#include <type_traits>
#include "LuckyWheel.h"
#include "SlotMachine.h"
#include "desk/Desk.h"
#include "TaiXiu.h"

#include "bet.pb.h"
#include "buy_turn.pb.h"
#include "enter_room.pb.h"
#include "enter_zone.pb.h"
#include "exit_room.pb.h"
#include "filter_room.pb.h"
#include "initialize.pb.h"
#include "instant_message.pb.h"
#include "login.pb.h"
#include "logout.pb.h"
#include "notification.pb.h"
#include "ping.pb.h"
#include "register.pb.h"
#include "reset_password.pb.h"

namespace devserver {

using namespace session;

namespace {

// Takes one to nine digits, a number that still fits a 32-bit int. The cast is needed because
// isdigit is undefined for negative char values.
bool isDecimal(const std::string& s) {
  return !s.empty() && s.size() <= 9 &&
         std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

Session::Session(Settings settings, std::function<std::string()> newSessionId)
    : settings_(std::move(settings)),
      newSessionId_(std::move(newSessionId)),
      cash_(kStartCash),
      gold_(kStartGold),
      slots_{SlotMachine(SlotMachine::kMario), SlotMachine(SlotMachine::kTreasure),
             SlotMachine(SlotMachine::kSlot777), SlotMachine(SlotMachine::kMiniPoker),
             SlotMachine(SlotMachine::kMiniThreeCards)} {
  // The fallback has to be in place before the desk and the wheel are made, as both are given this
  // pointer.
  if (!settings_.fixtures) settings_.fixtures = Fixtures::standard();
  desk_ = std::make_unique<Desk>(settings_.fixtures, kUserId, settings_.userName, settings_.password);
  if (settings_.unnamed) desk_->setDisplayName(settings_.userName);
  wheel_ = std::make_unique<LuckyWheel>(settings_.fixtures);
}

// The destructor and the moves are defined here because the header only forward-declares the desk,
// the wheel and the other parts, and destroying them needs their complete types.
Session::~Session() = default;
Session::Session(Session&&) noexcept = default;
Session& Session::operator=(Session&&) noexcept = default;

bool Session::sessionMatches(const std::string& sessionId) const {
  // The flag is tested first: before a login the stored id is empty, and an empty id in a request
  // would otherwise match it.
  return loggedIn_ && sameSecret(sessionId, sessionId_);
}

Outcome Session::handle(std::uint16_t typeId, const std::string& sessionId, const std::string& body, Millis now) {
  Outcome out;
  // Each handled type leaves this true. Only the end of the default branch sets it to false.
  out.known = true;
  // Requests of a logged-in user: a wrong session id is refused under the
  // request's own type, so the client sees an answer and not silence.
  auto needSession = [&](auto* tag) {
    using Response = std::remove_pointer_t<decltype(tag)>;
    // The tag is a null pointer that is never read. It only tells the lambda which response type
    // to build for the refusal.
    if (sessionMatches(sessionId)) return true;
    refuse<Response>(out, typeId, kNoSession);
    out.note = std::to_string(typeId) + " refused: no valid session";
    return false;
  };
  switch (typeId) {
    case kInitialize: initialize(body, out); break;
    case kPing: ping(body, out); break;
    case kLogin: login(body, out, now); break;
    case kJar: jar(body, out); break;
    case kRegister:
      refuse<BINRegisterResponse>(out, typeId, "Máy chủ thử chỉ có tài khoản demo.");
      out.note = "1000 register refused";
      break;
    case kOpenIdLogin:
      // The client reads the answer to an open-id login as a login reply.
      refuse<BINLoginResponse>(out, kLogin, "Máy chủ thử không hỗ trợ đăng nhập Facebook hay Google.");
      out.note = "1003 open-id login refused";
      break;
    case kResetPassword:
      refuse<BINResetPasswordResponse>(out, typeId, "Máy chủ thử không đổi được mật khẩu.");
      out.note = "7777 reset password refused";
      break;
    case kLogout:
      if (needSession(static_cast<BINLogoutResponse*>(nullptr))) logout(body, out);
      break;
    case kEnterZone:
      if (needSession(static_cast<BINEnterZoneResponse*>(nullptr))) enterZone(body, out, now);
      break;
    case kExitZone:
      if (needSession(static_cast<BINExitZoneResponse*>(nullptr))) exitZone(body, out);
      break;
    case kFilterRoom:
      if (needSession(static_cast<BINFilterRoomResponse*>(nullptr))) filterRoom(body, out);
      break;
    case kEnterRoom:
      if (needSession(static_cast<BINEnterRoomResponse*>(nullptr))) enterRoom(body, out, now);
      break;
    case kEnterRoomGroup:
      if (needSession(static_cast<BINEnterRoomResponse*>(nullptr))) enterRoomGroup(body, out, now);
      break;
    case kExitRoom:
      if (needSession(static_cast<BINExitRoomResponse*>(nullptr))) exitRoom(body, out);
      break;
    case kCancelExit:
      if (needSession(static_cast<BINCancelExitAfterMatchEndResponse*>(nullptr))) cancelExit(body, out);
      break;
    case kInstantMessage:
      if (needSession(static_cast<BINInstantMessageResponse*>(nullptr))) chat(body, out);
      break;
    case kInstantMessageHistory:
      if (needSession(static_cast<BINInstantMessageHistoryResponse*>(nullptr))) chatHistoryOf(body, out);
      break;
    case kBuyTurn:
      if (needSession(static_cast<BINBuyTurnResponse*>(nullptr))) wheel_->buyTurns(body, cash_, kUserId, out);
      break;
    case kTurn:
    case kLookUpGameHistory:
      // A request without a valid session, or one that no mini-game takes, falls through to the
      // handlers below instead of being refused here.
      if (sessionMatches(sessionId) && miniGameRequest(typeId, body, out)) break;
      [[fallthrough]];
    case kBet:
      // Tai Xiu takes a bet only while its overlay is open and the request names its zone. Other
      // bets go on to the table and the round.
      if (taiXiu_ && sessionMatches(sessionId)) {
        BINBetRequest req;
        if (req.ParseFromString(body) && req.zoneid() == TaiXiu::kZone) {
          taiXiu_->bet(body, cash_, gold_, kUserId, out, now);
          break;
        }
      }
      [[fallthrough]];
    default:
      // The order decides who answers: first the table's own requests, then the desk's types, and
      // last the round of the game being played.
      if (sessionMatches(sessionId) && tableRequest(typeId, body, out)) break;
      if (Desk::answers(typeId)) {
        if (!sessionMatches(sessionId)) {
          // The desk makes the refusal itself, since the response class depends on the type id and
          // is not known here.
          out.replies.push_back({typeId, Desk::refusal(typeId, kNoSession)});
          out.note = std::to_string(typeId) + " refused: no valid session";
        } else {
          desk_->handle(typeId, body, Purse{cash_, gold_}, out);
        }
        break;
      }
      // The seated user's play requests go to the game's round.
      if (seat_ && round_ && sessionMatches(sessionId)) {
        std::vector<RoundReply> replies;
        std::string note;
        // The replies and the note are collected in locals, so a round that turns the request down
        // leaves nothing in the outcome and the type ends as unknown.
        if (round_->handle(typeId, body, roundTable(), replies, note)) {
          scheduleRound(std::move(replies), &out, now);
          out.note = note;
          break;
        }
      }
      out.known = false;
      break;
  }
  return out;
}

void Session::initialize(const std::string& body, Outcome& out) {
  BINInitializeRequest req;
  if (!req.ParseFromString(body)) {
    refuse<BINInitializeResponse>(out, kInitialize, kBadRequest);
    out.note = "1111 initialize: malformed request";
    return;
  }
  auto r = make<BINInitializeResponse>();
  r->set_responsecode(true);
  // The client's own version is the current one, so it never sees an update
  // notice from the devserver.
  r->set_currentappversion(isDecimal(req.appversion()) ? req.appversion() : "1");
  r->set_downloadurl("https://velkro.example/download");
  r->set_cashcurrency("Zup");
  r->set_goldcurrency("Xu");
  r->set_forceupdate(false);
  r->set_enablequickplay(true);
  r->set_enablecashsystem(true);
  // Every wallet screen is served from the fixtures.
  r->set_enablepurchasecash(true);
  r->set_enablepurchasecard(true);
  r->set_enablepurchasesms(true);
  r->set_enablepurchaseiap(true);
  r->set_enabletopup(true);
  r->set_enablecashtogold(true);
  r->set_enablecashtransfer(true);
  r->set_enablegiftcode(true);
  r->set_cashtogoldratio(100);
  r->add_hotlines("1900 0000");
  r->set_fanpageurl("https://velkro.example/fanpage");
  r->set_websiteurl("https://velkro.example/");
  // Collects the table games, the slots, Tai Xiu and the wheel in one list, so that the filter for
  // switched-off zones below covers them all.
  std::vector<int> zones;
  for (const auto& g : games()) zones.push_back(g.zoneId);
  for (const SlotMachine& slot : slots_) zones.push_back(slot.zone());
  zones.push_back(TaiXiu::kZone);
  zones.push_back(LuckyWheel::kZone);
  for (int zone : zones) {
    if (!settings_.disabledZones.count(zone)) r->add_enablegameids(zone);
  }
  r->set_resetpwsmssyntax("VK MK");
  r->set_resetpwsmsnumber("8000");
  out.replies.push_back({kInitialize, r});
  out.note = "1111 initialize: version " + r->currentappversion();
}

void Session::ping(const std::string& body, Outcome& out) {
  BINPingRequest req;
  auto r = make<BINPingResponse>();
  // A malformed ping is still answered, with a false response code. No session is needed, so pings
  // also work before login.
  r->set_responsecode(req.ParseFromString(body));
  r->set_disconnect(false);
  out.replies.push_back({kPing, r});
}

void Session::login(const std::string& body, Outcome& out, Millis now) {
  BINLoginRequest req;
  if (!req.ParseFromString(body)) {
    refuse<BINLoginResponse>(out, kLogin, kBadRequest);
    out.note = "1001 login: malformed request";
    return;
  }
  // The password is asked of the desk, while the user name comes from the settings.
  if (req.username() != settings_.userName || !sameSecret(req.password(), desk_->password())) {
    // One text for both, so the answer does not tell which one was wrong.
    refuse<BINLoginResponse>(out, kLogin, "Sai tên đăng nhập hoặc mật khẩu.");
    out.note = "1001 login refused";
    return;
  }
  // This has to come before matchRunning() is asked, so that a match set up here counts as one to
  // go back to. The zone is cleared even when no table was found, which makes it a single attempt.
  if (settings_.keptMatchZone != 0) {
    if (!sitAtKeptMatch(settings_.keptMatchZone, now)) out.note = "no table for the kept match; ";
    settings_.keptMatchZone = 0;
  }
  // A match still running at the user's table is gone back to; otherwise
  // the login starts in the lobby.
  const bool back = matchRunning();
  // With no match to return to, any seat from before is given up, and -1 stands for being in no
  // zone.
  if (!back) {
    leaveTable();
    zoneId_ = -1;
  }
  taiXiu_.reset();
  loggedIn_ = true;
  // Each accepted login replaces the id, so requests that still carry the earlier one are refused
  // from here on.
  sessionId_ = newSessionId_();

  auto r = make<BINLoginResponse>();
  r->set_responsecode(true);
  BINUserInfo* u = r->mutable_userinfo();
  u->set_userid(kUserId);
  u->set_username(settings_.userName);
  u->set_displayname(desk_->displayName());
  u->set_avatarid(desk_->avatarId());
  BINLevel* level = u->mutable_level();
  level->set_level(5);
  level->set_name("Cao thủ");
  level->set_maxexp(2000);
  u->set_exp(750);
  u->set_cash(cash_);
  u->set_gold(gold_);
  u->set_usertype(1);
  u->set_accountverified(true);
  u->set_disablecashtransaction(false);
  u->set_securitykeyset(false);
  BINUserSetting* s = r->mutable_usersetting();
  s->set_userid(kUserId);
  s->set_autoready(desk_->autoReady());
  s->set_autodenyinvitation(desk_->autoDenyInvitation());
  r->set_sessionid(sessionId_);
  r->set_hasplayingmatch(back);
  // Events and Tai Xiu open overlays after login that the devserver does not run.
  r->set_enableevent(false);
  r->set_enablenotification(false);
  r->set_enabletx(false);
  r->set_noticetext("Chào mừng bạn đến với máy chủ thử Velkro!");
  out.replies.push_back({kLogin, r});
  // Appended rather than assigned, to keep the remark about a kept match that found no table.
  out.note += "1001 login of " + settings_.userName + " accepted";
  // Called after the login reply is queued, so what it adds to the outcome reaches the client
  // after that reply.
  if (back) reenter(out);

  // The table's pushes go on; the lobby's start again.
  timeline_.erase(std::remove_if(timeline_.begin(), timeline_.end(), [](const Timed& t) { return t.visit == 0; }),
                  timeline_.end());
  // Visit 0 marks an entry that belongs to no table. The erase above goes by that number, so a
  // second login before the headline is due leaves one headline waiting, not two.
  schedule(now + Millis(kHeadlineAfterLoginMs), Timed::What::Headline, 0, 0);
}

void Session::logout(const std::string& body, Outcome& out) {
  BINLogoutRequest req;
  // A request that parses but does not have its logout flag set is refused in the same way as a
  // malformed one.
  if (!req.ParseFromString(body) || !req.dologout()) {
    refuse<BINLogoutResponse>(out, kLogout, kBadRequest);
    out.note = "1004 logout: malformed request";
    return;
  }
  leaveTable();
  taiXiu_.reset();
  // Unlike login, this drops the table's pushes along with the lobby's, so no timeline entry is
  // delivered after a logout.
  timeline_.clear();
  loggedIn_ = false;
  sessionId_.clear();
  zoneId_ = -1;
  auto r = make<BINLogoutResponse>();
  r->set_responsecode(true);
  out.replies.push_back({kLogout, r});
  out.note = "1004 logout";
}

void Session::schedule(Millis due, Timed::What what, int step, int visit) {
  // The running number records the order of scheduling and breaks ties between entries due at the
  // same time. The reply stays empty because takeDue() builds the message of these kinds when they
  // fall due.
  timeline_.push_back({due, order_++, what, step, visit, Reply{}});
}

std::optional<Millis> Session::nextDue() const {
  // Tai Xiu keeps its own deadlines, so its next one is the starting value: with 500 there and 300
  // and 900 in the timeline, the answer is 300. No value means that nothing is waiting.
  std::optional<Millis> next = taiXiu_ ? taiXiu_->nextDue() : std::nullopt;
  for (const Timed& t : timeline_) {
    if (!next || t.due < *next) next = t.due;
  }
  return next;
}

std::vector<Reply> Session::takeDue(Millis now) {
  // Due entries leave the timeline before any is handled, so each is handled once and the loop
  // below walks a list of its own.
  std::vector<Timed> due;
  for (auto it = timeline_.begin(); it != timeline_.end();) {
    // An entry due exactly now counts as due. Otherwise nextDue() would name the present moment
    // while nothing was delivered.
    if (it->due <= now) {
      due.push_back(*it);
      it = timeline_.erase(it);
    } else {
      ++it;
    }
  }
  // The timeline is in order of scheduling, not of time. Entries due at 200, 100 and 200 with
  // numbers 5, 6 and 7 come out as 6, 5, 7.
  std::sort(due.begin(), due.end(),
            [](const Timed& a, const Timed& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
  std::vector<Reply> pushes;
  for (const Timed& t : due) {
    if (t.what == Timed::What::Headline) {
      auto r = make<BINHeadLineResponse>();
      r->set_responsecode(true);
      for (const Headline& h : headlines()) {
        BINNews* n = r->add_headlines();
        n->set_tag(h.tag);
        n->set_displayname(h.displayName);
        n->set_action(h.action);
        n->set_subject(h.subject);
      }
      pushes.push_back({kHeadLine, r});
    } else if (t.what == Timed::What::RoundPush) {
      // The visit must be the current one, or a push from an earlier table would change the
      // balance and show up at the new one.
      if (seat_ && seat_->visit == t.visit) {
        // The effect is applied here and not when the push is sent, because skipDue() comes
        // through this path too and throws the pushes away while the match still has to move on.
        if (t.onDue) t.onDue(balance(seat_->table.currency));
        // Recorded at the moment it falls due, so a re-entry knows only what has already happened
        // and not what is still scheduled.
        happened_.push_back({0, t.push.typeId, t.push.message});
        pushes.push_back(t.push);
      }
    } else if (seat_ && seat_->visit == t.visit) {
      const TableEvent& e = tableScript()[std::size_t(t.step)];
      // The type id has to fit the message that tableEvent() builds for the same step: chat for a
      // chat event, a money update for any other.
      pushes.push_back({e.kind == TableEvent::Kind::Chat ? kInstantMessage : kUpdateMoney, tableEvent(t.step)});
    }
  }
  if (taiXiu_) {
    // Tai Xiu comes last, so it works on balances that already include the effects applied in the
    // loop above.
    for (Reply& r : taiXiu_->takeDue(now, cash_, gold_, kUserId)) pushes.push_back(std::move(r));
  }
  return pushes;
}

}  // namespace devserver
