// A small panel of on/off options, one tick box a row. It knows nothing of
// the rules it shows: a tapped row toggles its tick and the listener hears
// the row's code and new state. A touch outside the panel closes it.
#pragma once

#include <string>
#include <vector>

#include "OnEvenListener.h"
#include "Popup.h"
#include "engine/ScrollView.h"
#include "engine/Widgets.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class NodeChangeRule : public Popup {
 public:
  using TouchEventType = engine::ui::Widget::TouchEventType;
  static constexpr float kFadeSeconds = 0.3f;
  static constexpr int kTickTag = 111;
  static constexpr const char* kFramePicture = "2e2630c42b58d2699ea916aec5fd8266/bg_popup.txt";
  static constexpr const char* kRowPicture = "2e2630c42b58d2699ea916aec5fd8266/btn_clicked.txt";
  static constexpr const char* kBoxPicture = "2e2630c42b58d2699ea916aec5fd8266/bg_checkbox.txt";
  static constexpr const char* kTickPicture = "b112adfe4037cb3206c051c42621f912/sprite_tich.txt";

  // `texts`[i], `codes`[i] and `ticked`[i] describe row i; `otherTexts`[i]
  // travels with it unshown. Rows beyond the shortest list are not made.
  NodeChangeRule(OnEvenListener<bool>* listener, std::vector<std::string> otherTexts,
                 std::vector<std::string> texts, const int* codes, const bool* ticked, int count);
  ~NodeChangeRule() override;
  void onExit() override;
  void appear() override;
  void disappear() override;

  void menuPopupCallBack(engine::Ref* sender, TouchEventType type, engine::Sprite* box,
                         engine::Label* label, std::string otherText, std::string text, int code);

  engine::ui::ScrollView* getList() const { return list; }
  engine::Sprite* getFrame() const { return frameSprite; }
  bool isBuilt() const { return built; }
  bool isClosed() const { return closed; }

  const char* kind() const override { return "NodeChangeRule"; }

 private:
  void build(const std::vector<std::string>& otherTexts, const std::vector<std::string>& texts,
             const int* codes, const bool* ticked, int count);

  OnEvenListener<bool>* listener = nullptr;
  engine::ui::ScrollView* list = nullptr;
  bool built = false;
  bool closed = false;
};
