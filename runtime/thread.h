// Threads the runtime starts: each with a name and an explicit stack size, so that neither
// `ulimit -s` nor any library default decides how deep it may go, and with stack-overflow
// reporting. The thread's function runs exactly once; what it returns, or the mark of an
// unrecovered failure that ended it, is kept for the one join.
//
//   Result<JoinHandle<int>> handle = spawn_thread("parser", 1 << 20, [] { return 42; });
//   if (!handle) raise_failure("unable to start the parser", handle.error());
//   Result<ThreadOutcome<int>> outcome = std::move(*handle).join();
//
// The function is the thread's only input: whatever it captures is moved in, and it is
// released on the new thread when the function has run, or by `spawn_thread` if the thread
// cannot be started.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "runtime/failure.h"
#include "runtime/result.h"

namespace nurt::runtime {

// The mark of a thread that an unrecovered failure ended, with the failure's payload. The
// failure report was written on that thread when the failure was raised.
struct AbnormalEnd {
  Failure failure;
};

// What a joined thread gives back: its function's value, or the abnormal-end mark.
template <class T>
class ThreadOutcome {
 public:
  explicit ThreadOutcome(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  explicit ThreadOutcome(AbnormalEnd end) : state_(std::in_place_index<1>, std::move(end)) {}

  bool ended_abnormally() const { return state_.index() == 1; }
  T& value() & { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  const AbnormalEnd& abnormal_end() const { return std::get<1>(state_); }

 private:
  std::variant<T, AbnormalEnd> state_;
};

namespace internal {

// What a new thread runs, owned by that thread from its start.
class ThreadBody {
 public:
  virtual ~ThreadBody() = default;
  virtual void run() = 0;
};

// Starts a thread that names itself `name` and runs `body` once. On failure `body` has been
// released and the error is the system's.
Result<pthread_t> start_thread(std::string name, std::size_t stack_size, std::unique_ptr<ThreadBody> body);

// The thread result: held by the thread until it has stored the outcome, and by the handle.
template <class T>
using ResultSlot = std::optional<ThreadOutcome<T>>;

template <class F>
using ValueOf = std::conditional_t<std::is_void_v<std::invoke_result_t<F>>, Ok, std::invoke_result_t<F>>;

template <class F>
class Body final : public ThreadBody {
 public:
  Body(F fn, std::shared_ptr<ResultSlot<ValueOf<F>>> slot) : fn_(std::move(fn)), slot_(std::move(slot)) {}

  void run() override {
    using T = ValueOf<F>;
    // Only a failure is caught: any other exception reaches the top of the thread, where the
    // C++ library ends the process as a fatal run-time error.
    try {
      if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
        std::invoke(std::move(fn_));
        slot_->emplace(T{});
      } else {
        slot_->emplace(std::invoke(std::move(fn_)));
      }
    } catch (Failure& failure) {
      slot_->emplace(AbnormalEnd{std::move(failure)});
    }
    slot_.reset();
  }

 private:
  F fn_;
  std::shared_ptr<ResultSlot<ValueOf<F>>> slot_;
};

}  // namespace internal

template <class T>
class JoinHandle {
 public:
  JoinHandle(JoinHandle&& other) noexcept
      : thread_(std::exchange(other.thread_, std::nullopt)), slot_(std::move(other.slot_)) {}
  JoinHandle& operator=(JoinHandle&&) = delete;
  JoinHandle(const JoinHandle&) = delete;
  JoinHandle& operator=(const JoinHandle&) = delete;
  // A handle given up without a join lets the thread run on, detached.
  ~JoinHandle() {
    if (thread_) pthread_detach(*thread_);
  }

  // Waits, without a time limit, for the thread to end and gives back its outcome. The join
  // consumes the handle and releases the system's handle of the thread whatever the outcome;
  // the error, when the wait itself fails, is the system's.
  Result<ThreadOutcome<T>> join() && {
    pthread_t thread = *std::exchange(thread_, std::nullopt);
    std::shared_ptr<internal::ResultSlot<T>> slot = std::move(slot_);
    if (int error = pthread_join(thread, nullptr); error != 0) {
      pthread_detach(thread);
      return system_error(error);
    }
    // The body stores an outcome on every way out except a thread exit or cancellation,
    // which the runtime's threads never do.
    if (!slot->has_value()) return ThreadOutcome<T>(AbnormalEnd{Failure("the thread ended without a result")});
    return std::move(**slot);
  }

 private:
  template <class F>
  friend Result<JoinHandle<internal::ValueOf<F>>> spawn_thread(std::string, std::size_t, F);

  JoinHandle(pthread_t thread, std::shared_ptr<internal::ResultSlot<T>> slot) : thread_(thread), slot_(std::move(slot)) {}

  std::optional<pthread_t> thread_;
  std::shared_ptr<internal::ResultSlot<T>> slot_;
};

// Starts a thread named `name` with a stack of `stack_size` bytes that runs `fn` once. The
// kernel keeps the first 15 bytes of the name; failure reports use all of it. A function that
// returns nothing gives `Ok`.
template <class F>
Result<JoinHandle<internal::ValueOf<F>>> spawn_thread(std::string name, std::size_t stack_size, F fn) {
  using T = internal::ValueOf<F>;
  auto slot = std::make_shared<internal::ResultSlot<T>>();
  auto body = std::make_unique<internal::Body<F>>(std::move(fn), slot);
  Result<pthread_t> started = internal::start_thread(std::move(name), stack_size, std::move(body));
  if (!started) return std::move(started).error();
  return JoinHandle<T>(*started, std::move(slot));
}

}  // namespace nurt::runtime
