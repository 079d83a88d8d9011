// Strict reading of a command's payload: each field a command takes is checked for presence,
// type and range, and a field the command does not take is refused. The first fault is kept
// and reported as an error of kind "InvalidArguments" whose message names the field, so a
// handler reads everything first and acts only once the whole payload is sound.
//
//   PayloadReader in(payload);
//   std::uint32_t rid = in.resource_id("rid");
//   std::string text = in.string("text");
//   if (Status s = in.finish(); !s) return std::move(s).error();
//   // use rid and text
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/result.h"

namespace nurt::shell {

class PayloadReader {
 public:
  // `payload` must outlive the reader. `prefix` names a nested object in messages ("target").
  explicit PayloadReader(const nlohmann::json& payload, std::string prefix = {});

  // Each reader returns a default value after a fault; `finish` reports the first fault.
  std::string string(std::string_view name);
  std::optional<std::string> optional_string(std::string_view name);  // absent or null: nothing
  bool boolean(std::string_view name);
  std::optional<bool> optional_boolean(std::string_view name);
  std::uint64_t unsigned_integer(std::string_view name, std::uint64_t min, std::uint64_t max);
  std::optional<std::uint64_t> optional_unsigned_integer(std::string_view name, std::uint64_t min, std::uint64_t max);
  // A finite number from `min` to `max`.
  double number(std::string_view name, double min, double max);
  // An id of the resource table: 1 to 2^32 - 1.
  std::uint32_t resource_id(std::string_view name);
  std::optional<std::uint32_t> optional_resource_id(std::string_view name);
  std::vector<std::uint32_t> resource_ids(std::string_view name, std::size_t max_items);
  std::vector<std::string> strings(std::string_view name, std::size_t max_items);
  // An array of integers from 0 to 255.
  std::vector<std::uint8_t> bytes(std::string_view name, std::size_t max_items);
  // Any JSON value, unchecked; nothing when absent.
  const nlohmann::json* any(std::string_view name);
  // A nested object; nothing when absent or null (a fault when `required`).
  std::optional<PayloadReader> object(std::string_view name, bool required);

  // Ok, or the first fault: a missing or ill-typed field, then a field nobody read. A nested
  // reader's faults reach this reader only through `adopt`.
  Status finish();
  // Takes over the first fault of `nested` (which it finishes).
  void adopt(PayloadReader& nested);
  // Records a fault of the caller's own about field `name`: "field "name" <what>".
  void fault(std::string_view name, std::string_view what);
  // Records that field `name` is missing.
  void missing(std::string_view name);
  bool ok() const { return !fault_; }

 private:
  const nlohmann::json* find(std::string_view name);
  std::string label(std::string_view name) const;

  const nlohmann::json* payload_;
  std::string prefix_;
  std::set<std::string, std::less<>> read_;
  std::optional<std::string> fault_;
};

}  // namespace nurt::shell
