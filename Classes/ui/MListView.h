// The room list as a list view. No screen lists rooms this way: the list
// stays empty whatever rooms it is given.
#pragma once

#include <vector>

#include "engine/ScrollView.h"
#include "filter_room.pb.h"

class MListView : public engine::ui::ListView {
 public:
  static engine::ui::ListView* create(std::vector<BINRoomPlay> rooms);

 protected:
  MListView() = default;
};
