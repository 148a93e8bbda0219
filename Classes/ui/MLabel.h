// The client's text factory: labels in the client's fonts, anchored at the
// lower-left corner, and three self-running effects (the floating money
// change over a seat, its slot-machine and Xoc Dia variants, and a number
// counting down). Only create() makes an MLabel; the other factories hand
// back plain engine labels. Every factory returns an autoreleased label not
// yet added anywhere, or null when the engine cannot make it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Label.h"
#include "engine/Types.h"

class MLabel : public engine::Label {
 public:
  ENGINE_CREATE_FUNC(MLabel)
  static engine::Label* create(std::string text, float size, bool bold);
  static engine::Label* create(std::string text, float size, engine::Color3B color, bool bold);
  static engine::Label* create(std::string text, float size, engine::Color3B color, int tag, bool bold);
  // A TrueType label in `fontFile`, anchored at its centre.
  static engine::Label* create(std::string fontFile, std::string text, float size);
  // A bitmap-font label, default anchor.
  static engine::Label* create(std::string text, std::string fontFile);
  static engine::Label* createTitle(std::string text, float size);
  static engine::Label* createTitleGame(std::string text, float size, engine::Color3B color);
  // Bitmap-font labels anchored at their centre.
  static engine::Label* createBMFont(std::string fontFile, int value);
  static engine::Label* createBMFont(std::string fontFile, std::string text);
  static engine::Label* createClockCountDown(int seconds, float size);
  // Shows `seconds`, one less every second down to 0, and leaves its parent
  // a second after showing 0. With 0 (or less) it just shows the number.
  static engine::Label* createCountDown(int seconds);
  // The floating money change: "+" and the amount for a gain in the win
  // font, the amount in the lose font otherwise; rises, waits `delay`,
  // rises again while fading out, then leaves its parent.
  static engine::Label* createUpdateMoney(long long amount, float delay);
  static engine::Label* createUpdateMoneySlots(long long amount, float delay);
  static engine::Label* createUpdateMoneyXocdia(long long amount);

  // The text shown for a money change: "+" before a gain.
  static std::string moneyChangeText(long long amount);

  // Font size below which a text is no longer read on a phone.
  static constexpr float kReadableSize = 14.f;
  // The one rule for a label in a frame `width` wide and `height` high (0:
  // one line's height is all there is): a text that fits stays as it is; a
  // wider one takes a smaller font, down to kReadableSize (never below its
  // own size); one still too wide breaks at spaces onto the lines the
  // height leaves room for, and what still does not fit ends in "…". The
  // label's scale is left alone: the frame is in its own units.
  static void fitInto(engine::Label* label, float width, float height = 0.f);

  ~MLabel() override;
  bool init() override;

  // Content size (the engine label's getWidth is its wrap width).
  float getWidth() const { return getContentSize().width; }
  float getHeight() const { return getContentSize().height; }

  const char* kind() const override { return "MLabel"; }

  int32_t value = 0;

 protected:
  MLabel();
};
