// What the backend reports that command groups follow: a window gone, something that happened
// to a window, a new document in a web view, a menu entry activated. A group subscribes when
// it is registered; whoever receives the reports hands each one to its followers in the order
// they subscribed, so the order of registration is the order of reaction. Main thread only.
//
//   events.window_destroyed.add("menu", [&env](std::string_view label) { ... });
//   events.window_destroyed.notify("main");
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/backend/resource_id.h"
#include "shell/backend/window_records.h"

namespace nurt::shell {

template <class... Args>
class Followers {
 public:
  using Follower = std::function<void(Args...)>;

  // `who` names the follower (its group) for anyone who reads the order back. Followers are
  // added while the groups are registered, never from inside notify().
  void add(std::string who, Follower follower) { followers_.push_back({std::move(who), std::move(follower)}); }

  void notify(Args... args) const {
    for (const Entry& e : followers_) e.follower(args...);
  }

  // Who follows, in the order notify() calls them.
  std::vector<std::string_view> names() const {
    std::vector<std::string_view> out;
    out.reserve(followers_.size());
    for (const Entry& e : followers_) out.emplace_back(e.who);
    return out;
  }

 private:
  struct Entry {
    std::string who;
    Follower follower;
  };
  std::vector<Entry> followers_;
};

struct BackendEvents {
  // The window `label` is gone.
  Followers<std::string_view> window_destroyed;
  Followers<std::string_view, const WindowEvent&> window_event;
  // The web view `label` shows a new document: the page before it is gone.
  Followers<std::string_view> page_committed;
  // The user activated entry `rid` of a menu shown over window `label`.
  Followers<std::string_view, ResourceId> menu_activated;
};

}  // namespace nurt::shell
