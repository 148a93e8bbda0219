/*
 * Turns a binary or XML property list held in memory into a tree of engine Values, with libplist
 * doing the reading. parse refuses empty or oversized input, picks the reader from the leading
 * bytes and hands the result to convert, which copies it recursively. parseDictionary also demands
 * a map at the root. Nesting is checked in XML text before libplist sees it, and for both formats
 * during conversion. Failures return false with a message in error.
 */
#include "engine/Plist.h"

#include <plist/plist.h>

#include <cstdlib>
#include <cstring>

namespace engine {
namespace plist {

namespace {

// Frees the libplist tree on every way out of parse, including the failures.
struct PlistHolder {
  plist_t node = nullptr;
  ~PlistHolder() {
    if (node) plist_free(node);
  }
};

bool isBinary(const unsigned char* data, std::size_t size) {
  // The size test comes first so the comparison cannot read past a short buffer.
  return size >= 8 && std::memcmp(data, "bplist00", 8) == 0;
}

// libplist's XML reader recurses per level; refuse deep nesting up front.
bool xmlNestingWithin(const unsigned char* data, std::size_t size, int limit) {
  int depth = 0;
  for (std::size_t i = 0; i + 1 < size; ++i) {
    if (data[i] != '<') continue;
    const bool closing = data[i + 1] == '/';
    const std::size_t nameAt = closing ? i + 2 : i + 1;
    auto tagIs = [&](const char* name) {
      const std::size_t n = std::strlen(name);
      if (nameAt + n > size || std::memcmp(data + nameAt, name, n) != 0) return false;
      // The character after the name must end it, so "<dictionary>" is not counted as a dict.
      return nameAt + n < size && (data[nameAt + n] == '>' || data[nameAt + n] == ' ' || data[nameAt + n] == '/');
    };
    // Only these two containers count towards the depth: "<dict><array><string>" is two levels
    // deep.
    if (!tagIs("dict") && !tagIs("array")) continue;
    // Self-closing <dict/> opens nothing.
    std::size_t j = nameAt;
    while (j < size && data[j] != '>') ++j;
    if (j < size && data[j - 1] == '/') continue;
    depth += closing ? -1 : 1;
    if (depth > limit) return false;
  }
  return true;
}

// The root has depth 0 and children one more. Excessive depth is the only cause of false, which is
// why parse reports every failure as nesting.
bool convert(plist_t node, Value& out, int depth) {
  if (depth > kMaxNesting) return false;
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      uint8_t b = 0;
      plist_get_bool_val(node, &b);
      out = Value(b != 0);
      return true;
    }
    case PLIST_UINT: {
      uint64_t v = 0;
      plist_get_uint_val(node, &v);
      out = Value(static_cast<int64_t>(v));
      return true;
    }
    case PLIST_REAL: {
      double d = 0;
      plist_get_real_val(node, &d);
      out = Value(d);
      return true;
    }
    case PLIST_STRING:
    case PLIST_KEY: {
      char* s = nullptr;
      if (plist_get_node_type(node) == PLIST_STRING)
        plist_get_string_val(node, &s);
      else
        plist_get_key_val(node, &s);
      // libplist hands over an allocated copy, which is freed once the Value has been built; a
      // null one becomes an empty string.
      out = Value(std::string(s ? s : ""));
      std::free(s);
      return true;
    }
    case PLIST_DATA: {
      char* bytes = nullptr;
      uint64_t len = 0;
      plist_get_data_val(node, &bytes, &len);
      // The explicit length keeps zero bytes inside the data.
      out = Value(std::string(bytes ? bytes : "", bytes ? static_cast<std::size_t>(len) : 0));
      std::free(bytes);
      return true;
    }
    case PLIST_ARRAY: {
      ValueVector items;
      const uint32_t n = plist_array_get_size(node);
      items.reserve(n);
      for (uint32_t i = 0; i < n; ++i) {
        Value v;
        if (!convert(plist_array_get_item(node, i), v, depth + 1)) return false;
        items.push_back(std::move(v));
      }
      out = Value(std::move(items));
      return true;
    }
    case PLIST_DICT: {
      ValueMap map;
      plist_dict_iter it = nullptr;
      plist_dict_new_iter(node, &it);
      bool ok = true;
      while (it) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, it, &key, &item);
        // A null key marks the end of the dictionary.
        if (!key) break;
        Value v;
        if (item && !convert(item, v, depth + 1)) ok = false;
        // The key is freed before ok is tested, so a failed item does not leak it. For a repeated
        // key the later item wins.
        map[key] = std::move(v);
        std::free(key);
        if (!ok) break;
      }
      // Freed ahead of the failure return, so both outcomes release the iterator.
      std::free(it);
      if (!ok) return false;
      out = Value(std::move(map));
      return true;
    }
    default:
      // Dates and uids carry nothing the engine reads.
      out = Value();
      return true;
  }
}

}  // namespace

bool parse(const unsigned char* data, std::size_t size, Value& out, std::string& error) {
  if (!data || size == 0) {
    error = "empty property list";
    return false;
  }
  if (size > kMaxPlistBytes) {
    error = "property list too large";
    return false;
  }
  PlistHolder root;
  if (isBinary(data, size)) {
    plist_from_bin(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size), &root.node);
  } else {
    if (!xmlNestingWithin(data, size, kMaxNesting)) {
      error = "property list nested too deeply";
      return false;
    }
    plist_from_xml(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size), &root.node);
  }
  if (!root.node) {
    error = "malformed property list";
    return false;
  }
  if (!convert(root.node, out, 0)) {
    error = "property list nested too deeply";
    return false;
  }
  return true;
}

bool parseDictionary(const unsigned char* data, std::size_t size, ValueMap& out, std::string& error) {
  Value v;
  if (!parse(data, size, v, error)) return false;
  if (v.getType() != Value::Type::MAP) {
    error = "property list is not a dictionary";
    return false;
  }
  // Reached only on success; after a failure the caller's map is unchanged.
  out = v.asValueMap();
  return true;
}

}  // namespace plist
}  // namespace engine
