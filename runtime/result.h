// The one error value of the system, and the result type that carries it.
//
// An `Error` has a kind (a short CamelCase name of what went wrong) and a readable message.
// Its diagnostic form names the kind and gives the details; failure messages of the system's
// own code use that form, user-facing texts use the readable message.
//
//   Result<Version> v = parse_version("0.5.0");
//   if (!v) std::cerr << v.error().diagnostic();
#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace nurt {

class Error {
 public:
  Error(std::string kind, std::string message) : kind_(std::move(kind)), message_(std::move(message)) {}

  const std::string& kind() const { return kind_; }
  // The sentence for a person.
  const std::string& message() const { return message_; }
  // `Kind { "message" }`: the kind and the details, for failure reports.
  std::string diagnostic() const;

  bool operator==(const Error&) const = default;

 private:
  std::string kind_;
  std::string message_;
};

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
