/*
 * Checks a game folder in stages: database, map tree, then the maps, whose file names come from
 * the IDs in the tree. Each load has its own try block, so one bad file is reported and the rest
 * are still checked. A shared failure count decides the last line and the exit code.
 */
#include "tools/zorv-lcf/GameCheck.h"

#include <filesystem>
#include <iomanip>
#include <memory>
#include <sstream>

#include "assets/CodePageChoice.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/TextEncoding.h"

namespace zorv {
namespace {

// "code page: 1252 (Western European), score 812.5; all: 932 -3120.0, ..."
// with the asset names found for the code pages that came close.
void ReportCodePage(const std::string& folder, std::ostream& out) {
  const TCodePageDetection detection = DetectGameCodePage(folder);
  const TCodePageScore& chosen = detection.Chosen();
  // Formats in a stream of its own, so fixed notation and precision do not stick to the caller's
  // stream; 812.46 gives "812.5".
  const auto number = [](double value) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(1) << value;
    return text.str();
  };
  out << "code page: " << CodePageDescription(detection.CodePage) << ", score " << number(chosen.Score) << "; all:";
  for (const TCodePageScore& score : detection.Scores) {
    out << " " << score.CodePage << " " << number(score.Score);
    // A count of 0 is still printed; a negative one leaves the note out.
    if (score.AssetsFound >= 0) out << " (" << score.AssetsFound << " asset names found)";
  }
  out << "\n";
}

}  // namespace

int CheckGame(const std::string& folder, std::ostream& out) {
  const std::filesystem::path root(folder);
  int failures = 0;
  const auto report_error = [&](const std::string& file, const std::exception& error) {
    out << file << ": ERROR: " << error.what() << "\n";
    ++failures;
  };

  auto database = std::make_unique<TLcfDataBase>();
  try {
    database->LoadFromFile((root / kDataBaseFileName).string());
    out << kDataBaseFileName << ": " << database->Heroes.Count() << " heroes, " << database->Classes.Count()
        << " classes, " << database->Skills.Count() << " skills, " << database->Items.Count() << " items, "
        << database->Monsters.Count() << " monsters, " << database->MonsterGroups.Count() << " monster groups, "
        << database->Terrain.Count() << " terrain, " << database->Attributes.Count() << " attributes, "
        << database->Conditions.Count() << " conditions, " << database->Animations.Count() << " battle animations, "
        << database->BattlerAnimations.Count() << " battler animations, " << database->ChipSets.Count() << " tilesets, "
        << database->CommonEvents.Count() << " common events, " << database->Switches.Count() << " switches, "
        << database->Variables.Count() << " variables\n";
  } catch (const std::exception& error) {
    report_error(kDataBaseFileName, error);
  }
  auto tree = std::make_unique<TLcfMapTree>();
  // Set only once the load has returned, so a tree that failed to load is not walked for maps.
  bool tree_loaded = false;
  try {
    tree->LoadFromFile((root / kMapTreeFileName).string());
    tree_loaded = true;
    int maps = 0, areas = 0;
    for (int i = 0; i < tree->Count(); ++i) {
      const TLcfMapTreeItem* node = tree->Items(i);
      if (node->IsArea()) {
        ++areas;
      } else if (node->ID > 0) {
        // The root counts as neither: a root, three maps and one area give "3 maps, 1 areas".
        ++maps;
      }
    }
    out << kMapTreeFileName << ": " << maps << " maps, " << areas << " areas\n";
  } catch (const std::exception& error) {
    report_error(kMapTreeFileName, error);
  }

  if (tree_loaded) {
    int loaded = 0, events = 0;
    for (int i = 0; i < tree->Count(); ++i) {
      const TLcfMapTreeItem* node = tree->Items(i);
      // The root (ID 0) is the game itself, and areas have no file of their own.
      if (node->ID <= 0 || node->IsArea()) continue;
      const std::string name = MapFileName(node->ID);
      // A new object for each file, so nothing carries over from the map before, even after a
      // failed load.
      auto map = std::make_unique<TLcfMap>();
      try {
        map->LoadFromFile((root / name).string());
        // Reached only when the load did not throw. With three maps listed and one broken, the
        // line below says 2 loaded, and the result is FAILED.
        ++loaded;
        events += map->Events.Count();
      } catch (const std::exception& error) {
        report_error(name, error);
      }
    }
    out << "maps: " << loaded << " loaded, " << events << " events\n";
  }
  // Runs even after failures and adds nothing to the count, so a low score cannot turn "ok" into
  // "FAILED".
  ReportCodePage(folder, out);
  out << (failures == 0 ? "ok" : "FAILED") << "\n";
  return failures == 0 ? 0 : 1;
}

}  // namespace zorv
