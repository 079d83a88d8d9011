// Standard error as the runtime writes it: straight to descriptor 2 on every write, no buffer.
//
// Reports use `write_stderr` and ignore its outcome. Other lines go through the standard-error
// stream, `print_stderr`, which treats a closed standard error as success and turns every other
// write error into an unrecovered failure of the writing thread.
#pragma once

#include <string_view>

namespace nurt::runtime {

enum class WriteOutcome { written, failed };

// Writes all of `text` to descriptor 2. A closed descriptor counts as success: the text is
// dropped, as it is when the process was started without standard error. Async-signal-safe.
WriteOutcome write_stderr(std::string_view text) noexcept;

// Writes `text` unchanged to standard error; any error other than a closed descriptor raises
// an unrecovered failure.
void print_stderr(std::string_view text);

}  // namespace nurt::runtime
