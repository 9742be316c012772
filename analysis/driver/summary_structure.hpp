// Checks of the structure summary that other checks reuse.
#pragma once

namespace torvi {

// Every end node of a batch member must be on a NODE card: one error line
// per missing node with the member and node numbers; LOGERR := true.
void check_member_nodes(bool& LOGERR);

}  // namespace torvi
