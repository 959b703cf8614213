/*
 * Ties each table of the database to its chunk number and moves the whole set between memory and
 * bytes. Loading goes from path to bytes to stream: the signature is checked, the tables are
 * reset, then the chunks are read. Saving goes back as far as a byte buffer, signature first.
 */
#include "data/DataBaseObj.h"

namespace zorv {

TLcfDataBase::TLcfDataBase() { Clear(); }

void TLcfDataBase::DescribeFields(TCatalogFields& f) {
  f.List(11, "heroes", Heroes);
  f.List(12, "skills", Skills);
  f.List(13, "items", Items);
  f.List(14, "monsters", Monsters);
  f.List(15, "monster_groups", MonsterGroups);
  f.List(16, "terrain", Terrain);
  f.List(17, "attributes", Attributes);
  f.List(18, "conditions", Conditions);
  f.List(19, "battle_animations", Animations);
  f.List(20, "tilesets", ChipSets);
  f.Record(21, "vocabulary", Vocabulary);
  f.Record(22, "system", System);
  f.List(23, "switches", Switches);
  f.List(24, "variables", Variables);
  f.List(25, "common_events", CommonEvents);
  f.Record(29, "battle_settings", Battle);
  f.List(30, "classes", Classes);
  f.List(32, "battler_animations", BattlerAnimations);
}

// A new list belongs here as well as in DescribeFields, or it starts without its one item; the
// three single records have no count to set.
void TLcfDataBase::Clear() {
  TCatalogBaseItem::Clear();
  for (TCatalog* list : std::initializer_list<TCatalog*>{&Heroes, &Classes, &Skills, &Items, &Monsters,
                                                         &MonsterGroups, &Terrain, &Attributes, &Conditions,
                                                         &Animations, &ChipSets, &Switches, &Variables,
                                                         &CommonEvents, &BattlerAnimations}) {
    list->SetCount(1);
  }
}

void TLcfDataBase::ReadFromStream(TStreamReader& stream) {
  // Reset first, so that nothing of an earlier load stays behind in a table the stream leaves out.
  Clear();
  ReadChunks(stream, true);
}

void TLcfDataBase::WriteToStream(TStreamWriter& stream) { WriteChunks(stream, false); }

void TLcfDataBase::LoadFromBytes(const std::vector<uint8_t>& bytes) {
  TStreamReader stream(bytes);
  // Checked before anything is cleared: a wrong signature throws and leaves the present tables as
  // they were.
  if (!ReadSignature(stream, kDataBaseSignature)) throw ELcfSignatureError();
  ReadFromStream(stream);
}

std::vector<uint8_t> TLcfDataBase::SaveToBytes() {
  TStreamWriter stream;
  stream.WriteString(kDataBaseSignature);
  WriteToStream(stream);
  return stream.Bytes();
}

void TLcfDataBase::LoadFromFile(const std::string& path) { LoadFromBytes(ReadFileBytes(path)); }

TLcfDataBase& DataBase() {
  static TLcfDataBase database;
  return database;
}

}  // namespace zorv
