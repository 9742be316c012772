// The tagged message store: up to 120 lines of 132 characters, each filed
// under a tag of 8 characters, in the order appended.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace torvi {

// Operations on the store; the first 10 characters of OPERATION are taken in
// upper case. TEXTS holds NUMBER texts of LENGTH characters each, one after
// the other; of a span too short for them only the whole texts it holds are
// used, and what lies beyond them is never touched. STATUS is set to 0 on
// every call.
//  "CLEAR"  removes every entry (blank TAG) or the entries of TAG.
//  "APPEND" files texts 1 to NUMBER under TAG; when the store would pass 120
//           entries, only those that fit are filed and STATUS is -1.
//  "GET"    copies the entries of TAG (all entries for a blank TAG) into the
//           texts and counts them in COUNT; NUMBER is the capacity, and a
//           further match when it is full gives STATUS -1.
//  "PRINT"  writes the entries of TAG (all for a blank TAG) to the print unit,
//           each as a blank and its text up to its last non-blank character.
// Tags are compared as blank-padded texts of 8 characters, letter case
// significant. Any other operation does nothing.
void TAGMSG(std::string_view OPERATION, std::string_view TAG, std::span<char> TEXTS,
            std::int32_t LENGTH, std::int32_t NUMBER, std::int32_t& COUNT, std::int32_t& STATUS);

namespace detail {
// Part of reset_runtime_state: empties the store.
void reset_tagged_messages();
}  // namespace detail

}  // namespace torvi
