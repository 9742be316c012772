// The check of the model once it is read into the working database, before
// any load is computed: what the load pass takes from each superelement type
// must be there, so that a wrong model file is refused in words that name the
// file, the line and the record, never turned into a wrong loads file.
#pragma once

#include <string_view>

namespace torvi {

// Walks the superelement types of the model that GEOSET selected (model files
// under PREFIX) and checks: every GNODE's internal number lies in 1..N (N the
// number of GNODE records) and has its GCOORD; every GELMNT1's internal number
// lies in 1..M (M the number of GELMNT1 records) and the record holds the node
// numbers of its element type; both nodes of a beam (type 15) are internal
// node numbers of the GNODE records; the GUNIVEC that a beam's GELREF1 names is
// there; and the model holds at least one beam. A section that a beam's
// GELREF1 names and the file does not hold is named in a listing line (the
// member is a general beam, as the load pass says). False after the first
// error, which is reported as the run's model file error.
bool check_model_records(std::string_view PREFIX);

}  // namespace torvi
