// Header-only: for tests that link the request senders.
#pragma once

#include <google/protobuf/message.h>

#include <memory>
#include <string>
#include <vector>

#include "RequestSenders.h"

namespace harness {

// Keeps every request the screens send, in order, instead of framing it.
class RecordingSenders : public RequestSenders {
 public:
  // Owns its copy of the message, so the sender may change or free the original.
  struct Sent {
    int typeId;
    std::unique_ptr<google::protobuf::Message> message;
  };
  void requestMessage(const google::protobuf::Message& message, int, int typeId, const std::string&) override {
    // New() makes an empty message of the same concrete type, which the casts in last() and all()
    // depend on.
    std::unique_ptr<google::protobuf::Message> copy(message.New());
    copy->CopyFrom(message);
    sent.push_back({typeId, std::move(copy)});
  }
  // Pings are not recorded, so they do not show up in types() or count().
  void startPing(const google::protobuf::Message&, int, int, const std::string&) override {}

  std::vector<int> types() const {
    std::vector<int> out;
    for (const Sent& s : sent) out.push_back(s.typeId);
    return out;
  }
  int count(int typeId) const {
    int n = 0;
    for (const Sent& s : sent) n += s.typeId == typeId;
    return n;
  }
  template <class T>
  const T& last() const {
    // Something must have been sent already. A last message of another type throws std::bad_cast.
    return dynamic_cast<const T&>(*sent.back().message);
  }
  template <class T>
  std::vector<const T*> all(int typeId) const {
    std::vector<const T*> out;
    for (const Sent& s : sent) {
      // A message that is not a T gives a null entry. The pointers stay owned by sent.
      if (s.typeId == typeId) out.push_back(dynamic_cast<const T*>(s.message.get()));
    }
    return out;
  }
  std::vector<Sent> sent;
};

}  // namespace harness
