/*
 * Holds the shared context and the neutral host, built on first use.
 */
#include "scenebase/GameContext.h"

namespace zorv {

TGameHost* TGameContext::NeutralHost() {
  static TGameHost host;
  return &host;
}

TGameContext& Game() {
  static TGameContext context;
  return context;
}

}  // namespace zorv
