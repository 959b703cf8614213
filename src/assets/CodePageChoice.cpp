/*
 * Settles the one code page in which a game's text and file names are read, and puts it in force
 * for the program. ApplyGameCodePage asks ChooseGameCodePage, which tries a supported request,
 * then the settings file, then detection, and returns at the first that answers. Detection gathers
 * candidate names from the game folder and calls back into CountAssetNames to learn how many of
 * them name real files under a given code page.
 */
#include "assets/CodePageChoice.h"

#include <cstdio>
#include <exception>

#include "assets/AssetLookup.h"
#include "data/TextEncoding.h"
#include "platform/IniFile.h"

namespace zorv {
namespace {

bool IsAuto(const std::string& value) { return value.size() == 4 && FileNameKey(kShiftJisCodePage, value) == "auto"; }

}  // namespace

int CountAssetNames(const std::string& gameFolder, const std::set<std::string>& names, int codePage) {
  // The empty package folder limits the count to the game's own files. Fixing the code page also
  // turns off the Shift-JIS retry, which would credit a candidate with names it cannot read
  // itself.
  TAssetLookup lookup(gameFolder, std::string());
  lookup.SetCodePage(codePage);
  int found = 0;
  for (const std::string& name : names) {
    for (const TAssetFolder& folder : kAssetFolders) {
      if (lookup.TryFindAsset(name, folder.Name, folder.List)) {
        ++found;
        // A name found in several folders still counts once.
        break;
      }
    }
  }
  return found;
}

TCodePageDetection DetectGameCodePage(const std::string& gameFolder) {
  TCodePageDetector detector;
  detector.AddGameFolder(gameFolder);
  const std::set<std::string>& names = detector.NameCandidates();
  return detector.Decide([&](int codePage) { return CountAssetNames(gameFolder, names, codePage); });
}

TCodePageChoice ChooseGameCodePage(std::optional<int> requested, const std::string& gameFolder) {
  TCodePageChoice choice;
  // A request for detection or for an unsupported code page fails this test and, being a request,
  // passes over the settings file as well.
  if (requested && *requested != kDetectCodePage && IsSupportedCodePage(*requested)) {
    choice.CodePage = *requested;
    choice.Source = TCodePageSource::CommandLine;
    return choice;
  }
  if (!requested) {
    const TAssetLookup lookup(gameFolder, std::string());
    const std::optional<std::string> ini = lookup.FindGameFile("ZORV_RT.ini");
    const std::optional<std::string> value = ini ? platform::ReadIniString(*ini, "ZORV_RT", "Encoding") : std::nullopt;
    // An empty value, "auto" and "0" lead to detection without a warning.
    if (value && !value->empty() && !IsAuto(*value) && *value != "0") {
      if (const std::optional<int> code_page = ParseCodePage(*value)) {
        choice.CodePage = *code_page;
        choice.Source = TCodePageSource::SettingsFile;
        return choice;
      }
      choice.Warning = "ZORV_RT.ini: Encoding=" + *value + " is not a code page this player knows; detecting it";
    }
  }
  choice.Detection = DetectGameCodePage(gameFolder);
  choice.CodePage = choice.Detection.CodePage;
  choice.Source = TCodePageSource::Detected;
  return choice;
}

int ApplyGameCodePage(std::optional<int> requested, const std::string& gameFolder) {
  try {
    const TCodePageChoice choice = ChooseGameCodePage(requested, gameFolder);
    if (!choice.Warning.empty()) std::fprintf(stderr, "zorv-rt: %s\n", choice.Warning.c_str());
    SetGameCodePage(choice.CodePage);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zorv-rt: the code page could not be chosen (%s); using Shift-JIS\n", error.what());
    SetGameCodePage(kShiftJisCodePage);
  }
  return GameCodePage();
}

}  // namespace zorv
