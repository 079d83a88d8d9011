// A test build of NURT whose new-window rule has its checks of a request's method and address
// compiled out: the length limit and the one-a-second interval still hold, but any address may
// leave. The objects of nurt_shell_links_unchecked take the place of the rule's own in this
// program only. It shows that the links the end-to-end test expects to stay in (data:, blob:,
// loopback) do reach the rule, so that the product's refusal of them is the rule's doing.
#include "runtime/process.h"
#include "runtime/start.h"
#include "runtime/stderr.h"
#include "shell/links/new_window_rule.h"
#include "src/main_entry.h"

int main() {
  // Which objects a link takes is the linker's choice: make sure they are the unchecked ones,
  // or the test would show the product's rule and prove nothing.
  nurt::shell::NewWindowRule rule;
  if (rule.decide("probe", "data:,", "", {}).verdict != nurt::shell::NewWindowRule::Verdict::open) {
    (void)nurt::runtime::write_stderr("this test build's new-window rule still checks requests\n");
    nurt::runtime::exit_process(2);
  }
  nurt::runtime::exit_process(nurt::runtime::start(&nurt::main_entry));
}
