#include "runtime/identification.hpp"

#include <string>

#include "platform/fixed_text.hpp"
#include "platform/host_facts.hpp"

namespace torvi {

void USRNAM(std::span<char> USER) {
  // The user does not change during a run: ask the host once.
  static const std::string name = host_user_name().substr(0, 20);
  assign_text(USER, name);
}

}  // namespace torvi
