/*
 * Keeps the one shared set of globals, constructed on the first call.
 */
#include "scenebase/GameGlobals.h"

namespace zorv {

TGameGlobals& Game() {
  static TGameGlobals globals;
  return globals;
}

}  // namespace zorv
