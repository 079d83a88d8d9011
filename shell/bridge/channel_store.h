// Channels: queues through which a command's native side hands data to the page that called
// it after the command has answered. The page collects what has been queued with the internal
// channel-data fetch, a request that skips the permission table from any page; a channel
// therefore serves only the web view and origin that opened it.
//
//   std::uint32_t id = channels.open("main", origin);
//   channels.send(id, {{"progress", 40}});
//   // the page: invoke("plugin:__channel__|fetch", {id}) -> [{"progress": 40}]
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/permissions/command_authority.h"
#include "shell/bridge/command_registry.h"

namespace nurt::shell {

inline constexpr std::string_view kChannelGroup = "__channel__";
inline constexpr std::string_view kChannelFetchCommand = "plugin:__channel__|fetch";

// Main thread only, like the handlers that use it.
class ChannelStore {
 public:
  // A channel that stays open until closed, or one that holds a whole answer and is released
  // once the page has taken it, so answers nobody collects more than once cannot pile up.
  enum class Lifetime { until_closed, one_take };

  // A channel for the page of `origin` in web view `webview_label`; ids are never reused.
  std::uint32_t open(std::string webview_label, PageOrigin origin, Lifetime lifetime = Lifetime::until_closed);
  // Queues `message`; false when `id` is not open.
  bool send(std::uint32_t id, nlohmann::json message);
  void close(std::uint32_t id);
  std::size_t open_count() const { return channels_.size(); }
  // The queued messages, oldest first, as one array, and the queue emptied (a one-take channel
  // is released). Nothing when `id` is not open or belongs to another web view or origin.
  std::optional<nlohmann::json> take(std::uint32_t id, std::string_view webview_label, const PageOrigin& origin);

 private:
  struct Channel {
    std::string webview_label;
    PageOrigin origin;
    Lifetime lifetime;
    nlohmann::json queue = nlohmann::json::array();
  };
  std::uint32_t next_id_ = 1;
  std::map<std::uint32_t, Channel> channels_;
};

// The internal channel group with its one command, "fetch": payload {"id": <channel id>}. Its
// handler takes from `channels`, which must outlive the group.
CommandGroup channel_group(ChannelStore& channels);

}  // namespace nurt::shell
