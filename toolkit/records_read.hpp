// The records that the steps of a run read from the model database by name:
// the hierarchy and placement records, nodes, elements and their references,
// the sections the load pass looks up, the structure concepts and sets, and
// the load records counted for the highest load case.
#pragma once

#include <span>
#include <string_view>

namespace torvi {

// Every record name a step of the run reads by name, in capitals. A record
// of a name that no data group has is skipped by the copy of a model file
// unless it is here, and a name not in capitals is refused where it is here
// in capitals: a step that begins to read a new record by name needs it
// added here (and, where the run reads its words, its checks in
// model_check.cpp).
std::span<const std::string_view> records_the_run_reads();

// Those of them whose words the run reads (not only counts): every name for
// which words_read_by_the_run is true.
std::span<const std::string_view> records_whose_words_the_run_reads();

// The load records among them, which the run only counts for the highest
// load case: the datatype dictionary's LOAD category, in its order.
std::span<const std::string_view> load_records_counted();

// Whether NAME (trailing blanks ignored, compared as written) is on the list
// of the records the run reads by name.
bool record_read_by_name(std::string_view name);

// Whether a step of the run reads the words of the records of NAME (not only
// counts them): the groups whose faults the run meets, where a record given
// twice with other words is refused. The load records, only counted, are not.
bool words_read_by_the_run(std::string_view name);

}  // namespace torvi
