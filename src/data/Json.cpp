/*
 * Reads JSON text into TJson values, gives typed access to them and writes them back as indented
 * text. Parsing is recursive descent: one cursor moves through the text, and the first error
 * throws with its line and column. Writing tries the scalar form first, then picks a one-line or
 * an indented layout for arrays and objects. Objects are plain vectors of pairs, so key order
 * survives both ways and a lookup is a linear search. Two helpers at the end carry raw bytes
 * through JSON strings, one character per byte.
 */
#include "data/Json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace zorv {
namespace {

const char* TypeName(const TJson& value) {
  if (value.IsNull()) return "null";
  if (value.IsBool()) return "a boolean";
  if (value.IsNumber()) return "a number";
  if (value.IsString()) return "a string";
  if (value.IsArray()) return "an array";
  return "an object";
}

// Builds messages such as "heroes: expected an array, found null". Because it never returns, the
// typed accessors can end with a call to it and need no return value after it.
[[noreturn]] void WrongType(const TJson& value, const std::string& what, const char* expected) {
  throw EJsonError(what + ": expected " + expected + ", found " + TypeName(value));
}

// Each further byte carries six bits of the code under the mark 0x80, and the first byte holds
// what is left plus the length mark. U+00E9 becomes C3 A9: 0xE9 >> 6 is 3, and the low six bits
// are 0x29.
void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

void DumpString(std::string& out, const std::string& text) {
  out += '"';
  // Read as unsigned, since with a signed char the bytes from 0x80 up would be negative and fall
  // under the test for control characters. As it is, UTF-8 sequences pass through unchanged.
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
          out += buffer;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

// Holds a reference to the text, which must outlive the parser. Every method reads at pos_ and
// leaves it just after what it accepted.
class TParser {
 public:
  explicit TParser(const std::string& text) : text_(text) {}

  TJson ParseDocument() {
    TJson value = ParseValue(0);
    SkipSpace();
    // A document is exactly one value; only white space may follow it.
    if (pos_ != text_.size()) Fail("unexpected text after the value");
    return value;
  }

 private:
  // The position is counted from the start of the text only when an error occurs, so normal
  // parsing does no bookkeeping for it. Columns count bytes, not characters.
  [[noreturn]] void Fail(const std::string& message) const {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < pos_ && i < text_.size(); ++i) {
      if (text_[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    throw EJsonError("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message);
  }

  void SkipSpace() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' || text_[pos_] == '\r' || text_[pos_] == '\t'))
      ++pos_;
  }

  // White space is skipped even when the character is not found, so after a false result the
  // cursor stands on the next significant character or at the end.
  bool Consume(char c) {
    SkipSpace();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  void Expect(char c) {
    if (!Consume(c)) Fail(std::string("expected '") + c + "'");
  }

  bool Literal(const char* word) {
    const std::string w(word);
    // compare() cuts the range at the end of the text, so a word broken off there simply does not
    // match.
    if (text_.compare(pos_, w.size(), w) == 0) {
      pos_ += w.size();
      return true;
    }
    return false;
  }

  TJson ParseValue(int depth) {
    // Each nested array or object is one more level of recursion, so the limit keeps hostile or
    // broken input from exhausting the stack. The outermost value has depth 0.
    if (depth > 256) Fail("nesting too deep");
    SkipSpace();
    if (pos_ >= text_.size()) Fail("unexpected end of text");
    const char c = text_[pos_];
    if (c == '{') {
      ++pos_;
      TJson object = TJson::Object();
      if (Consume('}')) return object;
      do {
        SkipSpace();
        // This also refuses a trailing comma: after "," the loop must find another key.
        if (pos_ >= text_.size() || text_[pos_] != '"') Fail("expected a key in quotes");
        std::string key = ParseString();
        Expect(':');
        // Appended without looking for the key, so a repeated key is kept twice, and Find returns
        // the first.
        object.MutableObject().emplace_back(std::move(key), ParseValue(depth + 1));
      } while (Consume(','));
      Expect('}');
      return object;
    }
    if (c == '[') {
      ++pos_;
      TJson array = TJson::Array();
      if (Consume(']')) return array;
      do {
        array.Push(ParseValue(depth + 1));
      } while (Consume(','));
      Expect(']');
      return array;
    }
    if (c == '"') return TJson(ParseString());
    if (Literal("true")) return TJson(true);
    if (Literal("false")) return TJson(false);
    if (Literal("null")) return TJson();
    // Whatever matched nothing above ends up here; if it does not start like a number, the error
    // is "expected a value". That covers a trailing comma in an array as well.
    return ParseNumber();
  }

  // Collects every character that can occur in a number without checking their order, and leaves
  // the check to the conversions, which must use up the whole run. "1-2" is collected whole, but
  // strtod stops after "1", so it is refused.
  TJson ParseNumber() {
    const size_t start = pos_;
    bool is_real = false;
    if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c >= '0' && c <= '9') {
        ++pos_;
      } else if (c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-') {
        is_real = true;
        ++pos_;
      } else {
        break;
      }
    }
    const std::string number = text_.substr(start, pos_ - start);
    if (number.empty() || number == "-") Fail("expected a value");
    if (!is_real) {
      int64_t value = 0;
      auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
      // A whole number too large for int64_t does not return here but goes on to be read as a
      // double: 9223372036854775808 is one past the limit.
      if (ec == std::errc() && ptr == number.data() + number.size()) return TJson(value);
    }
    char* end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    // The finite test refuses numbers beyond the range of a double, such as 1e999.
    if (end != number.c_str() + number.size() || !std::isfinite(value)) Fail("bad number '" + number + "'");
    return TJson(value);
  }

  uint32_t ParseHex4() {
    if (pos_ + 4 > text_.size()) Fail("short \\u escape");
    uint32_t value = 0;
    auto [ptr, ec] = std::from_chars(text_.data() + pos_, text_.data() + pos_ + 4, value, 16);
    // from_chars stops quietly at the first character that is not a hex digit, so "12G4" would
    // pass as 0x12 without the pointer test.
    if (ec != std::errc() || ptr != text_.data() + pos_ + 4) Fail("bad \\u escape");
    pos_ += 4;
    return value;
  }

  std::string ParseString() {
    ++pos_;  // opening quote
    std::string out;
    for (;;) {
      if (pos_ >= text_.size()) Fail("unterminated string");
      const char c = text_[pos_++];
      if (c == '"') return out;
      if (static_cast<unsigned char>(c) < 0x20) Fail("control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= text_.size()) Fail("unterminated string");
      const char e = text_[pos_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          uint32_t code = ParseHex4();
          // Characters above U+FFFF are written as two escapes, each half giving ten bits. D83D
          // and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
          if (code >= 0xD800 && code < 0xDC00 && text_.compare(pos_, 2, "\\u") == 0) {
            pos_ += 2;
            const uint32_t low = ParseHex4();
            if (low < 0xDC00 || low >= 0xE000) Fail("bad surrogate pair");
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          AppendUtf8(out, code);
          break;
        }
        default: Fail(std::string("bad escape \\") + e);
      }
    }
  }

  const std::string& text_;
  size_t pos_ = 0;
};

}  // namespace

bool TJson::AsBool(const std::string& what) const {
  if (!IsBool()) WrongType(*this, what, "true or false");
  return std::get<bool>(value_);
}

int64_t TJson::AsInteger(const std::string& what) const {
  if (IsInteger()) return std::get<int64_t>(value_);
  if (std::holds_alternative<double>(value_)) {
    const double d = std::get<double>(value_);
    // A real number without a fraction counts as whole: 3.0 gives 3, while 3.5 is refused. The
    // bound lies just under 2^63, where the cast would no longer be defined.
    if (d == std::floor(d) && std::fabs(d) < 9.2e18) return static_cast<int64_t>(d);
  }
  WrongType(*this, what, "a whole number");
}

double TJson::AsDouble(const std::string& what) const {
  if (IsInteger()) return static_cast<double>(std::get<int64_t>(value_));
  if (std::holds_alternative<double>(value_)) return std::get<double>(value_);
  WrongType(*this, what, "a number");
}

const std::string& TJson::AsString(const std::string& what) const {
  if (!IsString()) WrongType(*this, what, "a string");
  return std::get<std::string>(value_);
}

const TJson::TArray& TJson::AsArray(const std::string& what) const {
  if (!IsArray()) WrongType(*this, what, "an array");
  return std::get<TArray>(value_);
}

const TJson::TObject& TJson::AsObject(const std::string& what) const {
  if (!IsObject()) WrongType(*this, what, "an object");
  return std::get<TObject>(value_);
}

// A value of another type is discarded and replaced by an empty array, which lets Push start from
// a null value. MutableObject does the same for objects.
TJson::TArray& TJson::MutableArray() {
  if (!IsArray()) value_ = TArray{};
  return std::get<TArray>(value_);
}

TJson::TObject& TJson::MutableObject() {
  if (!IsObject()) value_ = TObject{};
  return std::get<TObject>(value_);
}

const TJson* TJson::Find(const std::string& key) const {
  if (!IsObject()) return nullptr;
  for (const auto& [name, value] : std::get<TObject>(value_)) {
    if (name == key) return &value;
  }
  return nullptr;
}

// A replaced key keeps its place in the order. The returned reference holds only until another key
// is appended, which may move the pairs.
TJson& TJson::Set(const std::string& key, TJson value) {
  TObject& object = MutableObject();
  for (auto& [name, existing] : object) {
    if (name == key) {
      existing = std::move(value);
      return existing;
    }
  }
  object.emplace_back(key, std::move(value));
  return object.back().second;
}

TJson& TJson::Add(std::string key, TJson value) {
  TObject& object = MutableObject();
  object.emplace_back(std::move(key), std::move(value));
  return object.back().second;
}

std::string TJson::Dump() const {
  std::string out;
  DumpTo(out, 0);
  out += '\n';
  return out;
}

bool TJson::DumpScalar(std::string& out) const {
  if (IsNull()) {
    out += "null";
  } else if (IsBool()) {
    out += std::get<bool>(value_) ? "true" : "false";
  } else if (IsInteger()) {
    out += std::to_string(std::get<int64_t>(value_));
  } else if (std::holds_alternative<double>(value_)) {
    char buffer[32];
    // Seventeen significant digits are enough to read back exactly the same double.
    std::snprintf(buffer, sizeof buffer, "%.17g", std::get<double>(value_));
    std::string number = buffer;
    // Keep it a real number when read back.
    if (number.find_first_of(".eEn") == std::string::npos) number += ".0";
    out += number;
  } else if (IsString()) {
    DumpString(out, std::get<std::string>(value_));
  } else {
    return false;
  }
  return true;
}

// Marks on nested values play no part here, since everything below is written on the same line.
void TJson::DumpLine(std::string& out) const {
  if (DumpScalar(out)) return;
  if (IsArray()) {
    const TArray& array = std::get<TArray>(value_);
    out += '[';
    for (size_t i = 0; i < array.size(); ++i) {
      if (i > 0) out += ", ";
      array[i].DumpLine(out);
    }
    out += ']';
    return;
  }
  const TObject& object = std::get<TObject>(value_);
  out += '{';
  for (size_t i = 0; i < object.size(); ++i) {
    if (i > 0) out += ", ";
    DumpString(out, object[i].first);
    out += ": ";
    object[i].second.DumpLine(out);
  }
  out += '}';
}

// The caller has already written the indentation and any key in front of the value, so output
// starts at once. `indent` is the depth of the closing bracket; the items stand two spaces further
// in.
void TJson::DumpTo(std::string& out, int indent) const {
  const std::string pad(static_cast<size_t>(indent + 2), ' ');
  const std::string close_pad(static_cast<size_t>(indent), ' ');
  if (single_line_) {
    DumpLine(out);
    return;
  }
  if (DumpScalar(out)) return;
  if (IsArray()) {
    const TArray& array = std::get<TArray>(value_);
    if (array.empty()) {
      out += "[]";
      return;
    }
    bool flat = true;
    for (const TJson& item : array) flat = flat && item.IsNumber();
    if (flat) {
      out += '[';
      for (size_t i = 0; i < array.size(); ++i) {
        if (i > 0) out += ", ";
        array[i].DumpTo(out, indent);
      }
      out += ']';
      return;
    }
    out += "[\n";
    for (size_t i = 0; i < array.size(); ++i) {
      out += pad;
      array[i].DumpTo(out, indent + 2);
      // The last item gets no comma, since the parser refuses a trailing one.
      out += i + 1 < array.size() ? ",\n" : "\n";
    }
    out += close_pad + "]";
  } else {
    const TObject& object = std::get<TObject>(value_);
    if (object.empty()) {
      out += "{}";
      return;
    }
    out += "{\n";
    for (size_t i = 0; i < object.size(); ++i) {
      out += pad;
      DumpString(out, object[i].first);
      out += ": ";
      object[i].second.DumpTo(out, indent + 2);
      out += i + 1 < object.size() ? ",\n" : "\n";
    }
    out += close_pad + "}";
  }
}

TJson TJson::Parse(const std::string& text) { return TParser(text).ParseDocument(); }

std::string BytesToJsonText(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  // Bytes from 0x80 up take two bytes in UTF-8, 0x82 becoming C2 82, so the reserved size is only
  // a lower bound.
  for (unsigned char c : bytes) AppendUtf8(out, c);
  return out;
}

std::string JsonTextToBytes(const std::string& text, const std::string& what) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      // Two-byte sequences reach up to U+07FF, so the value must be tested as well: C2 82 gives
      // 0x82, but C4 80 gives 0x100 and is refused. Longer sequences always lie above U+00FF and
      // go straight to the error.
      ++i;
    } else if ((c & 0xE0) == 0xC0 && i + 1 < text.size()) {
      const uint32_t code = (c & 0x1Fu) << 6 | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
      if (code > 0xFF) throw EJsonError(what + ": a character above U+00FF cannot stand for a byte");
      out += static_cast<char>(code);
      i += 2;
    } else {
      throw EJsonError(what + ": a character above U+00FF cannot stand for a byte");
    }
  }
  return out;
}

}  // namespace zorv
