// NURT's process entry.
#include "context/application_context.h"
#include "context/embedded_assets.h"
#include "runtime/failure.h"
#include "runtime/process.h"
#include "runtime/thread_identity.h"

int main() {
  nurt::runtime::record_main_thread();
  try {
    nurt::shell::ApplicationContext context =
        nurt::context::create_application_context(nurt::context::embedded_asset_table());
    (void)context;
  } catch (const nurt::runtime::Failure&) {
    // The report was written where the failure was raised.
    nurt::runtime::exit_process(101);
  }
  nurt::runtime::exit_process(0);
}
