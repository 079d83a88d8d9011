/*
 * Keeps, per channel id, a JSON array of queued messages together with the web view and origin
 * that opened it. Native code opens channels and sends into them; the page drains a queue through
 * the fetch handler that channel_group builds, which passes the caller's web view and origin to
 * take.
 */
#include "shell/bridge/channel_store.h"

#include <utility>

namespace nurt::shell {

std::uint32_t ChannelStore::open(std::string webview_label, PageOrigin origin, Lifetime lifetime) {
  // Ids start at 1 and only go up, since close erases the entry without handing its id back.
  std::uint32_t id = next_id_++;
  channels_.emplace(id, Channel{std::move(webview_label), std::move(origin), lifetime});
  return id;
}

bool ChannelStore::send(std::uint32_t id, nlohmann::json message) {
  auto it = channels_.find(id);
  if (it == channels_.end()) return false;
  it->second.queue.push_back(std::move(message));
  return true;
}

void ChannelStore::close(std::uint32_t id) { channels_.erase(id); }

std::optional<nlohmann::json> ChannelStore::take(std::uint32_t id, std::string_view webview_label, const PageOrigin& origin) {
  auto it = channels_.find(id);
  if (it == channels_.end()) return std::nullopt;
  const Channel& c = it->second;
  // A channel owned by another web view or origin gives the same nothing as an unknown id, so the
  // fetch handler refuses both with the same text.
  if (c.webview_label != webview_label || c.origin.kind != origin.kind || c.origin.url != origin.url) return std::nullopt;
  nlohmann::json messages = std::exchange(it->second.queue, nlohmann::json::array());
  if (c.lifetime == Lifetime::one_take) channels_.erase(it);
  return messages;
}

CommandGroup channel_group(ChannelStore& channels) {
  CommandGroup group{std::string(kChannelGroup)};
  group.add("fetch", [&channels](const nlohmann::json& payload, InvokeContext& call) -> Result<nlohmann::json> {
    auto id = payload.find("id");
    // Only an object whose one key is "id", holding a non-negative integer that fits 32 bits,
    // passes; {"id": "x"} or a second key is refused.
    if (payload.size() != 1 || id == payload.end() || !id->is_number_unsigned() ||
        id->get<std::uint64_t>() > UINT32_MAX) {
      return Error("InvalidArguments", "channel fetch takes {\"id\": <channel id>}");
    }
    auto channel = static_cast<std::uint32_t>(id->get<std::uint64_t>());
    std::optional<nlohmann::json> messages = channels.take(channel, call.webview_label, call.origin);
    if (!messages) return Error("ChannelNotFound", "channel " + std::to_string(channel) + " not found");
    return std::move(*messages);
  });
  return group;
}

}  // namespace nurt::shell
