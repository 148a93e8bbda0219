// One choice of a table-creation list: a button with an icon and a title,
// on a node that keeps touches on it from reaching what lies below.
#pragma once

#include <string>

#include "engine/Node.h"

class MButton;

namespace engine {
class EventListenerTouchOneByOne;
}

class ItemCreateRoom : public engine::Node {
 public:
  // The node is (width, height); its button stands centred in slot
  // `index` of a row of such slots.
  static ItemCreateRoom* create(std::string picture, std::string icon, std::string title, int tag, int index,
                                float width, float height);

  ~ItemCreateRoom() override;
  void onExit() override;
  bool init() override;

  MButton* getButton() const { return button; }

  const char* kind() const override { return "ItemCreateRoom"; }

 protected:
  ItemCreateRoom();

 private:
  bool build(const std::string& picture, const std::string& icon, const std::string& title, int tag, int index,
             float width, float height);

  MButton* button = nullptr;
};
