// What the room list's source files share: the picture folders, the text
// lookup and the reply head of any reply.
#pragma once

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <string>

#include "LanguageManager.h"

namespace roomlist::scene {

constexpr const char* kTopFolder = "85c6a3e464c3d8a9603d7e2074eda499/";
constexpr const char* kButtonFolder = "533929e24532729ec403143a6cdd1998/";
constexpr const char* kAvatarFolder = "bc433c427fd79602a63b05e5d55c79d5/69d6cabe9cc4e88fd19069a3d0aeb3ed/";

// The reply head of any reply, read by field name.
inline std::string messageOf(const google::protobuf::Message& m) {
  const auto* field = m.GetDescriptor()->FindFieldByName("message");
  if (!field || field->type() != google::protobuf::FieldDescriptor::TYPE_STRING ||
      field->is_repeated())
    return {};
  return m.GetReflection()->GetString(m, field);
}

inline std::string text(const char* key) { return getLanguageStringWithKey(key); }

}  // namespace roomlist::scene
