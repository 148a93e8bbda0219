/*
 * Holds the process-wide sources of the session id, the platform code and the two automatic
 * settings, and stamps outgoing requests with the first two. Setters go through install() and
 * readers through copyOf(), so both sides take the same mutex. Until a provider is installed, its
 * reader answers with a default. Both send helpers end in the virtual requestMessage(), which a
 * derived class supplies; they differ only in whether the session id is filled in.
 */
#include "RequestSenders.h"

#include <atomic>
#include <mutex>
#include <utility>

#include <google/protobuf/message.h>

namespace {

// Installed once at start-up, read by whichever thread sends; the lock keeps
// a provider from being swapped while it is copied.
struct Providers {
  std::mutex mutex;
  std::function<std::string()> sessionId;
  std::function<int()> platformCode;
  std::function<bool()> autoReady;
  std::function<bool()> autoDenyInvitation;
};

// Built on first use, and since C++11 by one thread only, so a setter also works during another
// file's static initialisation.
Providers& providers() {
  static Providers instance;
  return instance;
}

// Returns a copy so that the lock is released before the provider runs; a provider that itself
// read or installed one would otherwise block on this non-recursive mutex. A call already under
// way when a provider is swapped finishes with the old one.
template <typename Fn>
Fn copyOf(Fn Providers::*member) {
  Providers& p = providers();
  std::lock_guard<std::mutex> lock(p.mutex);
  return p.*member;
}

template <typename Fn>
void install(Fn Providers::*member, Fn value) {
  Providers& p = providers();
  std::lock_guard<std::mutex> lock(p.mutex);
  p.*member = std::move(value);
}

constexpr int kDefaultPlatformCode = 1;

// Atomic because it is read and written without the providers' mutex.
std::atomic<bool> initialized{false};

}  // namespace

void RequestSenders::setSessionIdProvider(std::function<std::string()> provider) {
  install(&Providers::sessionId, std::move(provider));
}

void RequestSenders::setPlatformCodeProvider(std::function<int()> provider) {
  install(&Providers::platformCode, std::move(provider));
}

void RequestSenders::setAutoReadyProvider(std::function<bool()> provider) {
  install(&Providers::autoReady, std::move(provider));
}

void RequestSenders::setAutoDenyInvitationProvider(std::function<bool()> provider) {
  install(&Providers::autoDenyInvitation, std::move(provider));
}

std::string RequestSenders::currentSessionId() {
  // The emptiness test is needed: calling an empty std::function throws std::bad_function_call.
  const auto provider = copyOf(&Providers::sessionId);
  return provider ? provider() : std::string();
}

int RequestSenders::currentPlatformCode() {
  const auto provider = copyOf(&Providers::platformCode);
  return provider ? provider() : kDefaultPlatformCode;
}

bool RequestSenders::storedAutoReady() {
  const auto provider = copyOf(&Providers::autoReady);
  return provider ? provider() : true;
}

bool RequestSenders::storedAutoDenyInvitation() {
  const auto provider = copyOf(&Providers::autoDenyInvitation);
  return provider ? provider() : true;
}

void RequestSenders::setInitialize(bool value) { initialized = value; }

bool RequestSenders::isInitialized() { return initialized; }

void RequestSenders::sendRequest(const google::protobuf::Message& message, int typeId) {
  requestMessage(message, currentPlatformCode(), typeId, currentSessionId());
}

void RequestSenders::sendWithoutSession(const google::protobuf::Message& message, int typeId) {
  requestMessage(message, currentPlatformCode(), typeId, std::string());
}
