// The records that the steps of a run read from the model database by name:
// the hierarchy and placement records, nodes, elements and their references,
// the sections the load pass looks up, the structure concepts and sets, and
// the load records counted for the highest load case.
#pragma once

#include <span>
#include <string_view>

namespace torvi {

// Every record name a step of the run reads by name, in capitals.
std::span<const std::string_view> records_the_run_reads();

// Whether NAME (trailing blanks ignored, compared as written) is one of them.
bool run_reads_record(std::string_view name);

// Whether a step of the run reads the words of the records of NAME (not only
// counts them): the groups whose faults the run meets, where a record given
// twice with other words is refused. The load records, only counted, are not.
bool read_by_the_run(std::string_view name);

}  // namespace torvi
