/*
 * Holds the process-wide registry and table exit state and maps mini-game zones to overlay tags.
 * Both objects are made on first use and never destroyed, and a reset assigns to them in place, so
 * references to them stay valid.
 */
#include "AppRegistry.h"

namespace {

struct ZoneTag {
  int zone;
  int tag;
};

constexpr ZoneTag kOverlayTags[] = {
    {17, 610}, {18, 600}, {19, 800}, {20, 860}, {22, 1050}, {23, 1051}, {25, 1052},
};

}  // namespace

AppRegistry& appRegistry() {
  static AppRegistry* registry = new AppRegistry();
  return *registry;
}

void resetAppRegistry() {
  appRegistry() = AppRegistry();
  tableExitState() = TableExitState();
}

TableExitState& tableExitState() {
  static TableExitState* state = new TableExitState();
  return *state;
}

int miniGameOverlayTag(int zone) {
  for (const ZoneTag& row : kOverlayTags) {
    if (row.zone == zone) return row.tag;
  }
  return -1;
}
