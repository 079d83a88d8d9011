// What every report of the run-time library shares: the process-wide lock under which a report
// is written whole, and the backtrace or note that ends it.
#pragma once

namespace nurt::runtime::internal {

// Holds the report lock for one report. A thread that already holds it (an allocation failure
// or a fatal error while it writes a report) goes on without taking it again.
class ReportScope {
 public:
  ReportScope() noexcept;
  ~ReportScope();
  ReportScope(const ReportScope&) = delete;
  ReportScope& operator=(const ReportScope&) = delete;

 private:
  bool owns_lock_;
};

// True while the calling thread writes a report.
bool this_thread_is_reporting() noexcept;

// Ends a report, under its ReportScope: a backtrace of the calling thread when the backtrace
// setting asks for one, otherwise the note on how to get one, after the first report only.
void write_backtrace_or_note() noexcept;

// Reads the backtrace setting now (it is read once per process) and, when it asks for
// backtraces, loads the unwinder, so that a report written when memory has run out needs no
// allocation for it.
void prepare_backtraces() noexcept;

}  // namespace nurt::runtime::internal
