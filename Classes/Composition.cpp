#include "Composition.h"

#include "AppRegistry.h"

namespace velkro {

void installSubsystems() {
  // Each subsystem adds its entries here as it joins the build: the login
  // scene (appRegistry().loginScene), the table scenes by zone, the
  // mini-game overlays by zone, the bubble, the level-up node and the
  // lobby's exit prompt. Until then the entries stay empty and their
  // callers do nothing.
  (void)appRegistry();
}

}  // namespace velkro
