/*
 * Reads the fields of a JSON payload one at a time and keeps only the first problem as a message.
 * Each getter marks its name as read and returns a default (0, false, empty, min or nullopt) on a
 * problem. It sets fault_ only if nothing was recorded before, so a caller can read every field
 * and check once at the end. finish then refuses any key that was never read and turns the fault
 * into an "InvalidArguments" error. A nested object gets its own reader with a dotted prefix, and
 * adopt folds that reader's result back in.
 */
#include "shell/commands/rules/payload.h"

#include <cmath>
#include <limits>

namespace nurt::shell {
namespace {

std::string range_text(std::uint64_t min, std::uint64_t max) {
  return "an integer from " + std::to_string(min) + " to " + std::to_string(max);
}

// A non-negative integer, however the JSON library holds it: text parses into an unsigned
// value, a literal in code may be a signed one. Floats are no integers, even 2.0.
std::optional<std::uint64_t> as_unsigned(const nlohmann::json& v) {
  // Unsigned is checked first; negative integers and any float, even 2.0, give nullopt.
  if (v.is_number_unsigned()) return v.get<std::uint64_t>();
  if (v.is_number_integer() && v.get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(v.get<std::int64_t>());
  return std::nullopt;
}

// Whole bounds print as integers: "from -1000000 to 1000000".
std::string number_text(double v) {
  // The 1e15 bound keeps the cast to long long exact and in range: -1000000.0 prints "-1000000",
  // while 0.5 goes through the JSON dump.
  if (std::trunc(v) == v && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  return nlohmann::json(v).dump();
}

}  // namespace

PayloadReader::PayloadReader(const nlohmann::json& payload, std::string prefix)
    : payload_(&payload), prefix_(std::move(prefix)) {
  // A non-object payload faults at once, and later getters find nothing. A nested reader names
  // itself through label(""), for example "field "opts" must be an object".
  if (!payload.is_object()) fault_ = prefix_.empty() ? "the payload must be an object" : label("") + " must be an object";
}

std::string PayloadReader::label(std::string_view name) const {
  std::string full = prefix_;
  // The dot joins only two non-empty parts: prefix "a" with name "x" gives "field "a.x"", and an
  // empty name gives just the prefix.
  if (!full.empty() && !name.empty()) full += '.';
  full += name;
  return "field \"" + full + "\"";
}

void PayloadReader::fault(std::string_view name, std::string_view what) {
  if (!fault_) fault_ = label(name) + " " + std::string(what);
}

void PayloadReader::missing(std::string_view name) {
  if (!fault_) fault_ = "missing " + label(name);
}

const nlohmann::json* PayloadReader::find(std::string_view name) {
  // Recorded before the lookup, so any name a getter asked for is never reported as unknown by
  // finish, whether or not it was present.
  read_.emplace(name);
  if (!payload_->is_object()) return nullptr;
  auto it = payload_->find(name);
  return it == payload_->end() ? nullptr : &*it;
}

std::string PayloadReader::string(std::string_view name) {
  const nlohmann::json* v = find(name);
  // An explicit null counts as absent, for required fields and optional ones alike.
  if (v == nullptr || v->is_null()) {
    missing(name);
    return {};
  }
  if (!v->is_string()) {
    fault(name, "must be a string");
    return {};
  }
  return v->get<std::string>();
}

std::optional<std::string> PayloadReader::optional_string(std::string_view name) {
  const nlohmann::json* v = find(name);
  if (v == nullptr || v->is_null()) return std::nullopt;
  if (!v->is_string()) {
    fault(name, "must be a string or null");
    return std::nullopt;
  }
  return v->get<std::string>();
}

bool PayloadReader::boolean(std::string_view name) {
  const nlohmann::json* v = find(name);
  if (v == nullptr || v->is_null()) {
    missing(name);
    return false;
  }
  if (!v->is_boolean()) {
    fault(name, "must be true or false");
    return false;
  }
  return v->get<bool>();
}

std::optional<bool> PayloadReader::optional_boolean(std::string_view name) {
  const nlohmann::json* v = find(name);
  if (v == nullptr || v->is_null()) return std::nullopt;
  if (!v->is_boolean()) {
    fault(name, "must be true or false");
    return std::nullopt;
  }
  return v->get<bool>();
}

std::optional<std::uint64_t> PayloadReader::optional_unsigned_integer(std::string_view name, std::uint64_t min,
                                                                      std::uint64_t max) {
  const nlohmann::json* v = find(name);
  if (v == nullptr || v->is_null()) return std::nullopt;
  std::optional<std::uint64_t> n = as_unsigned(*v);
  if (!n || *n < min || *n > max) {
    fault(name, "must be " + range_text(min, max));
    return std::nullopt;
  }
  return n;
}

std::uint64_t PayloadReader::unsigned_integer(std::string_view name, std::uint64_t min, std::uint64_t max) {
  // The required check happens here, because optional_unsigned_integer treats an absent field as
  // nullopt without a fault. On a non-object payload it falls through, and the constructor's fault
  // already stands.
  if (payload_->is_object()) {
    auto it = payload_->find(name);
    if (it == payload_->end() || it->is_null()) {
      read_.emplace(name);
      missing(name);
      return min;
    }
  }
  // Out-of-range or non-integer values also return min, after the fault is recorded.
  return optional_unsigned_integer(name, min, max).value_or(min);
}

double PayloadReader::number(std::string_view name, double min, double max) {
  const nlohmann::json* v = find(name);
  if (v == nullptr || v->is_null()) {
    missing(name);
    return 0;
  }
  // Any JSON number passes the type check, integers included; NaN and infinities are refused
  // before the range check.
  if (!v->is_number() || !std::isfinite(v->get<double>()) || v->get<double>() < min || v->get<double>() > max) {
    fault(name, "must be a number from " + number_text(min) + " to " + number_text(max));
    return 0;
  }
  return v->get<double>();
}

std::uint32_t PayloadReader::resource_id(std::string_view name) {
  // The range 1 to the uint32 maximum makes the narrowing cast exact and refuses 0.
  return static_cast<std::uint32_t>(unsigned_integer(name, 1, std::numeric_limits<std::uint32_t>::max()));
}

std::optional<std::uint32_t> PayloadReader::optional_resource_id(std::string_view name) {
  std::optional<std::uint64_t> id = optional_unsigned_integer(name, 1, std::numeric_limits<std::uint32_t>::max());
  if (!id) return std::nullopt;
  return static_cast<std::uint32_t>(*id);
}

std::vector<std::uint32_t> PayloadReader::resource_ids(std::string_view name, std::size_t max_items) {
  const nlohmann::json* v = find(name);
  if (v == nullptr || v->is_null()) {
    missing(name);
    return {};
  }
  // The size is checked before any element is read, so an oversized array is refused without
  // walking it.
  if (!v->is_array() || v->size() > max_items) {
    fault(name, "must be an array of at most " + std::to_string(max_items) + " resource ids");
    return {};
  }
  std::vector<std::uint32_t> ids;
  ids.reserve(v->size());
  for (std::size_t i = 0; i < v->size(); ++i) {
    std::optional<std::uint64_t> id = as_unsigned((*v)[i]);
    // Each element follows resource_id's rule: 0 and anything above the uint32 maximum are
    // refused, and the fault names the first bad index.
    if (!id || *id == 0 || *id > std::numeric_limits<std::uint32_t>::max()) {
      fault(name, "must hold resource ids (item " + std::to_string(i) + " is not one)");
      return {};
    }
    ids.push_back(static_cast<std::uint32_t>(*id));
  }
  return ids;
}

std::vector<std::string> PayloadReader::strings(std::string_view name, std::size_t max_items) {
  const nlohmann::json* v = find(name);
  if (v == nullptr || v->is_null()) {
    missing(name);
    return {};
  }
  if (!v->is_array() || v->size() > max_items) {
    fault(name, "must be an array of at most " + std::to_string(max_items) + " strings");
    return {};
  }
  std::vector<std::string> out;
  out.reserve(v->size());
  for (std::size_t i = 0; i < v->size(); ++i) {
    if (!(*v)[i].is_string()) {
      fault(name, "must hold strings only (item " + std::to_string(i) + " is not one)");
      return {};
    }
    out.push_back((*v)[i].get<std::string>());
  }
  return out;
}

std::vector<std::uint8_t> PayloadReader::bytes(std::string_view name, std::size_t max_items) {
  const nlohmann::json* v = find(name);
  if (v == nullptr || v->is_null()) {
    missing(name);
    return {};
  }
  if (!v->is_array() || v->size() > max_items) {
    fault(name, "must be an array of at most " + std::to_string(max_items) + " bytes");
    return {};
  }
  std::vector<std::uint8_t> out;
  out.reserve(v->size());
  for (std::size_t i = 0; i < v->size(); ++i) {
    std::optional<std::uint64_t> byte = as_unsigned((*v)[i]);
    if (!byte || *byte > 255) {
      fault(name, "must hold integers from 0 to 255 (item " + std::to_string(i) + " is not one)");
      return {};
    }
    out.push_back(static_cast<std::uint8_t>(*byte));
  }
  return out;
}

// Marks the name read and hands back the raw value unchecked; the pointer is into the payload, and
// null means absent.
const nlohmann::json* PayloadReader::any(std::string_view name) { return find(name); }

std::optional<PayloadReader> PayloadReader::object(std::string_view name, bool required) {
  const nlohmann::json* v = find(name);
  if (v == nullptr || v->is_null()) {
    if (required && !fault_) fault_ = "missing " + label(name);
    return std::nullopt;
  }
  // Nested prefixes chain, so "bounds" under prefix "window" reads as "window.bounds" in messages.
  std::string nested = prefix_.empty() ? std::string(name) : prefix_ + "." + std::string(name);
  if (!v->is_object()) {
    fault(name, "must be an object");
    return std::nullopt;
  }
  // The nested reader points into this payload, which must outlive it. Its reads are its own, so
  // the parent only marks the object's name; adopt folds the nested reader's result back in.
  return PayloadReader(*v, std::move(nested));
}

void PayloadReader::adopt(PayloadReader& nested) {
  Status s = nested.finish();
  // The nested reader runs its own finish, so its unknown keys count too; its message is kept only
  // if this reader has none yet.
  if (!s && !fault_) fault_ = s.error().message();
}

Status PayloadReader::finish() {
  // Unknown keys are looked for only when nothing else failed, so the first problem found while
  // reading is the one reported.
  if (!fault_ && payload_->is_object()) {
    for (const auto& [key, value] : payload_->items()) {
      if (!read_.contains(key)) {
        // The name is the page's: a long one is cut, so the refusal stays short.
        fault_ = "unknown " + label(key.size() > 64 ? key.substr(0, 64) + "..." : key);
        break;
      }
    }
  }
  if (fault_) return Error("InvalidArguments", *fault_);
  return Ok{};
}

}  // namespace nurt::shell
