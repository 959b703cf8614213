// What the map runtime asks of the layers built above it: the map
// interpreter, the parallel interpreters of events and common events, the
// battle scene and the map generator. The frame implements it and installs
// it as `World().Host`; until then, and in tests that need no more, the
// neutral host does what each operation's comment states.
#pragma once

#include <memory>

#include "field/LGD_MapLinks.h"

namespace zorv {

class TLcfMap;
struct TLcfgBattleSetup;

class TLcfgFieldHost {
 public:
  virtual ~TLcfgFieldHost() = default;

  // The map interpreter has a script on its stack (neutral: never busy).
  [[nodiscard]] virtual bool MapInterpreterBusy() { return false; }
  // One frame of the map interpreter (neutral: nothing runs).
  virtual void UpdateMapInterpreter() {}
  // The parallel interpreter of a new run-time event or common event
  // (neutral: the idle stand-in).
  [[nodiscard]] virtual std::unique_ptr<TLcfgParallelInterpreter> NewParallelInterpreter() {
    return std::make_unique<TLcfgIdleInterpreter>();
  }
  // The battle scene takes the set-up as the field leaves for it; the field
  // switches the scene either way (neutral: nothing).
  virtual void SetUpBattle(const TLcfgBattleSetup& /*setup*/) {}
  // Generates the layers of a map whose file asks for it (neutral: the
  // layers are kept as stored).
  virtual void GenerateLayers(TLcfMap& /*map*/) {}
};

}  // namespace zorv
