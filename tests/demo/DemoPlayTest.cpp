// Plays the demo game the way a player would, one step of the journey at a
// time. Each step is a file in play/ (the format is in play/README.md): the
// keys pressed in it, counted from the step's first frame, and what the
// player's --state-out, the game folder and the screen show at its end.
//
// A step is checked by replaying the journey from the start up to the
// step's last frame: the headless player runs on a virtual clock with a
// fixed seed, so the first N frames of a run are the same in every run, and
// the state at the end of the replay is the state at that point of the one
// playthrough. This costs a replay of the earlier steps each time (up to a
// few seconds under the sanitizers), but each step is the real game at that
// moment; chaining steps through saves would test a different flow (a load
// restarts the music, fades the map in and drops what an event is doing).
// A step that starts the player afresh ("restart") finds the game folder as
// the earlier runs left it, with their saves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "DemoRunner.h"
#include "data/Json.h"
#include "graphics/AuroraImage.h"
#include "graphics/AuroraSheet.h"
#include "graphics/ReferencePicture.h"

#if !defined(DEMO_PLAY_DIR) || !defined(DEMO_REFERENCE_DIR)
#error "the build names the folders of the play steps and of their reference pictures"
#endif

namespace zorv {
namespace {

namespace fs = std::filesystem;

// --- Steps -----------------------------------------------------------------------

struct TKeyLine {
  long long Frame = 0;
  std::string Event;  // "KEY down|up|tap", as the player's --input reads it
};

struct TExpectation {
  std::string Path;  // into the state: "player.x", "timers[0].running"
  TJson Value;
  int Line = 0;
};

struct TPlayStep {
  std::string Name;
  bool Restart = false;   // the player starts afresh in the same game folder
  bool TestPlay = false;  // the run this step starts is a test play
  bool Exits = false;     // the player ends by itself within the step
  long long Length = 0;
  std::vector<TKeyLine> Keys;
  std::vector<TExpectation> Expectations;
  std::vector<std::string> Files;  // files the game folder holds at the end
  std::string Picture;             // the reference picture of the screen at the end
};

std::string Trim(const std::string& text) {
  const size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

// The line without its comment: a '#' outside a JSON string.
std::string WithoutComment(const std::string& line) {
  bool in_string = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (in_string && line[i] == '\\') {
      ++i;
    } else if (line[i] == '"') {
      in_string = !in_string;
    } else if (line[i] == '#' && !in_string) {
      return line.substr(0, i);
    }
  }
  return line;
}

bool ParseNumber(const std::string& text, long long& value) {
  if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), ::isdigit)) return false;
  value = std::stoll(text);
  return true;
}

bool ParseCount(const std::string& text, long long& value) { return ParseNumber(text, value) && value > 0; }

TPlayStep ParseStep(const fs::path& file) {
  TPlayStep step;
  step.Name = file.stem().string();
  std::ifstream lines(file);
  if (!lines) throw std::runtime_error("cannot read " + file.string());
  std::string raw;
  int number = 0;
  const auto fail = [&](const std::string& message) {
    throw std::runtime_error(file.filename().string() + ":" + std::to_string(number) + ": " + message);
  };
  while (std::getline(lines, raw)) {
    ++number;
    const std::string line = Trim(WithoutComment(raw));
    if (line.empty()) continue;
    const size_t space = line.find_first_of(" \t");
    const std::string word = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : Trim(line.substr(space));
    long long count = 0;
    if (ParseCount(word, count)) {
      const size_t last = rest.find_last_of(" \t");
      const std::string action = last == std::string::npos ? "" : rest.substr(last + 1);
      if (action != "down" && action != "up" && action != "tap") fail("a key line is 'FRAME KEY down|up|tap'");
      step.Keys.push_back({count, rest});
    } else if (word == "length") {
      if (!ParseCount(rest, step.Length)) fail("'length' needs a number of frames");
    } else if (word == "restart" || word == "exits" || word == "testplay") {
      if (!rest.empty()) fail("'" + word + "' takes nothing after it");
      (word == "restart" ? step.Restart : word == "exits" ? step.Exits : step.TestPlay) = true;
    } else if (word == "expect") {
      const size_t gap = rest.find_first_of(" \t");
      if (gap == std::string::npos) fail("'expect' needs a field and a JSON value");
      try {
        step.Expectations.push_back({rest.substr(0, gap), TJson::Parse(Trim(rest.substr(gap))), number});
      } catch (const EJsonError& error) {
        fail(std::string("the expected value is no JSON: ") + error.what());
      }
    } else if (word == "file" || word == "picture") {
      if (rest.empty() || rest.find_first_of(" \t/\\") != std::string::npos) fail("'" + word + "' needs a name");
      if (word == "file") {
        step.Files.push_back(rest);
      } else {
        step.Picture = rest;
      }
    } else {
      fail("unknown line '" + line + "'");
    }
  }
  if (step.Length == 0) fail("the step has no 'length'");
  for (const TKeyLine& key : step.Keys) {
    if (key.Frame > step.Length) fail("a key at frame " + std::to_string(key.Frame) + " is after the step's end");
  }
  // A step that checks nothing would pass whatever the game did.
  if (step.Expectations.empty() && step.Files.empty() && step.Picture.empty() && !step.Exits) {
    fail("the step checks nothing");
  }
  return step;
}

std::vector<std::string> StepNames() {
  std::vector<std::string> names;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(DEMO_PLAY_DIR, error)) {
    if (entry.path().extension() == ".play") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// --- The state ---------------------------------------------------------------------

// The value at a path of keys and [indexes], or nullptr.
const TJson* Lookup(const TJson& root, const std::string& path) {
  const TJson* at = &root;
  size_t i = 0;
  while (i < path.size() && at != nullptr) {
    if (path[i] == '.') {
      ++i;
    } else if (path[i] == '[') {
      const size_t close = path.find(']', i);
      long long index = -1;
      if (close == std::string::npos || !at->IsArray()) return nullptr;
      if (!ParseNumber(path.substr(i + 1, close - i - 1), index)) return nullptr;
      const TJson::TArray& items = at->AsArray(path);
      if (static_cast<size_t>(index) >= items.size()) return nullptr;
      at = &items[static_cast<size_t>(index)];
      i = close + 1;
    } else {
      const size_t end = path.find_first_of(".[", i);
      if (!at->IsObject()) return nullptr;
      at = at->Find(path.substr(i, end == std::string::npos ? std::string::npos : end - i));
      i = end == std::string::npos ? path.size() : end;
    }
  }
  return at;
}

std::string OneLine(const TJson& value) {
  TJson copy = value;
  copy.SetSingleLine();
  return Trim(copy.Dump());
}

// Equal as JSON values: numbers by value, objects whatever their key order.
bool Same(const TJson& a, const TJson& b) {
  if (a.IsNumber() && b.IsNumber()) {
    if (a.IsInteger() && b.IsInteger()) return a.AsInteger("") == b.AsInteger("");
    return a.AsDouble("") == b.AsDouble("");
  }
  if (a.IsArray() && b.IsArray()) {
    const TJson::TArray &x = a.AsArray(""), &y = b.AsArray("");
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i) {
      if (!Same(x[i], y[i])) return false;
    }
    return true;
  }
  if (a.IsObject() && b.IsObject()) {
    const TJson::TObject& x = a.AsObject("");
    if (x.size() != b.AsObject("").size()) return false;
    for (const auto& [key, value] : x) {
      const TJson* other = b.Find(key);
      if (other == nullptr || !Same(value, *other)) return false;
    }
    return true;
  }
  return OneLine(a) == OneLine(b);
}

// A screenshot of the player as a board: its PNG widens the board's 5- and
// 6-bit channels by bit replication, so keeping the high bits gives the
// board back exactly.
std::optional<TAuroraBoard> ReadScreenshot(const std::string& path) {
  TAuroraBitmap bitmap;
  try {
    LoadImageFile(bitmap, path);
  } catch (const std::exception& error) {
    ADD_FAILURE() << "the screenshot " << path << " cannot be read: " << error.what();
    return std::nullopt;
  }
  if (bitmap.PixelFormat() != TAuroraPixelFormat::pf24bit) {
    ADD_FAILURE() << "the screenshot " << path << " is no RGB picture";
    return std::nullopt;
  }
  TAuroraBoard board(bitmap.Width(), bitmap.Height());
  for (int y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* row = bitmap.Row(y);  // blue, green, red
    for (int x = 0; x < bitmap.Width(); ++x) {
      board.Row(y)[x] =
          static_cast<uint16_t>((row[3 * x + 2] >> 3) << 11 | (row[3 * x + 1] >> 2) << 5 | row[3 * x] >> 3);
    }
  }
  return board;
}

// --- The test ----------------------------------------------------------------------

class DemoPlayTest : public ::testing::TestWithParam<std::string> {
 protected:
  // Plays steps [first, last] as one run of the player; a picture of the
  // end of the run when `screenshot` is not empty. The state at exit goes to
  // state.json.
  test::TDemoRunner::TOutcome Play(const std::vector<TPlayStep>& steps, size_t first, size_t last,
                                   const std::string& screenshot, long long& frames) {
    std::string script;
    frames = 0;
    for (size_t i = first; i <= last; ++i) {
      script += "# " + steps[i].Name + "\n";
      for (const TKeyLine& key : steps[i].Keys) script += std::to_string(frames + key.Frame) + " " + key.Event + "\n";
      frames += steps[i].Length;
    }
    runner_.Write("journey.input", script);
    std::vector<std::string> options;
    // Test play is the first positional argument, as the kit's editor passes it.
    if (steps[first].TestPlay) options.push_back("TestPlay");
    options.insert(options.end(), {"--frames", std::to_string(frames), "--input", runner_.File("journey.input"),
                                   "--state-out", runner_.File("state.json")});
    if (!screenshot.empty()) {
      options.push_back("--screenshot");
      options.push_back(std::to_string(frames) + ":" + screenshot);
    }
    fs::remove(runner_.File("state.json"));
    return runner_.Run(options);
  }

  test::TDemoRunner runner_;
};

TEST_P(DemoPlayTest, Step) {
  std::vector<TPlayStep> steps;
  for (const std::string& name : StepNames()) steps.push_back(ParseStep(fs::path(DEMO_PLAY_DIR) / (name + ".play")));
  for (size_t i = 0; i < steps.size(); ++i) {
    ASSERT_TRUE(!steps[i].TestPlay || i == 0 || steps[i].Restart)
        << "step " << steps[i].Name << " names test play, which only the first step of a run may";
    if (i + 1 == steps.size()) break;
    ASSERT_TRUE(!steps[i].Exits || steps[i + 1].Restart)
        << "step " << steps[i].Name << " ends the player, so step " << steps[i + 1].Name << " must restart it";
  }
  size_t index = 0;
  while (index < steps.size() && steps[index].Name != GetParam()) ++index;
  ASSERT_LT(index, steps.size());
  const TPlayStep& step = steps[index];
  const std::string where = "step " + step.Name;

  // The runs before this step's, whole, then this step's up to its end.
  size_t first = 0;
  for (size_t i = 1; i <= index; ++i) {
    if (!steps[i].Restart) continue;
    long long frames = 0;
    const test::TDemoRunner::TOutcome earlier = Play(steps, first, i - 1, "", frames);
    ASSERT_EQ(earlier.Code, 0) << where << ": the earlier run up to step " << steps[i - 1].Name << " failed\n"
                               << earlier.Err;
    first = i;
  }
  const std::string screenshot = step.Picture.empty() ? "" : runner_.File("screen.png");
  long long frames = 0;
  const test::TDemoRunner::TOutcome outcome = Play(steps, first, index, screenshot, frames);
  ASSERT_EQ(outcome.Code, 0) << where << ": the player failed\n" << outcome.Err;
  TJson state;
  try {
    state = TJson::Parse(runner_.Read("state.json"));
  } catch (const EJsonError& error) {
    FAIL() << where << ": --state-out wrote no JSON: " << error.what();
  }

  const TJson* ran = Lookup(state, "frames");
  ASSERT_TRUE(ran != nullptr && ran->IsInteger()) << where << ": the state has no \"frames\"";
  if (step.Exits) {
    EXPECT_LT(ran->AsInteger("frames"), frames) << where << ": the player did not end by itself";
  } else {
    EXPECT_EQ(ran->AsInteger("frames"), frames) << where << ": the player ended before the step's end";
  }
  for (const TExpectation& expected : step.Expectations) {
    const TJson* actual = Lookup(state, expected.Path);
    if (actual == nullptr) {
      ADD_FAILURE() << where << " (line " << expected.Line << "): the state has no " << expected.Path << ", expected "
                    << OneLine(expected.Value);
    } else if (!Same(*actual, expected.Value)) {
      ADD_FAILURE() << where << " (line " << expected.Line << "): " << expected.Path << " is " << OneLine(*actual)
                    << ", expected " << OneLine(expected.Value);
    }
  }
  for (const std::string& file : step.Files) {
    EXPECT_TRUE(fs::exists(runner_.GameDir() / file)) << where << ": the game folder has no " << file;
  }
  if (!step.Picture.empty()) {
    SCOPED_TRACE(where);
    if (const std::optional<TAuroraBoard> board = ReadScreenshot(screenshot)) {
      test::ExpectMatchesReference(*board, DEMO_REFERENCE_DIR, step.Picture);
    }
  }
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Journey, DemoPlayTest, ::testing::ValuesIn(StepNames()), TestName);

}  // namespace
}  // namespace zorv
