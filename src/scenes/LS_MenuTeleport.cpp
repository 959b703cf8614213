/*
 * Sizes the destination list from the world's teleport list and turns each row's map id into a
 * name through the map tree.
 */
#include "scenes/LS_MenuTeleport.h"

#include "data/LD_MapTree.h"
#include "field/LGD_Teleport.h"
#include "field/LGD_World.h"
#include "scenebase/GameContext.h"

namespace zorv {

void TLcfTeleportWindow::SetupDestinations() {
  Setup(0, 160, 320, 80, false);
  ItemCount = World().Teleport != nullptr ? World().Teleport->DestinationCount() : 0;
  Refresh();
  SetInputEnabled(true);
}

void TLcfTeleportWindow::DrawItem(int x, int y, int index) {
  const TLcfgTeleport* list = World().Teleport;
  // Entry 0 is skipped, so item 0 shows entry 1 and the bound is tested with the shifted index.
  if (list == nullptr || Game().MapTree == nullptr || index + 1 >= list->Count()) return;
  // A place whose map the tree lacks keeps an empty row.
  if (const TLcfMapTreeItem* node = Game().MapTree->Find(list->ItemAt(index + 1).MapId)) {
    DrawString(x, y, false, 0, node->Name);
  }
}

}  // namespace zorv
