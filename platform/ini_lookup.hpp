// Lookup of a key in a Windows-style ini file: "[section]" lines and
// "key=value" lines below them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace torvi {

// The value of KEY in SECTION of the ini file, without the blanks around it;
// nothing when the file, the section or the key is missing. Section and key
// names ignore letter case. A bare file name (no "/" or "\") is looked for in
// $HOME, then in /etc; any other name is taken as it stands (see host_path).
// Lines beginning with ";" or "#" are comments.
std::optional<std::string> ini_lookup(std::string_view section, std::string_view key,
                                      std::string_view ini_file);

}  // namespace torvi
