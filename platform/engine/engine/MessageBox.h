#pragma once

#include <string>
#include <vector>

namespace engine {

// The platform's native message box. Headless it records each call.
void MessageBox(const char* message, const char* title);

struct MessageBoxCall {
  std::string message;
  std::string title;
};

const std::vector<MessageBoxCall>& messageBoxCalls();
void clearMessageBoxCalls();

}  // namespace engine
