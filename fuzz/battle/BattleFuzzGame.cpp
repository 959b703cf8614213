/*
 * Turns one input into a generated database and one headless battle, played until the scene
 * changes or the frame limit stops it. A single byte stream feeds it all in a fixed order: random
 * seed, battle set-up, database, then the keys of each frame. Adding, dropping or moving a read
 * therefore changes what every later byte of a stored input means. The constructor builds the
 * folder, scenes and wiring once and puts raw pointers to them into the global Game() and World(),
 * and the destructor takes them out again, so two instances must not live at once. Each Play
 * rebuilds the database and resets the save data and battle scene before it fights.
 */
#include "fuzz/battle/BattleFuzzGame.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "assets/AssetLookup.h"
#include "battle/LS_Battle.h"
#include "battlers/BattlerLinks.h"
#include "battlers/LGD_Player.h"
#include "data/Catalog.h"
#include "data/DataBaseObj.h"
#include "data/LD_EventCodes.h"
#include "data/Random.h"
#include "field/LGD_PartyInfo.h"
#include "field/LGD_World.h"
#include "field/LS_Field.h"
#include "frame/GameWiring.h"
#include "graphics/AuroraXyz.h"
#include "graphics/GR_System.h"
#include "graphics/SystemGraphicMaker.h"
#include "scenebase/GameContext.h"
#include "scenes/LS_SaveFile.h"
#include "scenes/SaveData.h"
#include "systemstate/LGD_System.h"
#include "windows/MessagePool.h"
#include "windows/MessageWindow.h"

namespace zorv::fuzz {

namespace {

// The names a string of the database may take: pictures the folder has,
// and one it has not.
constexpr const char* kNames[] = {"", "M1", "M2", "Hero", "Blast", "Arena", "Faces", "System", "Missing"};

// The commands a battle page or a common event is made of.
constexpr int32_t kCodes[] = {
    kShowMessage,      kMonsterHp,   kMonsterSp,      kMonsterCondition, kShowMonster,        kBattleBackground,
    kBattleAnimation,  kForceFlee,   kEndBattle,      kCallCommonEvent,  kChangeHp,           kChangeCondition,
    kChangeParty,      kChangeLevel, kChangeSkills,   kChangeEquipment,  kChangeExp,          kWait,
    kConditionalBranch, kBattleBranch, kBattleElse,   kLabel,            kJumpToLabel,        kBreakLoop,
    kGameOver,         kFlashScreen, kShakeScreen,    kEndEventProcessing, kEnd};

// Writes an 8-bit picture of 8 by 8 pixel squares; the seed shifts both the pattern and the first
// palette component, so pictures can be told apart.
void WritePicture(const std::filesystem::path& path, int width, int height, int seed) {
  TAuroraXyz image;
  image.SetFormat(TAuroraPixelFormat::pf8bit, width, height);
  // Entry 0 is left as SetFormat made it. The casts wrap on purpose: entry 100 with seed 1 gives
  // 301, stored as 45.
  for (int i = 1; i < 256; ++i) {
    image.Palette[static_cast<size_t>(i)] = {static_cast<uint8_t>(i * 3 + seed), static_cast<uint8_t>(255 - i),
                                             static_cast<uint8_t>(i * 7)};
  }
  for (int y = 0; y < height; ++y) {
    // Only the palette indexes 0, 60, 120 and 180 occur. With seed 1 the pixel at (8, 0) gets (1 +
    // 0 + 1) % 4 * 60 = 120.
    for (int x = 0; x < width; ++x) image.Row(y)[x] = static_cast<uint8_t>((x / 8 + y / 8 + seed) % 4 * 60);
  }
  const std::vector<uint8_t> bytes = image.SaveToBytes();
  // An output stream makes no folders, so the parent has to exist before the file is opened.
  std::filesystem::create_directories(path.parent_path());
  // The stream is a temporary, so the file is flushed and closed by the end of this statement.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A script of commands from the bytes, ended at indent 0.
void MakeScript(TLcfEventScriptList& script, TFuzzBytes& in) {
  script.Clear();
  const int lines = in.Below(12);
  // At most 11 lines, and fewer when the bytes run out, so a short input does not pad its scripts
  // with zero commands.
  for (int i = 0; i < lines && !in.AtEnd(); ++i) {
    TLcfEventScriptLine& line = script.Append();
    line.Code = kCodes[in.Below(static_cast<int>(std::size(kCodes)))];
    // The indent is drawn on its own and not matched to the line before, so branches without a
    // body and bodies without a branch both occur.
    line.Indent = in.Below(3);
    line.Text = kNames[in.Below(static_cast<int>(std::size(kNames)))];
    const int args = in.Below(9);
    for (int a = 0; a < args; ++a) line.Args.push_back(in.Value());
  }
  // Added even when no line was drawn, so a script is never empty. kEnd is also in kCodes and may
  // turn up earlier, at any of the three indents.
  script.Append(kEnd, 0, "", {});
}

// `data` must point at a std::vector of exactly T, since the cast is unchecked. The buffer gets 0
// to 7 elements, and values too wide for T are cut: 9999 becomes 15 in a uint8_t.
template <typename T>
void FillBuffer(void* data, TFuzzBytes& in) {
  auto& buffer = *static_cast<std::vector<T>*>(data);
  buffer.resize(static_cast<size_t>(in.Below(8)));
  for (T& element : buffer) element = static_cast<T>(in.Value());
}

}  // namespace

// The first byte picks the kind of number and the following ones fill it in. Bytes 4, 6 give -1 -
// 6 % 4 = -3, and bytes 6, 2 give 9999. Past the end of the input the result is 0.
int32_t TFuzzBytes::Value() {
  switch (Byte() % 8) {
    case 0:
    case 1:
    case 2:
      // Three of the eight kinds end here, so small numbers, which can name records of the small
      // tables, come up more often than other kinds.
      return Byte() % 8;
    case 3:
      return Byte();
    case 4:
      return -1 - Byte() % 4;
    case 5:
      return static_cast<int16_t>(Byte() | Byte() << 8);
    case 6: {
      constexpr int32_t kEnds[] = {INT32_MAX, INT32_MIN, 9999, 99999, 1000000, 999, 100, 255};
      // The modulus is the length of kEnds, so the two have to change together.
      return kEnds[Byte() % 8];
    }
    default: {
      // Unsigned, so that shifting into the top bit is well defined. The first byte read ends up
      // highest: 0, 0, 1, 2 gives 258.
      uint32_t value = 0;
      for (int i = 0; i < 4; ++i) value = value << 8 | Byte();
      return static_cast<int32_t>(value);
    }
  }
}

TBattleFuzzGame::TBattleFuzzGame() {
  // The random suffix lets several fuzz processes run side by side, each with a folder of its own.
  folder_ = std::filesystem::temp_directory_path() / ("zorv-battle-fuzz-" + std::to_string(std::random_device()()));
  // WritePicture makes the folders it needs; these two are made here for the system pictures,
  // which are written another way.
  std::filesystem::create_directories(folder_ / "System");
  std::filesystem::create_directories(folder_ / "System2");
  test::WriteXyzFile((folder_ / "System/System.xyz").string(), test::MakeSystemBitmap());
  test::WriteXyzFile((folder_ / "System2/System.xyz").string(), test::MakeSystem2Bitmap());
  // The file names are those that kNames and the fixed part of BuildDatabase use, so a rename has
  // to be made in all of these places.
  WritePicture(folder_ / "Monster/M1.xyz", 32, 32, 1);
  WritePicture(folder_ / "Monster/M2.xyz", 64, 48, 2);
  WritePicture(folder_ / "BattleCharSet/Hero.xyz", 144, 96, 3);
  WritePicture(folder_ / "BattleWeapon/Hero.xyz", 192, 128, 4);
  WritePicture(folder_ / "Battle/Blast.xyz", 480, 96, 5);
  WritePicture(folder_ / "Battle2/Blast.xyz", 640, 128, 6);
  WritePicture(folder_ / "Backdrop/Arena.xyz", 320, 160, 7);
  WritePicture(folder_ / "FaceSet/Faces.xyz", 192, 192, 8);
  WritePicture(folder_ / "Frame/System.xyz", 320, 240, 9);
  GameAssets() = TAssetLookup(folder_.string(), "");

  display_.SetFrameRate(60);
  display_.Start();
  // The context gets plain pointers to members of this object and owns none of them, except for
  // the shared system graphic.
  TGameContext& game = Game();
  game.Display = &display_;
  game.Input = &input_;
  game.MapTree = &tree_;
  game.CurrentMap = &current_;
  game.GameFolder = folder_.string() + "/";
  game.SystemGraphic = std::make_shared<TLcfSystemGraphic>();
  game.SystemGraphic->SetBoard(&display_.Board());
  DataBase().Clear();
  // Made before the lines below, which take pointers and references into it.
  save_ = std::make_unique<TLcfgSaveData>();
  game.System = &save_->System();
  SetFieldView(&save_->PartyInfo());
  field_ = std::make_unique<TLcfFieldScene>();
  battle_ = std::make_unique<TLcfBattleScene>();
  save_scene_ = std::make_unique<TLcfSaveFileScene>(*save_);
  World().FieldScene = field_.get();
  wiring_ = std::make_unique<TGameWiring>();
  // Comes after the scenes and the save data because it is handed references to all of them.
  wiring_->Install(*field_, *battle_, *save_scene_, *save_, [] { return nullptr; });
  // The frame limit ends a battle as --frames ends the program; the keys
  // of the next frame go in as a script's would.
  display_.OnFrameDone = [this] {
    // The throw climbs out of whatever was waiting for the frame, even a wait nested inside the
    // battle's Update, up to the catch in Play. Frame 300 still passes and the 301st call throws.
    if (++frames_ > kMaxFrames) throw EAuroraDrawAbort{};
    // Runs after a frame is done, so the first pass of a battle sees no key held and the first key
    // byte acts on the second frame.
    if (keys_ != nullptr) PressKeys(*keys_);
  };
}

// The scenes and the wiring go before save_, which they were given references to. The globals are
// then replaced by empty ones, so that no pointer into this object outlives it.
TBattleFuzzGame::~TBattleFuzzGame() {
  battle_.reset();
  save_scene_.reset();
  field_.reset();
  wiring_.reset();
  save_.reset();
  SetFieldView(nullptr);
  Game() = TGameContext{};
  World() = TLcfgWorld{};
  GameAssets() = TAssetLookup();
  // With an error code the removal does not throw on a file system failure, which would end the
  // program if it left a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

// Works on any record through its own field descriptions: DescribeFields gives the address, kind
// and element type of each field, and the new value is written straight to that address. The casts
// below are right only as long as the descriptions match the real members.
void TBattleFuzzGame::Scramble(TCatalogBaseItem& record, TFuzzBytes& in, int depth) {
  TCatalogFields described(false);
  record.DescribeFields(described);
  // A copy: the lists below describe their own records with the same pool.
  const std::vector<TCatalogVarData> fields = described.Fields();
  // The byte says how many fields stay as they are before the next change.
  size_t next = in.Byte() % 24;
  // Each step skips 0 to 23 fields. A start of 5 followed by step bytes 0 and 30 visits fields 5,
  // 6 and 13, as 30 % 24 + 1 = 7. The step byte is also read after a field that was passed over.
  for (size_t i = next; i < fields.size() && !in.AtEnd(); i += 1 + in.Byte() % 24) {
    const TCatalogVarData& field = fields[i];
    // Scripts are filled by MakeScript alone, which ends them properly; random values here would
    // undo that.
    if (field.Form == TJsonForm::EventScript || field.Form == TJsonForm::Derived) continue;
    switch (field.Kind) {
      case TFieldKind::Int:
        *static_cast<int32_t*>(field.Data) = in.Value();
        break;
      case TFieldKind::Byte:
        // A bool may hold only 0 or 1, so it takes one bit and not a value from Value().
        if (field.IsBool) {
          *static_cast<bool*>(field.Data) = (in.Byte() & 1) != 0;
        } else {
          *static_cast<uint8_t*>(field.Data) = static_cast<uint8_t>(in.Value());
        }
        break;
      case TFieldKind::String:
        *static_cast<std::string*>(field.Data) = kNames[in.Below(static_cast<int>(std::size(kNames)))];
        break;
      case TFieldKind::Block: {
        const uint32_t width = field.Element == TElementType::UInt8 ? 1 : field.Element == TElementType::Int32 ? 4 : 2;
        // A block smaller than one element would make the index below a remainder by zero.
        if (field.Size < width) break;
        // Size is in bytes, so Size / width is the number of elements. The unsigned cast keeps
        // negative draws in range: -1 in a block of six becomes 4294967295 % 6 = 3.
        const uint32_t index = static_cast<uint32_t>(in.Value()) % (field.Size / width);
        const int32_t value = in.Value();
        // Copied as bytes, which needs no alignment. On a little-endian machine these are the low
        // bytes, so 300 in a one-byte element is stored as 44.
        std::copy_n(reinterpret_cast<const uint8_t*>(&value), width,
                    static_cast<uint8_t*>(field.Data) + static_cast<size_t>(index) * width);
        break;
      }
      case TFieldKind::Buffer:
        // The element type chooses the vector type that FillBuffer casts to, so a new element type
        // needs a case here and a width above.
        switch (field.Element) {
          case TElementType::UInt8:
            FillBuffer<uint8_t>(field.Data, in);
            break;
          case TElementType::Int16:
            FillBuffer<int16_t>(field.Data, in);
            break;
          case TElementType::UInt16:
            FillBuffer<uint16_t>(field.Data, in);
            break;
          case TElementType::Int32:
            FillBuffer<int32_t>(field.Data, in);
            break;
        }
        break;
      case TFieldKind::List:
        // At depth 0 nested lists and records stay untouched, which bounds the recursion.
        if (depth > 0) {
          auto& list = *static_cast<TCatalog*>(field.Data);
          // Resizes to 0 to 5 records. If the chance takes the last byte and succeeds, the count
          // reads as 0 and the list is emptied.
          if (in.Chance(25)) list.SetCount(in.Below(6));
          for (int n = 0; n < list.Count() && !in.AtEnd(); ++n) Scramble(*list.Items(n), in, depth - 1);
        }
        break;
      case TFieldKind::Record:
        if (depth > 0) Scramble(*static_cast<TCatalogBaseItem*>(field.Data), in, depth - 1);
        break;
      default:
        break;
    }
  }
}

// Builds a fixed game that can be fought as it stands, then lets the bytes bend it. With few bytes
// left the battle is close to the fixed one, so even short inputs get into the fight.
void TBattleFuzzGame::BuildDatabase(TFuzzBytes& in) {
  TLcfDataBase& database = DataBase();
  // The database is global and still holds what the previous input made of it.
  database.Clear();
  // A small sound game to start from: heroes with grown stats, equipment,
  // skills and the five battle commands; monsters with actions; a group.
  const std::pair<const char*, int32_t> commands[] = {{"Attack", kBattleCommandAttack},
                                                      {"Magic", kBattleCommandSkill},
                                                      {"Guard", kBattleCommandDefend},
                                                      {"Item", kBattleCommandItem},
                                                      {"Run", kBattleCommandEscape}};
  for (int i = 0; i < 5; ++i) {
    TLcfBattleCMDItem& command = database.Battle.Commands.GetOrCreate(i + 1);
    command.Name = commands[i].first;
    command.Type = commands[i].second;
  }
  database.System.SystemName = "System";
  database.System.SystemName2 = "System";
  database.System.BattleTestBackdrop = "Arena";
  database.Vocabulary.BattleStart = "Go";
  database.Heroes.SetCount(4);
  database.System.TestPlayers.Clear();
  for (int id = 1; id <= 4; ++id) {
    TLcfPlayerItem& hero = *database.Heroes.Find(id);
    hero.Name = "H";
    hero.FaceName = "Faces";
    hero.FaceIndex = id - 1;
    for (int stat = 0; stat < 6; ++stat) {
      for (int level = 1; level <= kMaxLevel; ++level) {
        // The curves lie one stat after another, each kMaxLevel long. Stat 0 at level 5 is 5 * 5 =
        // 25, and stat 5 at level 20 is 10 * 20 = 200.
        hero.Curves[static_cast<size_t>(stat * kMaxLevel + level - 1)] = static_cast<uint16_t>((5 + stat) * level);
      }
    }
    // Slots after the fifth have to read as no command, so all are filled before the first five
    // are set.
    hero.BattleCommands.fill(kNoBattleCommand);
    for (int c = 0; c < 5; ++c) hero.BattleCommands[static_cast<size_t>(c)] = c + 1;
    TLcfPlayerLearningItem& learned = hero.Skills.Append();
    learned.Level = 1;
    // Heroes 1 and 3 learn skill 2, heroes 2 and 4 learn skill 1, so both scopes below can be used
    // by the party.
    learned.SkillID = 1 + id % 2;
    TLcfTestPlayerItem& tester = database.System.TestPlayers.Append();
    tester.PlayerID = id;
    tester.Level = 5 * id;
    tester.Equipment = {1, 0, 0, 0, 0};
  }
  TLcfAnimation2Item& sprite = database.BattlerAnimations.GetOrCreate(1);
  sprite.Clear();
  for (int p = 0; p < TLcfAnimation2Item::kPoseCount; ++p) sprite.GetPose(p).PictureName = "Hero";
  sprite.GetWeapon(0).PictureName = "Hero";
  TLcfItemItem& sword = database.Items.GetOrCreate(1);
  sword.Type = kItemWeapon;
  sword.Animation = 1;
  sword.HeroUsableCount = 4;
  TLcfItemItem& potion = database.Items.GetOrCreate(2);
  potion.Type = kItemMedicine;
  potion.HpPoints = 50;
  potion.BattleUsable = true;
  for (int id = 1; id <= 2; ++id) {
    TLcfSkillItem& skill = database.Skills.GetOrCreate(id);
    skill.Name = "S";
    // Points at the animation with the same ID, made in the next loop; the two loops must cover
    // the same IDs.
    skill.Animation = id;
    skill.SpCost = id;
    skill.BaseEffect = 20;
    skill.AffectsHp = true;
    skill.Scope = id == 1 ? kScopeEnemy : kScopeAllEnemies;
  }
  for (int id = 1; id <= 2; ++id) {
    TLcfAnimationItem& animation = database.Animations.GetOrCreate(id);
    animation.Clear();
    animation.PictureName = "Blast";
    animation.Frames().SetCount(4);
    for (int f = 0; f < 4; ++f) animation.Frames().Items(f)->Cells.Append().Pattern = f;
  }
  database.Conditions.SetCount(3);
  database.Attributes.SetCount(2);
  database.Terrain.SetCount(2);
  database.Terrain.Find(1)->BackdropName = "Arena";
  for (int id = 1; id <= 3; ++id) {
    TLcfMonsterItem& monster = database.Monsters.GetOrCreate(id);
    monster.Name = "M";
    monster.PictureName = id == 2 ? "M2" : "M1";
    monster.MaxHp = 20 * id;
    monster.Agility = 8 * id;
    TLcfMonsterActItem& act = monster.Actions.Append();
    // Monsters 1 and 2 use a basic action; only the third uses a skill, so both paths are there
    // without any change from the bytes.
    act.Kind = id == 3 ? kMonsterActSkill : kMonsterActBasic;
    act.SkillID = 1;
  }
  TLcfMonGroupItem& group = database.MonsterGroups.GetOrCreate(1);
  group.Members.Clear();
  for (int i = 0; i < 3; ++i) {
    TLcfMonGroupMonsterItem& member = group.Members.Append();
    member.MonsterID = i + 1;
    // Puts the three members at x 60, 110 and 160.
    member.X = 60 + 50 * i;
    member.Y = 100;
  }
  database.CommonEvents.SetCount(1);

  // What the bytes make of it: first the scripts, then every table's
  // records changed here and there.
  TLcfMonGroupItem& first = *database.MonsterGroups.Find(1);
  const int pages = in.Below(4);
  first.Pages.SetCount(pages);
  for (int p = 0; p < pages; ++p) {
    TLcfBattleEventPageItem& page = *first.Pages.Items(p);
    // Depth 0 changes only the trigger's own plain fields and buffers.
    Scramble(page.Trigger, in, 0);
    MakeScript(page.Script, in);
  }
  MakeScript(database.CommonEvents.Items(0)->Script, in);
  // One draw in four may be any number, the others are 0 to 2, so layouts outside the usual range
  // are tried without crowding out the rest.
  database.Battle.Layout = in.Below(4) == 3 ? in.Value() : in.Below(3);
  database.Battle.AutoPlacement = in.Below(2);
  TCatalog* const tables[] = {&database.Heroes,     &database.Skills,        &database.Items,
                              &database.Monsters,   &database.MonsterGroups, &database.Terrain,
                              &database.Attributes, &database.Conditions,    &database.Animations,
                              &database.Classes,    &database.BattlerAnimations};
  // Goes on with a chance of 180 in 256. Stopping before the bytes are used up leaves some for the
  // keys.
  while (!in.AtEnd() && in.Chance(70)) {
    // 0 to 10 pick a table, 11 the battle settings, 12 the system record and 13 the vocabulary. A
    // table added to the list moves the last three and so changes what stored inputs mean.
    const int choice = in.Below(static_cast<int>(std::size(tables)) + 3);
    if (choice < static_cast<int>(std::size(tables))) {
      TCatalog& table = *tables[choice];
      // Shrinking a table leaves the IDs in other records as they are, so references to records
      // that are gone are part of the test.
      if (in.Chance(15)) table.SetCount(in.Below(6));
      // A table may be empty, after the line above or from the start, and then has no record to
      // pick.
      if (table.Count() > 0) Scramble(*table.Items(in.Below(table.Count())), in, 2);
    } else if (choice == static_cast<int>(std::size(tables))) {
      Scramble(database.Battle, in, 1);
    } else if (choice == static_cast<int>(std::size(tables)) + 1) {
      Scramble(database.System, in, 2);
    } else {
      Scramble(database.Vocabulary, in, 0);
    }
  }
  // The program reads its database from the file: what the generator made
  // goes through the writer and the reader.
  const std::vector<uint8_t> bytes = database.SaveToBytes();
  // References taken above must not be used after this reload. Play calls this method before
  // anything that looks records up for the battle.
  database.LoadFromBytes(bytes);
}

void TBattleFuzzGame::SetUpParty() {
  // As the battle test makes its party.
  TLcfgPartyInfo& party = save_->PartyInfo();
  const TLcfTestPlayer& testers = DataBase().System.TestPlayers;
  for (int i = 0; i < testers.Count(); ++i) {
    const TLcfTestPlayerItem& entry = *testers.Items(i);
    TLcfgPlayerItem* hero = save_->Heroes().Find(entry.PlayerID);
    // The system record may have been scrambled, so a tester can name a hero that does not exist;
    // it is left out, and the party may end up empty.
    if (hero == nullptr) continue;
    party.AddMember(entry.PlayerID);
    // The first change takes the hero down to the bottom level, whatever level it starts with, so
    // the second can count from there: a tester of level 15 rises by 14.
    hero->ChangeLevel(-100, false);
    hero->ChangeLevel(entry.Level - 1, false);
    // All slots are emptied before the first is filled. A slot whose item CanEquip refuses then
    // stays empty and does not keep the hero's starting equipment.
    for (int slot = 0; slot < kEquipmentSlotCount; ++slot) hero->Unequip(slot);
    for (int slot = 0; slot < kEquipmentSlotCount; ++slot) {
      const int item = entry.GetEquipment(slot);
      if (hero->CanEquip(slot, item)) hero->Equip(slot, item);
    }
    // Comes last so that it fills the hero up for the final level and equipment.
    hero->FullRecovery();
  }
  for (int item = 1; item <= DataBase().Items.Count(); ++item) {
    if (party.ItemUsableHere(item)) party.AddItem(item, TLcfgPartyInfo::kMaxItemCount);
  }
}

void TBattleFuzzGame::PressKeys(TFuzzBytes& in) {
  // Bits of one byte: decision, cancel, shift and the four directions.
  constexpr platform::Key kKeys[] = {platform::Key::Return, platform::Key::Escape, platform::Key::LeftShift,
                                     platform::Key::Up,     platform::Key::Down,   platform::Key::Left,
                                     platform::Key::Right};
  const uint8_t held = in.AtEnd() ? uint8_t{1} : in.Byte();  // past the bytes: decision, as a player would
  // Bit k belongs to kKeys[k]: a byte of 9 holds Return and Up. Keys with a clear bit are
  // released, so nothing stays down from the frame before, and the top bit has no effect.
  for (size_t k = 0; k < std::size(kKeys); ++k) platform_.InjectKey(kKeys[k], (held >> k & 1) != 0);
}

void TBattleFuzzGame::Play(std::span<const uint8_t> bytes) {
  TFuzzBytes in(bytes);
  // The game's random numbers depend on the input as well, so the same bytes replay the same
  // rolls.
  SeedRandom(in.Byte());
  frames_ = 0;
  // An error raised out of an earlier battle skips the reset at the end of this method, so the
  // pointer to that call's stream is dropped here before a frame can use it.
  keys_ = nullptr;
  for (size_t k = 0; k < static_cast<size_t>(platform::kKeyCount); ++k) {
    platform_.InjectKey(static_cast<platform::Key>(k), false);
  }
  // Mostly the group that BuildDatabase makes; one draw in four may name any ID, even one that
  // does not exist.
  const int group = in.Below(4) == 0 ? in.Value() : 1;
  const int formation = in.Below(4);
  const int condition = in.Below(6);
  const int terrain = in.Below(3) == 0 ? in.Value() : in.Below(3);
  BuildDatabase(in);

  // As the program's reset and its battle test do it.
  if (World().MessagePool != nullptr) World().MessagePool->Clear();
  // World() outlives one call, so a battle that was cut short can leave its message window open
  // for the next.
  if (TLcfMessageWindow* window = World().MessageWindow; window != nullptr && window->IsSetUp()) window->Release();
  save_->ResetAll();
  battle_->Reset();
  // The battle's settings follow the two resets, which would otherwise be free to overwrite them.
  save_->System().Scene = kSceneBattle;
  battle_->EscapeAllowed = true;
  battle_->MonsterGroupId = group;
  battle_->Formation = formation;
  battle_->BattleCondition = condition;
  battle_->TerrainId = terrain;
  battle_->BackdropName = DataBase().System.BattleTestBackdrop;
  // The terrain's own backdrop replaces the default only with formation 0, automatic placement and
  // a terrain ID of at least 1.
  if (formation == 0 && DataBase().Battle.AutoPlacement == 1 && terrain >= 1) {
    const TLcfGroundItem* ground = DataBase().Terrain.Find(terrain);
    if (ground == nullptr) throw std::runtime_error("Event script referenced a monster group that does not exist.");
    battle_->BackdropName = ground->BackdropName;
  }
  SetUpParty();

  // Set only now, so that frames shown during the set-up take no bytes.
  keys_ = &in;
  try {
    // The main loop's passes while the battle lasts.
    while (save_->System().Scene == kSceneBattle) {
      ++save_->System().FrameCount;
      input_.UpdateInput();
      battle_->Update();
      // Update may have ended the battle and changed the scene, and then there is no battle left
      // to draw.
      if (save_->System().Scene != kSceneBattle) break;
      battle_->Draw();
      display_.Flip();
      display_.WaitFrame();
    }
  } catch (const EAuroraDrawAbort&) {
    // The frame limit.
  }
  keys_ = nullptr;
}

// A battle stopped by the limit shows 301 frames, because the call that throws has already been
// counted.
std::string TBattleFuzzGame::Summary() const {
  return "frames " + std::to_string(frames_) + ", scene " + std::to_string(save_->System().Scene) + ", result " +
         std::to_string(battle_->LastResult);
}

}  // namespace zorv::fuzz
