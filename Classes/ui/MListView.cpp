/*
 * Returns an empty engine list view and ignores the rooms passed in.
 */
#include "MListView.h"

engine::ui::ListView* MListView::create(std::vector<BINRoomPlay>) { return engine::ui::ListView::create(); }
