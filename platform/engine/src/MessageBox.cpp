/*
 * Keeps each requested message box in a process-wide list instead of showing it; null texts become
 * empty strings, and entries stay until cleared.
 */
#include "engine/MessageBox.h"

namespace engine {

namespace {
std::vector<MessageBoxCall>& calls() {
  static auto* list = new std::vector<MessageBoxCall>();
  return *list;
}
}  // namespace

void MessageBox(const char* message, const char* title) {
  calls().push_back(MessageBoxCall{message ? message : "", title ? title : ""});
}

const std::vector<MessageBoxCall>& messageBoxCalls() { return calls(); }

void clearMessageBoxCalls() { calls().clear(); }

}  // namespace engine
