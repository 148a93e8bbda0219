// The composition root: links the subsystems into the start-up layer's
// registries (login scene, table scenes of the zones, mini-game overlays,
// account nodes). The platform side's start calls it once, before the
// application delegate launches.
#pragma once

namespace velkro {

void installSubsystems();

}  // namespace velkro
