/*
 * Reads facts about the running host through POSIX calls: the password database or $USER for the
 * user name, gethostname for the computer name, and uname for the machine type, OS name and
 * release. Each function stands alone and returns an empty string or nothing on failure instead of
 * an error. parse_os_release splits a release text into up to three dot-separated numbers, and
 * host_os_release feeds it the kernel release.
 */
#include "platform/host_facts.hpp"

#include <pwd.h>
#include <sys/types.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace torvi {

std::string host_user_name() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system sets no limit, so 16384 bytes are used then.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_name != nullptr && found->pw_name[0] != '\0') {
    return found->pw_name;
  }
  // Reached when the lookup fails or finds an empty name.
  if (const char* user = std::getenv("USER")) return user;
  return {};
}

std::string host_computer_name() {
  // gethostname need not terminate a name that fills the buffer.
  char buffer[256] = {};
  // Passing one byte less than the buffer keeps its last byte zero, so strnlen always stops inside
  // it.
  if (gethostname(buffer, sizeof buffer - 1) != 0) return {};
  return std::string(buffer, strnlen(buffer, sizeof buffer));
}

std::optional<unsigned> host_processor_type() {
  utsname host{};
  if (uname(&host) != 0) return std::nullopt;
  const std::string machine(host.machine);
  if (machine == "x86_64" || machine == "amd64") return 8664u;
  if (machine == "i386") return 386u;
  if (machine == "i486") return 486u;
  if (machine == "i586" || machine == "i686") return 586u;
  return std::nullopt;
}

std::optional<OsRelease> parse_os_release(const std::string& release) {
  if (release.empty() || !std::isdigit(static_cast<unsigned char>(release[0])))
    return std::nullopt;
  OsRelease result;
  unsigned* parts[] = {&result.major, &result.minor, &result.build};
  std::size_t at = 0;
  for (unsigned* part : parts) {
    // A field that does not start with a digit leaves its part 0: "6.1-rc3" gives major 6, minor 1
    // and build 0.
    if (at >= release.size() || !std::isdigit(static_cast<unsigned char>(release[at]))) break;
    unsigned long value = 0;
    while (at < release.size() && std::isdigit(static_cast<unsigned char>(release[at]))) {
      // Saturate instead of wrapping on an absurdly long number.
      if (value < 100000000ul) value = value * 10 + static_cast<unsigned>(release[at] - '0');
      ++at;
    }
    *part = static_cast<unsigned>(value);
    // Any character other than '.' ends the parse, so the "-amd64" of "6.1.76-amd64" is ignored.
    if (at >= release.size() || release[at] != '.') break;
    ++at;
  }
  return result;
}

std::optional<OsRelease> host_os_release() {
  utsname host{};
  if (uname(&host) != 0) return std::nullopt;
  return parse_os_release(host.release);
}

std::string host_os_name() {
  utsname host{};
  if (uname(&host) != 0) return {};
  return host.sysname;
}

}  // namespace torvi
