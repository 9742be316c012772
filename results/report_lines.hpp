// Small helpers the routines of the results interface build and write their
// report lines with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace torvi::report {

// VALUE right-justified in WIDTH columns; asterisks over the whole field when
// it does not fit.
std::string field(std::int64_t value, int width);

// One line on the message unit KELE.IW.
void print(std::string_view line);

// The name cut or blank-padded to 8 characters.
std::string name8(std::string_view name);

}  // namespace torvi::report
