/*
 * Implements a variant that holds a scalar, a string, a vector or a map and converts it on
 * reading. Booleans and integers share int_, while containers live in heap objects owned by the
 * value and duplicated on copy. Const readers fall back to zero, false, empty text or a shared
 * empty container; the non-const container readers instead turn the value into the container asked
 * for.
 */
#include "engine/Value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace engine {

const Value Value::Null;

namespace {
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

int64_t clampToInt64(double d) {
  if (std::isnan(d)) return 0;
  // Saturates before the cast, which would be undefined out of range: 1e300 gives the int64
  // maximum.
  if (d >= 9.2e18) return std::numeric_limits<int64_t>::max();
  if (d <= -9.2e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(d);
}
}  // namespace

Value::Value(ValueVector v) : type_(Type::VECTOR), vector_(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : type_(Type::MAP), map_(std::make_unique<ValueMap>(std::move(v))) {}

Value::Value(const Value& other)
    : type_(other.type_), int_(other.int_), double_(other.double_), string_(other.string_) {
  if (other.vector_) vector_ = std::make_unique<ValueVector>(*other.vector_);
  if (other.map_) map_ = std::make_unique<ValueMap>(*other.map_);
}

Value& Value::operator=(const Value& other) {
  if (this != &other) {
    // The copy is taken first because other may sit inside this value's own container, which the
    // move then frees.
    Value copy(other);
    *this = std::move(copy);
  }
  return *this;
}

Value::~Value() = default;

bool Value::asBool() const {
  switch (type_) {
    case Type::BOOLEAN:
    case Type::INTEGER:
      return int_ != 0;
    case Type::DOUBLE:
      return double_ != 0.0;
    case Type::STRING:
      // Only these three texts are false, so "0.0" and "no" count as true.
      return !(string_.empty() || string_ == "0" || string_ == "false");
    default:
      return false;
  }
}

int64_t Value::asInt64() const {
  switch (type_) {
    case Type::BOOLEAN:
    case Type::INTEGER:
      return int_;
    case Type::DOUBLE:
      return clampToInt64(double_);
    case Type::STRING: {
      // strtoll would read "1e3" as 1, so text with a dot or an exponent goes through double and
      // gives 1000. Plain digits avoid double and keep full precision.
      if (string_.find_first_of(".eE") != std::string::npos) return clampToInt64(std::strtod(string_.c_str(), nullptr));
      return std::strtoll(string_.c_str(), nullptr, 10);
    }
    default:
      return 0;
  }
}

// Saturates at the int limits instead of wrapping.
int Value::asInt() const {
  const int64_t v = asInt64();
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

double Value::asDouble() const {
  switch (type_) {
    case Type::BOOLEAN:
    case Type::INTEGER:
      return static_cast<double>(int_);
    case Type::DOUBLE:
      return double_;
    case Type::STRING:
      return std::strtod(string_.c_str(), nullptr);
    default:
      return 0.0;
  }
}

float Value::asFloat() const { return static_cast<float>(asDouble()); }

std::string Value::asString() const {
  switch (type_) {
    case Type::BOOLEAN:
      return int_ ? "true" : "false";
    case Type::INTEGER:
      return std::to_string(int_);
    case Type::DOUBLE: {
      char buf[64];
      // Seven significant digits, so 1234567.8 prints as 1234568.
      std::snprintf(buf, sizeof buf, "%.7g", double_);
      return buf;
    }
    case Type::STRING:
      return string_;
    default:
      return std::string();
  }
}

const ValueVector& Value::asValueVector() const { return vector_ ? *vector_ : kEmptyVector; }
const ValueMap& Value::asValueMap() const { return map_ ? *map_ : kEmptyMap; }

ValueVector& Value::asValueVector() {
  // A value of another type is discarded here, so even a plain read through a non-const reference
  // can erase a string or a map.
  if (type_ != Type::VECTOR) *this = Value(ValueVector{});
  return *vector_;
}

ValueMap& Value::asValueMap() {
  if (type_ != Type::MAP) *this = Value(ValueMap{});
  return *map_;
}

}  // namespace engine
