// What the user is told when a download the user chose to save does not arrive: a message
// that names the chosen file and says in plain words why, never with the engine's own text
// (which names its temporary file). A download the user or the shell cancelled gets none.
//
//   DialogMessage m = download_failed_message("/home/ada/report.pdf", DownloadFailure::connection);
//   m.title == "Download failed: report.pdf";
#pragma once

#include <string_view>

#include "shell/dialogs/page_dialog_policy.h"

namespace nurt::shell {

enum class DownloadFailure {
  connection,   // the transfer ended before the whole file had arrived
  destination,  // the file could not be written where the user chose
  other,        // anything else the engine reports
};

// `chosen_path` is the file the user chose, in displayable UTF-8.
DialogMessage download_failed_message(std::string_view chosen_path, DownloadFailure reason);

// The user typed a name too long for its folder, and the name it was cut to belongs to a file
// that is there already: nothing is saved, and nothing is replaced without being asked.
DialogMessage shortened_name_taken_message(std::string_view typed_path, std::string_view shortened_name);

}  // namespace nurt::shell
