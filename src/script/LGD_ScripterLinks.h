// The map interpreter's state for --state-out. What the interpreters ask of
// the scenes above them is the scripter host's (LGD_ScripterHost.h).
#pragma once

#include "data/Json.h"

namespace zorv {

class TLcfgScripter;

// The map interpreter for `--state-out`: its stack depth and waits, and the
// message window's lines while it is shown.
[[nodiscard]] TJson DescribeScripterState(const TLcfgScripter& scripter);

}  // namespace zorv
