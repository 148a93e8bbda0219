// What the table base's source files share: the reply types it polls.
#pragma once

#include "MessageTypes.h"

namespace playscene {


enum ReplyType {
  kEnterZone = message_type::kEnterZone,
  kEnterRoom = message_type::kEnterRoom,
  kExitRoom = message_type::kExitRoom,
  kLockRoom = message_type::kLockRoom,
  kTextEmoticon = message_type::kSendTextEmoticon,
  kInvitationAnswer = message_type::kRelyInvitation,
  kExitZone = message_type::kExitZone,
  kViewUserInfo = message_type::kViewUserInfo,
  kChat = message_type::kInstantMessage,
  kJar = message_type::kJar,
  kChatHistory = message_type::kInstantMessageHistory,
  kHeadLine = message_type::kHeadLine,
};

}  // namespace playscene
