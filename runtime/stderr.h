// Standard error as the runtime writes it: straight to descriptor 2 on every write, no buffer.
#pragma once

#include <string_view>

namespace nurt::runtime {

enum class WriteOutcome { written, failed };

// Writes all of `text` to descriptor 2. A closed descriptor counts as success: the text is
// dropped, as it is when the process was started without standard error. Async-signal-safe.
WriteOutcome write_stderr(std::string_view text) noexcept;

}  // namespace nurt::runtime
