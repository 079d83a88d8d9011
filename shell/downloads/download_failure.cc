/*
 * Builds the three texts of a failed-download message from the path the user chose. split()
 * separates the path into folder and file name, quoted() wraps them in typographic quotes, and the
 * reason picks one explaining sentence.
 */
#include "shell/downloads/download_failure.h"

#include <string>

namespace nurt::shell {
namespace {

struct PathParts {
  std::string_view folder;
  std::string_view name;
};

// Splits at the last '/'. For example, "report.pdf" gives folder "." and name "report.pdf",
// "/x.bin" gives folder "/" rather than an empty one, and "/media/stick/a b.bin" gives
// "/media/stick" and "a b.bin". Both parts view the caller's own storage.
PathParts split(std::string_view path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {".", path};
  return {slash == 0 ? std::string_view("/") : path.substr(0, slash), path.substr(slash + 1)};
}

std::string quoted(std::string_view text) { return "\u201C" + std::string(text) + "\u201D"; }

}  // namespace

DialogMessage download_failed_message(std::string_view chosen_path, DownloadFailure reason) {
  PathParts parts = split(chosen_path);
  std::string why;
  switch (reason) {
    case DownloadFailure::connection:
      why = "The connection to the server ended before the whole file had arrived.";
      break;
    case DownloadFailure::destination:
      why = "The file could not be written in the folder " + quoted(parts.folder) + ".";
      break;
    case DownloadFailure::other:
      why = "The download stopped before it was complete.";
      break;
  }
  // The title and primary line name only the file; the folder appears only in the destination
  // reason.
  return {"Download failed: " + std::string(parts.name), quoted(parts.name) + " was not saved",
          why + " Nothing was kept; you can download it again."};
}

DialogMessage shortened_name_taken_message(std::string_view typed_path, std::string_view shortened_name) {
  PathParts parts = split(typed_path);
  return {"Download failed: " + std::string(shortened_name), quoted(shortened_name) + " was not saved",
          "The name you chose is too long for the folder " + quoted(parts.folder) + ", and the shortened name " +
              quoted(shortened_name) + " is taken by a file that is there already. Nothing was saved and nothing " +
              "was replaced; download it again and choose a shorter name."};
}

}  // namespace nurt::shell
