// Facts about the host the program runs on, blank where the host does not
// tell them.
#pragma once

#include <string>

namespace torvi {

// The login name of the effective user: its password entry, else $USER; empty
// when neither is known.
std::string host_user_name();

// The host's computer name; empty when the host does not give one.
std::string host_computer_name();

}  // namespace torvi
