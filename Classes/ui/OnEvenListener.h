// The callback interface through which dialogs, pickers and chat panels hand
// a user's choice back to the screen that opened them. A sender keeps a plain
// pointer and never frees the listener; the receiver tells events apart by
// comparing the code with its own eventCodes.
#pragma once

#include <cstdint>
#include <string>

template <class T>
class OnEvenListener {
 public:
  static constexpr int kEventCodeCount = 15;
  static constexpr int32_t kFirstEventCode = 1000;

  OnEvenListener() {
    for (int i = 0; i < kEventCodeCount; ++i) eventCodes[i] = kFirstEventCode + i;
  }
  // Listeners a dialog owns are freed through this interface.
  virtual ~OnEvenListener() = default;

  // A button of a dialog was pressed for `value`.
  virtual void onEvent(int code, T value) {
    (void)code;
    (void)value;
  }
  virtual void onEventX(int code, T value) {
    (void)code;
    (void)value;
  }
  // As onEvent, with the text typed into the dialog's edit box.
  virtual void onEvent(int code, T value, std::string text) {
    (void)code;
    (void)value;
    (void)text;
  }
  // As onEvent, with three typed texts.
  virtual void onEvent(int code, T value, std::string a, std::string b, std::string c) {
    (void)code;
    (void)value;
    (void)a;
    (void)b;
    (void)c;
  }
  // The OK button of a message box.
  virtual void onEventClickMessageBox(int code) { (void)code; }
  // A chat pick: a quick phrase (code 0, the phrase) or an emoticon (its
  // index, empty text).
  virtual void onEventClickTextEmoticonChat(int code, std::string text, bool flag) {
    (void)code;
    (void)text;
    (void)flag;
  }

  int32_t eventCodes[kEventCodeCount];
};
