// Facts about the host the program runs on, blank where the host does not
// tell them.
#pragma once

#include <optional>
#include <string>

namespace torvi {

// The login name of the effective user: its password entry, else $USER; empty
// when neither is known.
std::string host_user_name();

// The host's computer name; empty when the host does not give one.
std::string host_computer_name();

// The processor-type number of the machine the kernel reports: 386, 486 or
// 586 for the 32-bit x86 family, 8664 for x86-64; nothing for any other
// machine.
std::optional<unsigned> host_processor_type();

// Major, minor and build number of the operating system's release (for the
// kernel release "6.1.76-amd64": 6, 1 and 76; a missing number is 0).
struct OsRelease {
  unsigned major = 0;
  unsigned minor = 0;
  unsigned build = 0;
};
// The name of the operating system ("Linux") and its release; nothing when
// the host does not tell.
std::optional<OsRelease> host_os_release();
std::string host_os_name();

// The numbers at the head of a release text such as "6.1.76-amd64": up to
// three numbers separated by "."; nothing when the text does not begin with a
// digit.
std::optional<OsRelease> parse_os_release(const std::string& release);

}  // namespace torvi
