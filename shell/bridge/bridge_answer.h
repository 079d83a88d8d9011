// The bridge scheme's complete answer to one request, made from the road's outcome: the
// status, the headers and the encoding the page reads.
//
//   SchemeResponse r = bridge_response(handle_bridge_request(road, raw));
#pragma once

#include "shell/bridge/bridge_road.h"
#include "shell/bridge/scheme_response.h"

namespace nurt::shell {

// An answer is 200 with the value as compact JSON in UTF-8, where the bytes of a string that
// are not UTF-8 become U+FFFD; a refusal is 400 with its text. Both allow every origin to read
// them, since a remote page reads its refusal, and forbid caching. No answer stays none.
SchemeResponse bridge_response(BridgeOutcome outcome);

// For a request whose body the engine could not hand over: refused before the road sees it.
SchemeResponse unreadable_bridge_body();

}  // namespace nurt::shell
