// What the window says when the process that showed its page has ended: the sentence for each
// reason the engine gives, and the button that loads the page again. The user decides when:
// nothing reloads by itself, so a page whose process dies at every load cannot loop.
//
//   dead_page_sentence(WebProcessEnd::exceeded_memory_limit)
//       == "This page stopped because it used more memory than the web engine allows."
#pragma once

#include <string_view>

namespace nurt::shell {

enum class WebProcessEnd {
  crashed,                // it crashed or was killed
  exceeded_memory_limit,  // the engine ended it for using too much memory
  terminated_by_api,      // the program itself ended it
};

// One sentence on what happened.
std::string_view dead_page_sentence(WebProcessEnd end);

// The button's label, with its mnemonic.
inline constexpr std::string_view kReloadLabel = "_Reload";

}  // namespace nurt::shell
