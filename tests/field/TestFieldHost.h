// A field host for tests: does what the functions a test gives it do (the
// neutral host's answer where a function is unset), and is the world's host
// while it lives.
#pragma once

#include <functional>
#include <memory>

#include "field/LGD_FieldHost.h"
#include "field/LGD_World.h"

namespace zorv::fieldtest {

class TTestFieldHost final : public TLcfgFieldHost {
 public:
  TTestFieldHost() : previous_(World().Host) { World().Host = this; }
  ~TTestFieldHost() override { World().Host = previous_; }
  TTestFieldHost(const TTestFieldHost&) = delete;
  TTestFieldHost& operator=(const TTestFieldHost&) = delete;

  [[nodiscard]] bool MapInterpreterBusy() override { return Busy ? Busy() : TLcfgFieldHost::MapInterpreterBusy(); }
  void UpdateMapInterpreter() override { RunMap ? RunMap() : TLcfgFieldHost::UpdateMapInterpreter(); }
  [[nodiscard]] std::unique_ptr<TLcfgParallelInterpreter> NewParallelInterpreter() override {
    return NewInterpreter ? NewInterpreter() : TLcfgFieldHost::NewParallelInterpreter();
  }
  void SetUpBattle(const TLcfgBattleSetup& setup) override {
    Battle ? Battle(setup) : TLcfgFieldHost::SetUpBattle(setup);
  }
  void GenerateLayers(TLcfMap& map) override { Generate ? Generate(map) : TLcfgFieldHost::GenerateLayers(map); }

  std::function<bool()> Busy;
  std::function<void()> RunMap;
  std::function<std::unique_ptr<TLcfgParallelInterpreter>()> NewInterpreter;
  std::function<void(const TLcfgBattleSetup& setup)> Battle;
  std::function<void(TLcfMap& map)> Generate;

 private:
  TLcfgFieldHost* previous_;
};

}  // namespace zorv::fieldtest
