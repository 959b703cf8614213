// The start-up wiring of the interpreters into the map runtime and the field
// scene, and the interpreter's state for --state-out. What the interpreters
// ask of the scenes above them is the scripter host's (LGD_ScripterHost.h).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "data/Json.h"
#include "field/LGD_World.h"

namespace zorv {

class TLcfgScripter;

// Wires the interpreters into the map runtime and the field scene: the
// map's busy test, the parallel interpreter of every new run-time event and
// common event, and the field's frame of the map interpreter. The frame
// calls it once, after `World().Map` and `World().FieldScene` exist and
// before the first map is loaded and the common events are built.
void InstallScripterLinks(TLcfgScripter& mapScripter);

// The map interpreter for `--state-out`: its stack depth and waits, and the
// message window's lines while it is shown.
[[nodiscard]] TJson DescribeScripterState(const TLcfgScripter& scripter);

}  // namespace zorv
