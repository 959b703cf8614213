// A small JSON value with a reader and a writer, for the data tool's dump
// and build. Objects keep their keys in order, so a dump reads like the file.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace zorv {

class EJsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TJson {
 public:
  using TArray = std::vector<TJson>;
  using TObject = std::vector<std::pair<std::string, TJson>>;

  TJson() = default;  // null
  TJson(bool value) : value_(value) {}
  TJson(int value) : value_(static_cast<int64_t>(value)) {}
  TJson(int64_t value) : value_(value) {}
  TJson(uint32_t value) : value_(static_cast<int64_t>(value)) {}
  TJson(double value) : value_(value) {}
  TJson(std::string value) : value_(std::move(value)) {}
  TJson(const char* value) : value_(std::string(value)) {}
  TJson(TArray value) : value_(std::move(value)) {}
  TJson(TObject value) : value_(std::move(value)) {}

  static TJson Array() { return TJson(TArray{}); }
  static TJson Object() { return TJson(TObject{}); }

  [[nodiscard]] bool IsNull() const { return std::holds_alternative<std::monostate>(value_); }
  [[nodiscard]] bool IsBool() const { return std::holds_alternative<bool>(value_); }
  [[nodiscard]] bool IsInteger() const { return std::holds_alternative<int64_t>(value_); }
  [[nodiscard]] bool IsNumber() const { return IsInteger() || std::holds_alternative<double>(value_); }
  [[nodiscard]] bool IsString() const { return std::holds_alternative<std::string>(value_); }
  [[nodiscard]] bool IsArray() const { return std::holds_alternative<TArray>(value_); }
  [[nodiscard]] bool IsObject() const { return std::holds_alternative<TObject>(value_); }

  // Typed access; a value of another type raises EJsonError naming `what`.
  [[nodiscard]] bool AsBool(const std::string& what) const;
  [[nodiscard]] int64_t AsInteger(const std::string& what) const;
  [[nodiscard]] double AsDouble(const std::string& what) const;
  [[nodiscard]] const std::string& AsString(const std::string& what) const;
  [[nodiscard]] const TArray& AsArray(const std::string& what) const;
  [[nodiscard]] const TObject& AsObject(const std::string& what) const;
  TArray& MutableArray();
  TObject& MutableObject();

  // Object access: the value of a key, or nullptr.
  [[nodiscard]] const TJson* Find(const std::string& key) const;
  // Adds a key to an object (or replaces its value). It looks for the key
  // first: filling a large object this way costs the square of its size.
  TJson& Set(const std::string& key, TJson value);
  // Appends a key the caller knows is not in the object yet (one key per id
  // of a loop, say), without looking for it.
  TJson& Add(std::string key, TJson value);
  // Appends to an array.
  void Push(TJson value) { MutableArray().push_back(std::move(value)); }

  // Asks `Dump` to write this value, with everything in it, on one line
  // (one command of a script, say). Parsing never sets it.
  TJson& SetSingleLine(bool on = true) {
    single_line_ = on;
    return *this;
  }
  [[nodiscard]] bool SingleLine() const { return single_line_; }

  // Two-space indented text; arrays of numbers and values marked single-line
  // stay on one line.
  [[nodiscard]] std::string Dump() const;
  // Parses JSON text; errors name the line and column. Nesting deeper than
  // 256 levels is refused.
  static TJson Parse(const std::string& text);

 private:
  void DumpTo(std::string& out, int indent) const;
  void DumpLine(std::string& out) const;
  // Null, booleans, numbers and strings; false for arrays and objects.
  bool DumpScalar(std::string& out) const;
  std::variant<std::monostate, bool, int64_t, double, std::string, TArray, TObject> value_;
  bool single_line_ = false;
};

// Strings of game files are bytes in the game's code page. In JSON each byte
// becomes one character: printable ASCII as it is, every other byte as the
// code point of the same number, so any bytes survive a round trip exactly.
std::string BytesToJsonText(const std::string& bytes);
// The reverse; a character above U+00FF is refused.
std::string JsonTextToBytes(const std::string& text, const std::string& what);

}  // namespace zorv
