// The interface-record form of the input: after a first card "ITORVI" the
// rest of the input file is a sequence of named records of the sequential
// interface-file format (formatted form), each stored into the same input
// areas that the equivalent cards fill. The record form always describes a
// structure taken from interface files.
#pragma once

#include <array>
#include <cstdint>

#include "analysis/driver/coefficient_tables.hpp"

namespace torvi {

// Reads the records that follow the "ITORVI" card from the input unit (5) up
// to an IEND record or the end of the file. CHCK is set by the EXEC record;
// IERR becomes -1 when any record was in error and is left as it was
// otherwise. A record that cannot be read, one longer than 100 words or one
// whose name is not a record of the input stops the reading.
void IFIN81(bool& CHCK, std::int32_t& IERR);

// Builds one current table from the words W of a CRNT record: w1 the table
// number, w2 the table mode (> 0 speed only, the current runs with the wave;
// otherwise speed and direction), w3 the number of levels (at most 20), then
// Z, speed and direction in degrees per level, in increasing Z. At most 5
// tables. NREC is the record number for messages; an error sets IERR to -1.
void CURI81(const std::array<float, kRecordWords>& W, std::int32_t NREC, std::int32_t& IERR);

}  // namespace torvi
