// What the command groups work on: the toolkit, what they keep between calls, the channels,
// the application context and the windows that exist. Whoever registers the groups fills it
// with references to what it owns and hands it to each group; the group's handlers keep the
// reference, so it must outlive the registry that holds them. Main thread only.
//
//   GroupEnvironment env{backend, state, channels, context, window_labels};
//   registry.register_group(window_group(env));
#pragma once

#include <string>
#include <vector>

#include "shell/context_record/context_record.h"
#include "shell/backend/backend.h"
#include "shell/bridge/channel_store.h"
#include "shell/commands/command_state.h"

namespace nurt::shell {

struct GroupEnvironment {
  Backend& backend;
  CommandState& state;
  ChannelStore& channels;
  const ApplicationContext& context;
  // Labels of the windows that exist, in the order they were created.
  const std::vector<std::string>& window_labels;
};

}  // namespace nurt::shell
