// A small game written by the tests in a temporary folder: a database, a map
// tree and one map whose texts come in UTF-8 and are stored in a chosen code
// page, as the editor of a game in that language would have stored them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_EventCodes.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/TextEncoding.h"

namespace zorv::test {

// The UTF-8 text in the code page's bytes; fails the test when the code page
// has no bytes for one of its characters.
inline std::string Encode(int codePage, std::string_view utf8) {
  const std::optional<std::u32string> codes = DecodeUtf8(utf8);
  EXPECT_TRUE(codes) << "not UTF-8: " << utf8;
  if (!codes) return {};
  const std::optional<std::string> bytes = FromUnicode(codePage, *codes);
  EXPECT_TRUE(bytes) << utf8 << " has no bytes in code page " << codePage;
  return bytes.value_or(std::string());
}

// The texts of a fixture game, all UTF-8.
struct TFixtureTexts {
  std::vector<std::string> Heroes;    // names
  std::vector<std::string> Items;     // name, description, name, description ...
  std::vector<std::string> Messages;  // one "show message" line each, in map 1's event
  // The editor's defaults that a translation may leave untouched: battle
  // messages of the vocabulary and condition messages, in their own code page.
  std::vector<std::string> Defaults;
  int DefaultsCodePage = 0;           // 0: the game's own
  std::vector<std::string> Pictures;  // "show picture" names
};

class TFixtureFolder {
 public:
  TFixtureFolder() {
    std::random_device random;
    for (int attempt = 0; attempt < 100 && root_.empty(); ++attempt) {
      const auto candidate = std::filesystem::temp_directory_path() / ("zorv-encoding-" + std::to_string(random()));
      std::error_code error;
      if (std::filesystem::create_directory(candidate, error)) root_ = candidate;
    }
    if (root_.empty()) ADD_FAILURE() << "no temporary folder";
  }
  ~TFixtureFolder() {
    std::error_code error;
    std::filesystem::remove_all(root_, error);
  }
  TFixtureFolder(const TFixtureFolder&) = delete;
  TFixtureFolder& operator=(const TFixtureFolder&) = delete;

  [[nodiscard]] std::string Path() const { return root_.string() + "/"; }

  // Writes a file below the folder (its folders made as needed); the
  // relative path is bytes, as the file system takes them.
  void Write(const std::string& relative, std::string_view bytes = "x") const {
    const auto path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file) << path;
  }

  // The game of these texts, stored in `codePage`.
  void WriteGame(int codePage, const TFixtureTexts& texts) const {
    TLcfDataBase database;
    database.Heroes.SetCount(static_cast<int>(texts.Heroes.size()));
    for (size_t i = 0; i < texts.Heroes.size(); ++i) {
      database.Heroes.Items(static_cast<int>(i))->Name = Encode(codePage, texts.Heroes[i]);
    }
    database.Items.SetCount(static_cast<int>((texts.Items.size() + 1) / 2));
    for (size_t i = 0; i < texts.Items.size(); ++i) {
      TLcfItemItem& item = *database.Items.Items(static_cast<int>(i / 2));
      (i % 2 == 0 ? item.Name : item.Description) = Encode(codePage, texts.Items[i]);
    }
    const int defaults_code_page = texts.DefaultsCodePage != 0 ? texts.DefaultsCodePage : codePage;
    for (size_t i = 0; i < texts.Defaults.size(); ++i) {
      const std::string bytes = Encode(defaults_code_page, texts.Defaults[i]);
      if (i < database.Vocabulary.Unused11To35.size()) {
        database.Vocabulary.Unused11To35[i] = bytes;
      } else {
        database.Conditions.Items(0)->Message51 += bytes;
      }
    }
    WriteBytes("ZORV_RT.ldb", database.SaveToBytes());

    TLcfMapTree tree;
    TLcfMapTreeItem& root = tree.GetOrCreate(0);
    root.Name = Encode(codePage, texts.Heroes.empty() ? "Game" : texts.Heroes.front());
    TLcfMapTreeItem& node = tree.GetOrCreate(1);
    node.NodeType = 1;
    node.Name = "MAP0001";
    tree.TreeOrder = {0, 1};
    WriteBytes(kMapTreeFileName, tree.SaveToBytes());

    TLcfMap map(1);
    TLcfEventItem& event = map.Events.GetOrCreate(1);
    TLcfEventPageItem& page = event.Pages.GetOrCreate(1);
    page.Script.Clear();
    for (const std::string& message : texts.Messages)
      page.Script.Append(kShowMessage, 0, Encode(codePage, message), {});
    for (const std::string& picture : texts.Pictures) {
      page.Script.Append(kShowPicture, 0, Encode(codePage, picture), std::vector<int32_t>(14, 0));
    }
    page.Script.Append(kEnd, 0, "", {});
    WriteBytes(MapFileName(1), map.SaveToBytes());
  }

 private:
  void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) const {
    Write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }

  std::filesystem::path root_;
};

}  // namespace zorv::test
