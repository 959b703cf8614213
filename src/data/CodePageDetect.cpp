#include "data/CodePageDetect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <filesystem>
#include <memory>
#include <string_view>
#include <unordered_set>

#include "data/Catalog.h"
#include "data/DataBaseObj.h"
#include "data/LD_Event.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/TextEncoding.h"

namespace zorv {
namespace {

// Shift-JIS first: it is what the editor writes, and what wins when unsure.
constexpr std::array<int, 7> kCandidates = {932, 1252, 1250, 1251, 936, 950, 949};

// Characters beyond ASCII after which the maps need not be read further.
constexpr size_t kEnoughCharacters = 200000;
// Names longer than this are messages, not files.
constexpr size_t kMaxNameLength = 64;
constexpr size_t kMaxNames = 4096;

// Frequent characters of each language, so that a decoding that yields
// common characters beats one that yields rare ones of the same script.
constexpr std::u32string_view kJapaneseKanji =
    U"日一国会人年大十二本中長出三同時政事自行社見月分議後前民生連五発間対上部東者党地合市業内相方四定今回新"
    U"場金員九入選立開手米力学問高代明実円関決子動京全目表戦経通外最言氏現理調体化田当八六約主題下首意法不来"
    U"作性的要用制治度務強気小七成期公持野協取都和統以機平総加山思家話世受区領多県続進正安設保改数記院女初北"
    U"午指権心界支第産結百派点教報済書府活原先共得解名交資予川向際査勝面委告軍文反元重近千考判認画海参売利組"
    U"知案道信策集在件団別物側任引使求所次水半品論計死官増係感特情投示変打男基私各始島直両朝価式確村提運終果"
    U"西勢減台広容必応演電歳住争談能無再位置真流格有口過局少放町常校料状工建語球営空職証土与急止送援供可役構"
    U"木割聞身費付施切由説転食比難防補車優夫研収断何南石足違消境神番規術護展態導備害配算視条独警宮究育席起万"
    U"着乗店残想線率病州武声質念待試族象銀域助労例然早張映限親額環験追商義伝働形景落担好退準賞造英被頭技低毎"
    U"医復仕去姿味負渡失移差個門写末守若極種美影命含福量望非撃核観察整段型白深字答夜製音申様財識注呼達良響帰"
    U"魔法攻装備勇者剣盾薬宝箱扉城王姫竜敵仲間逃倒";
constexpr std::u32string_view kSimplifiedHanzi =
    U"的一是不了在人有我他这个们中来上大为和国地到以说时要就出会可也你对生能而子那得于着下自之年过发后作里用"
    U"道行所然家种事成方多经么去法学如都同现当没动面起看定天分还进好小部其些主样理心她本前开但因只从想实日军"
    U"者意无力它与长把机十民第公此已工使情明性知全三又关点正业外将两高间由问很最重并物手应战向头文体政美相见"
    U"被利什二等产或新己制身果加西斯月话合回特代内信表化老给世位次度门任常先海通教儿原东声提立及比员解水名真"
    U"论处走义各入几口认条平系气题活尔更别打女变四神总何电数安少报才结反受目太量再感建务做接必场件计管期市直"
    U"德资命山金指克许统区保至队形社便空决治展马科司五基眼书非则听白却界达光放强即像难且权思王象完设式色路记"
    U"南品住告类求据程北边死张该交规万取拉格望觉术领共确传师观清今切院让识候带导争运笑飞风步改收根干造言联持"
    U"组每济车亲极林服快办议往元英士证近失转夫令准布始怎呢存未远叫台单影具罗字爱击流备兵连调深商算质团集百需"
    U"价花党华城石级整府离况亚请技际约示复病息究线似官火断精满支视消越器容照须九增研写称企八功吗包片史委乎查"
    U"轻易早曾除农找装广显吧阿李标谈吃图念六引历首医局突专费号尽另周较注语仅考落青随选列武红响虽推势参希古众"
    U"魔法攻击剑盾药宝箱门王敌伙伴逃";
constexpr std::u32string_view kTraditionalHanzi =
    U"的一是不了在人有我他這個們中來上大為和國地到以說時要就出會可也你對生能而子那得於著下自之年過發後作裡用"
    U"道行所然家種事成方多經麼去法學如都同現當沒動面起看定天分還進好小部其些主樣理心她本前開但因只從想實日軍"
    U"者意無力它與長把機十民第公此已工使情明性知全三又關點正業外將兩高間由問很最重並物手應戰向頭文體政美相見"
    U"被利什二等產或新己制身果加西斯月話合回特代內信表化老給世位次度門任常先海通教兒原東聲提立及比員解水名真"
    U"論處走義各入幾口認條平系氣題活爾更別打女變四神總何電數安少報才結反受目太量再感建務做接必場件計管期市直"
    U"德資命山金指克許統區保至隊形社便空決治展馬科司五基眼書非則聽白卻界達光放強即像難且權思王象完設式色路記"
    U"南品住告類求據程北邊死張該交規萬取拉格望覺術領共確傳師觀清今切院讓識候帶導爭運笑飛風步改收根乾造言聯持"
    U"組每濟車親極林服快辦議往元英士證近失轉夫令準布始怎呢存未遠叫台單影具羅字愛擊流備兵連調深商算質團集百需"
    U"價花黨華城石級整府離況亞請技際約示復病息究線似官火斷精滿支視消越器容照須九增研寫稱企八功嗎包片史委乎查"
    U"輕易早曾除農找裝廣顯吧阿李標談吃圖念六引歷首醫局突專費號盡另周較注語僅考落青隨選列武紅響雖推勢參希古眾"
    U"魔法攻擊劍盾藥寶箱門王敵夥伴逃";
constexpr std::u32string_view kKoreanSyllables =
    U"이다는의에고하가을지기를서한리로사도자어나시아수대있해일그정인니게것요라들보만제주전우과부비면여상국거장"
    U"구성내소화조원세실미무문결와했등말오생동때경되위개중적계신마습안까은던께야네데죠선방학물회알모저히발치날"
    U"공심운금행각음식바강출단같드양통반명러영진파호분연불법월관직업살차약토품산집권작현배민변포왜속질손최당입"
    U"초점목표형람역확건력색키타쪽태없";

class TFrequentSet {
 public:
  explicit TFrequentSet(std::u32string_view characters) : set_(characters.begin(), characters.end()) {}
  [[nodiscard]] bool Has(char32_t c) const { return set_.count(c) != 0; }

 private:
  std::unordered_set<char32_t> set_;
};

const TFrequentSet* FrequentSet(int codePage) {
  static const TFrequentSet japanese(kJapaneseKanji), simplified(kSimplifiedHanzi), traditional(kTraditionalHanzi),
      korean(kKoreanSyllables);
  switch (codePage) {
    case 932:
      return &japanese;
    case 936:
      return &simplified;
    case 950:
      return &traditional;
    case 949:
      return &korean;
    default:
      return nullptr;
  }
}

enum class TClass {
  Ascii,
  Invalid,  // undefined bytes, C1 controls, private use
  LatinLetter,
  LatinSymbol,  // Latin-1 signs, typographic quotes and dashes, euro
  Cyrillic,
  Greek,
  Kana,
  HalfKana,
  Ideograph,
  Hangul,
  CjkPunctuation,
  Bopomofo,
  Symbol,  // arrows, shapes, circled numbers, box drawing
  Other,
};

TClass Classify(char32_t c) {
  if (c < 0x80) return TClass::Ascii;
  if (c == kNoCharacter || c < 0xA0 || (c >= 0xE000 && c <= 0xF8FF)) return TClass::Invalid;
  if ((c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x1E00 && c <= 0x1EFF)) return TClass::LatinLetter;
  if (c <= 0xBF || c == 0xD7 || c == 0xF7 || c == 0x2C6 || c == 0x2DC || (c >= 0x2010 && c <= 0x203A) || c == 0x20AC ||
      c == 0x2122) {
    return TClass::LatinSymbol;
  }
  if (c >= 0x400 && c <= 0x4FF) return TClass::Cyrillic;
  if (c >= 0x370 && c <= 0x3FF) return TClass::Greek;
  if (c >= 0x3040 && c <= 0x30FF) return TClass::Kana;
  if (c >= 0xFF61 && c <= 0xFF9F) return TClass::HalfKana;
  if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF)) {
    return TClass::Ideograph;
  }
  if ((c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F)) {
    return TClass::Hangul;
  }
  if ((c >= 0x3000 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6)) {
    return TClass::CjkPunctuation;
  }
  if (c >= 0x3100 && c <= 0x312F) return TClass::Bopomofo;
  if ((c >= 0x2100 && c <= 0x2BFF) || (c >= 0x3200 && c <= 0x33FF)) return TClass::Symbol;
  return TClass::Other;
}

bool IsAsciiLetter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsCasedLetter(char32_t c) {
  const TClass kind = Classify(c);
  return IsAsciiLetter(c) || kind == TClass::LatinLetter || kind == TClass::Cyrillic || kind == TClass::Greek;
}

// A capital right after a small letter: rare inside real words, common when
// the bytes of another script are read as letters.
bool IsCaseFlip(char32_t before, char32_t c) {
  return IsCasedLetter(before) && FoldLetterCase(before) == before && FoldLetterCase(c) != c;
}

// Cyrillic letters of other languages than Russian (Ukrainian, Belarusian,
// Serbian, Macedonian), where 1251 puts most of its signs: seen in bulk they
// are misread bytes of another script.
bool IsRareCyrillic(char32_t c) {
  return ((c >= 0x400 && c <= 0x40F) || (c >= 0x450 && c <= 0x45F) || c == 0x490 || c == 0x491) && c != 0x401 &&
         c != 0x451;
}

bool IsCjkCodePage(int codePage) { return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950; }

// The score of character i of the decoded text, by its class and its
// neighbours (the ends of the text count as spaces).
double CharacterScore(int codePage, const std::u32string& codes, size_t i) {
  const char32_t c = codes[i];
  const TClass kind = Classify(c);
  if (kind == TClass::Ascii) return 0;
  const char32_t before = i > 0 ? codes[i - 1] : U' ';
  const char32_t after = i + 1 < codes.size() ? codes[i + 1] : U' ';
  const bool by_letter = IsAsciiLetter(before) || IsAsciiLetter(after);
  const bool by_high = before >= 0x80 || after >= 0x80;
  const bool cjk = IsCjkCodePage(codePage);
  switch (kind) {
    case TClass::Invalid:
      return -4;
    case TClass::LatinLetter:
      // An accented letter belongs inside a word of plain letters; a run
      // of nothing but accented letters and signs is another script misread.
      if (cjk) return by_letter ? 0.5 : -1;
      if (IsCaseFlip(before, c)) return -2;
      if (by_letter) return 2;
      return by_high ? -1.5 : 0;
    case TClass::LatinSymbol:
      if (cjk) return 0.5;  // "…", "×", "―" are common in CJK texts too
      return by_high ? -1.5 : 0.5;
    case TClass::Cyrillic:
    case TClass::Greek: {
      if (cjk) return -1;
      if (by_letter || IsCaseFlip(before, c)) return -2;  // mixed scripts or cases inside a word
      if (IsRareCyrillic(c)) return -0.5;
      const bool same = Classify(before) == kind || Classify(after) == kind;
      return same ? 1.5 : 1;
    }
    case TClass::Kana:
      return codePage == 932 ? 3 : -1;
    case TClass::HalfKana: {
      if (by_letter) return -1.5;
      // The sound marks and the long vowel only ever follow a kana.
      const bool mark = c == 0xFF9E || c == 0xFF9F || c == 0xFF70;
      if (mark) return Classify(before) == TClass::HalfKana ? 1.5 : -1.5;
      return Classify(before) == TClass::HalfKana || Classify(after) == TClass::HalfKana ? 0.75 : -1;
    }
    case TClass::Ideograph: {
      if (by_letter) return -1;
      const TFrequentSet* frequent = FrequentSet(codePage);
      const double base = codePage == 949 ? 0 : 1;
      return base + (frequent != nullptr && frequent->Has(c) ? 2 : 0);
    }
    case TClass::Hangul: {
      if (by_letter) return -1;
      const TFrequentSet* frequent = FrequentSet(codePage);
      return 0.5 + (frequent != nullptr && frequent->Has(c) ? 3 : 0);
    }
    case TClass::CjkPunctuation:
      return cjk ? 1.5 : -1;
    case TClass::Bopomofo:
      return -1;
    case TClass::Symbol:
      return 0;
    default:
      return -1;
  }
}

// The fields whose texts the editor fills with Japanese defaults that a
// translation may leave alone: unused and message strings of the records.
bool IsDefaultTextField(std::string_view name) { return name.rfind("unused", 0) == 0 || name.rfind("message", 0) == 0; }

bool MayBeFileName(std::string_view text) {
  if (text.empty() || text.size() > kMaxNameLength) return false;
  bool high = false;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20) return false;
    high = high || byte >= 0x80;
  }
  return high;
}

}  // namespace

std::span<const int> DetectionCandidates() { return kCandidates; }

double TextScore(int codePage, std::string_view text) {
  if (std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) return 0;
  const std::u32string codes = DecodeText(codePage, text);
  double score = 0;
  for (size_t i = 0; i < codes.size(); ++i) score += CharacterScore(codePage, codes, i);
  return score;
}

const TCodePageScore& TCodePageDetection::Chosen() const {
  for (const TCodePageScore& score : Scores) {
    if (score.CodePage == CodePage) return score;
  }
  static const TCodePageScore kNone{};
  return kNone;
}

TCodePageDetector::TCodePageDetector() : scores_(kCandidates.size(), 0.0) {}

void TCodePageDetector::AddText(std::string_view text, double weight) {
  size_t high = 0;
  for (char c : text) high += static_cast<unsigned char>(c) >= 0x80 ? 1 : 0;
  if (high == 0) return;
  high_characters_ += high;
  for (size_t k = 0; k < kCandidates.size(); ++k) {
    const double score = TextScore(kCandidates[k], text);
    // A default that reads as garbage in the game's code page is expected
    // (it is in the editor's), so defaults only ever count for a code page.
    scores_[k] += weight * (weight < kOwnTextWeight ? std::max(0.0, score) : score);
  }
  if (names_.size() < kMaxNames && MayBeFileName(text)) names_.emplace(text);
}

void TCodePageDetector::AddRecord(TCatalogBaseItem& record, double weight) {
  TCatalogFields fields(false);
  record.DescribeFields(fields);
  for (const TCatalogVarData& field : fields.Fields()) {
    const double field_weight = IsDefaultTextField(field.Name) ? kDefaultTextWeight : weight;
    switch (field.Kind) {
      case TFieldKind::String:
        AddText(*static_cast<const std::string*>(field.Data), field_weight);
        break;
      case TFieldKind::Record:
        AddRecord(*static_cast<TCatalogBaseItem*>(field.Data), field_weight);
        break;
      case TFieldKind::List:
        AddList(*static_cast<TCatalog*>(field.Data), field_weight);
        break;
      default:
        break;
    }
  }
  if (const auto* page = dynamic_cast<const TLcfBaseEventPageItem*>(&record)) {
    for (const TLcfEventScriptLine& line : page->Script) AddText(line.Text, weight);
  }
}

void TCodePageDetector::AddList(TCatalog& list, double weight) {
  for (int i = 0; i < list.Count(); ++i) AddRecord(*list.Items(i), weight);
}

void TCodePageDetector::AddDataBase(TLcfDataBase& database) {
  // The vocabulary is where the editor's Japanese battle messages stay.
  AddRecord(database.Vocabulary, kDefaultTextWeight);
  TCatalogFields fields(false);
  database.DescribeFields(fields);
  for (const TCatalogVarData& field : fields.Fields()) {
    if (field.Data == &database.Vocabulary) continue;
    if (field.Kind == TFieldKind::Record) AddRecord(*static_cast<TCatalogBaseItem*>(field.Data));
    if (field.Kind == TFieldKind::List) AddList(*static_cast<TCatalog*>(field.Data));
  }
}

void TCodePageDetector::AddMapTree(TLcfMapTree& tree) { AddList(tree); }

void TCodePageDetector::AddMap(TLcfMap& map) { AddRecord(map); }

void TCodePageDetector::AddGameFolder(const std::string& folder) {
  // Files are found as the player finds them; what fails to load is left to
  // the loading that follows, which reports it.
  try {
    auto database = std::make_unique<TLcfDataBase>();
    database->LoadFromFile(FindGameFile(folder, kDataBaseFileName));
    AddDataBase(*database);
  } catch (const std::exception&) {
  }
  auto tree = std::make_unique<TLcfMapTree>();
  try {
    tree->LoadFromFile(FindGameFile(folder, kMapTreeFileName));
  } catch (const std::exception&) {
    return;
  }
  AddMapTree(*tree);
  std::vector<int32_t> maps;
  for (int i = 0; i < tree->Count(); ++i) {
    const TLcfMapTreeItem* node = tree->Items(i);
    if (node->ID > 0 && !node->IsArea()) maps.push_back(node->ID);
  }
  std::sort(maps.begin(), maps.end());
  maps.erase(std::unique(maps.begin(), maps.end()), maps.end());
  for (int32_t id : maps) {
    if (Enough()) break;
    try {
      auto map = std::make_unique<TLcfMap>(id);
      map->LoadFromFile(FindGameFile(folder, MapFileName(id)));
      AddMap(*map);
    } catch (const std::exception&) {
    }
  }
}

bool TCodePageDetector::Enough() const { return high_characters_ >= kEnoughCharacters; }

std::vector<TCodePageScore> TCodePageDetector::Scores() const {
  std::vector<TCodePageScore> scores;
  for (size_t k = 0; k < kCandidates.size(); ++k) scores.push_back({kCandidates[k], scores_[k], -1});
  return scores;
}

TCodePageDetection TCodePageDetector::Decide(const std::function<int(int codePage)>& assetsFound) const {
  TCodePageDetection result;
  result.Scores = Scores();
  double best = result.Scores.front().Score;
  for (const TCodePageScore& score : result.Scores) best = std::max(best, score.Score);
  // Scores within a few percent of the best (and at least one point) are
  // too close to call on the texts alone. Shift-JIS, the editor's own code
  // page, stays in the running within a fifth of the best: texts of nothing
  // but half-width katakana read nearly as well as two-byte Chinese.
  const double margin = std::max(1.0, 0.03 * std::abs(best));
  const double shift_jis_margin = std::max(margin, 0.2 * std::abs(best));
  std::vector<TCodePageScore*> tied;
  for (TCodePageScore& score : result.Scores) {
    const double allowed = score.CodePage == kShiftJisCodePage ? shift_jis_margin : margin;
    if (score.Score >= best - allowed) tied.push_back(&score);
  }
  if (tied.size() > 1 && assetsFound) {
    for (TCodePageScore* score : tied) score->AssetsFound = assetsFound(score->CodePage);
  }
  // Candidates are in the order of preference, so the first of the most
  // found wins.
  const TCodePageScore* chosen = tied.front();
  for (const TCodePageScore* score : tied) {
    if (score->AssetsFound > chosen->AssetsFound) chosen = score;
  }
  result.CodePage = chosen->CodePage;
  return result;
}

}  // namespace zorv
