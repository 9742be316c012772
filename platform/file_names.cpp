/*
 * Turns a file name written by the program into a host path: trimmed, backslashes made slashes,
 * drive prefix dropped.
 */
#include "platform/file_names.hpp"

#include <algorithm>

#include "platform/fixed_text.hpp"

namespace torvi::io {

std::string host_path(std::string_view name) {
  std::string path(trim_text(name));
  std::replace(path.begin(), path.end(), '\\', '/');
  // Tested after the backslash swap, so "C:\x" becomes "C:/x" and then "/x".
  const bool drive = path.size() >= 2 && path[1] == ':' &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  if (drive) path.erase(0, 2);
  return path;
}

}  // namespace torvi::io
