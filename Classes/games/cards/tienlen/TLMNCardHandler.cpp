/*
 * Builds the shared card-rule handler lazily through a function-local static.
 */
#include "tienlen/TLMNCardHandler.h"

TLMNCardHandler* TLMNCardHandler::getInstance() {
  static TLMNCardHandler* const instance = new TLMNCardHandler();
  return instance;
}
