// Guessing a game's code page from its texts: every string of the database
// and the map tree and the texts of the maps' event commands are decoded in
// each candidate code page and scored on how plausible the result is (valid
// sequences; letters and punctuation of the code page's languages, in the
// company they keep; no control or unassigned characters). Bytes below 0x80
// read the same everywhere and count for nothing.
//
// The editor fills a new database with Japanese defaults (the vocabulary,
// the messages of conditions and skills), which a Western game often keeps
// where nobody sees them: those fields weigh a tenth of the game's own texts,
// and only where they read well (garbage there is no evidence against a code
// page, since the defaults are in the editor's).
//
// Close scores are a tie, which the number of asset names that exist as files
// when read each way breaks; Shift-JIS wins what is still even, as it does
// when nothing tells the code pages apart (plain ASCII).
#pragma once

#include <functional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zorv {

class TCatalog;
class TCatalogBaseItem;
class TLcfDataBase;
class TLcfMap;
class TLcfMapTree;

// The code pages detection chooses among, in the order that wins ties.
[[nodiscard]] std::span<const int> DetectionCandidates();

// How plausible `text` is as bytes of the code page: positive for text that
// reads well, negative for garbage; 0 for plain ASCII.
[[nodiscard]] double TextScore(int codePage, std::string_view text);

struct TCodePageScore {
  int CodePage = 0;
  double Score = 0;
  int AssetsFound = -1;  // -1 when not counted (not among the tied)
};

struct TCodePageDetection {
  int CodePage = 932;
  std::vector<TCodePageScore> Scores;  // in the order of DetectionCandidates()
  // The chosen code page's entry of Scores.
  [[nodiscard]] const TCodePageScore& Chosen() const;
};

inline constexpr double kOwnTextWeight = 1.0;
inline constexpr double kDefaultTextWeight = 0.1;

class TCodePageDetector {
 public:
  TCodePageDetector();

  // A weight below kOwnTextWeight marks an editor's default, which adds
  // only positive scores.
  void AddText(std::string_view text, double weight = kOwnTextWeight);
  // Every string field of the record, its records and lists, and the texts
  // of the event scripts among them.
  void AddRecord(TCatalogBaseItem& record, double weight = kOwnTextWeight);
  void AddList(TCatalog& list, double weight = kOwnTextWeight);
  void AddDataBase(TLcfDataBase& database);
  void AddMapTree(TLcfMapTree& tree);
  void AddMap(TLcfMap& map);
  // The database, the map tree and the maps the tree lists, read from the
  // game folder; a file that is missing or cannot be read adds nothing. Maps
  // are read until the texts are plenty (`Enough`).
  void AddGameFolder(const std::string& folder);

  // Enough characters beyond ASCII have been seen for a clear verdict.
  [[nodiscard]] bool Enough() const;
  [[nodiscard]] std::vector<TCodePageScore> Scores() const;
  // Strings with bytes beyond ASCII that may be file names (short, on one
  // line), for the tie-break.
  [[nodiscard]] const std::set<std::string>& NameCandidates() const { return names_; }

  // The verdict: the best score wins unless others come close; among those
  // the most asset names found (`assetsFound` of a code page) wins, then the
  // order of DetectionCandidates(). A null counter skips the tie-break.
  [[nodiscard]] TCodePageDetection Decide(const std::function<int(int codePage)>& assetsFound) const;

 private:
  std::vector<double> scores_;
  std::set<std::string> names_;
  size_t high_characters_ = 0;
};

}  // namespace zorv
