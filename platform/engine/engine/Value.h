#pragma once

// A loosely typed value as read from property lists (sprite-sheet and
// particle descriptions).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

class Value {
 public:
  enum class Type { NONE, BOOLEAN, INTEGER, DOUBLE, STRING, VECTOR, MAP };

  static const Value Null;

  Value() = default;
  explicit Value(bool v) : type_(Type::BOOLEAN), int_(v ? 1 : 0) {}
  explicit Value(int v) : type_(Type::INTEGER), int_(v) {}
  explicit Value(int64_t v) : type_(Type::INTEGER), int_(v) {}
  explicit Value(float v) : type_(Type::DOUBLE), double_(v) {}
  explicit Value(double v) : type_(Type::DOUBLE), double_(v) {}
  explicit Value(const char* v) : type_(Type::STRING), string_(v ? v : "") {}
  explicit Value(std::string v) : type_(Type::STRING), string_(std::move(v)) {}
  explicit Value(ValueVector v);
  explicit Value(ValueMap v);

  Value(const Value& other);
  Value(Value&& other) noexcept = default;
  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept = default;
  ~Value();

  Type getType() const { return type_; }
  bool isNull() const { return type_ == Type::NONE; }

  // Conversions are lenient: numbers read from strings and back, as a
  // description file may write "12" where a number is meant.
  bool asBool() const;
  int asInt() const;
  int64_t asInt64() const;
  float asFloat() const;
  double asDouble() const;
  std::string asString() const;
  const ValueVector& asValueVector() const;
  const ValueMap& asValueMap() const;
  ValueVector& asValueVector();
  ValueMap& asValueMap();

 private:
  Type type_ = Type::NONE;
  int64_t int_ = 0;
  double double_ = 0.0;
  std::string string_;
  std::unique_ptr<ValueVector> vector_;
  std::unique_ptr<ValueMap> map_;
};

}  // namespace engine
