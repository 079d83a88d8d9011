// The one error value of the system, and the result type that carries it.
//
// An `Error` has a kind (a short CamelCase name of what went wrong) and a readable message.
// Its diagnostic form names the kind and gives the details; failure messages of the system's
// own code use that form, user-facing texts use the readable message.
//
// A system error (from an errno value) also keeps the system's error number; its kind is the
// error's category and its message the system's text for the number.
//
//   Result<Version> v = parse_version("0.5.0");
//   if (!v) std::cerr << v.error().diagnostic();
//   Error e = system_error(EAGAIN);  // ResourceUnavailable { errno: 11, "Resource temporarily unavailable" }
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace nurt {

class Error {
 public:
  Error(std::string kind, std::string message) : kind_(std::move(kind)), message_(std::move(message)) {}
  Error(std::string kind, std::string message, int system_code)
      : kind_(std::move(kind)), message_(std::move(message)), system_code_(system_code) {}

  const std::string& kind() const { return kind_; }
  // The sentence for a person.
  const std::string& message() const { return message_; }
  // The system's error number, for a system error.
  std::optional<int> system_code() const { return system_code_; }
  // `Kind { "message" }`, or `Kind { errno: N, "message" }` for a system error: the kind and
  // the details, for failure reports.
  std::string diagnostic() const;

  bool operator==(const Error&) const = default;

 private:
  std::string kind_;
  std::string message_;
  std::optional<int> system_code_;
};

// The error for the system error number `code` (an errno value), with its category as the
// kind and the system's text for it as the message.
Error system_error(int code);

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { assert(ok()); return std::get<0>(state_); }
  const T& value() const& { assert(ok()); return std::get<0>(state_); }
  T&& value() && { assert(ok()); return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const Error& error() const& { assert(!ok()); return std::get<1>(state_); }
  Error&& error() && { assert(!ok()); return std::get<1>(std::move(state_)); }

 private:
  std::variant<T, Error> state_;
};

// Success without a value.
struct Ok {
  bool operator==(const Ok&) const = default;
};
using Status = Result<Ok>;

}  // namespace nurt
