// The check of the model once it is read into the working database, before
// any load is computed: what the load pass takes from each superelement type
// must be there, so that a wrong model file is refused in words that name the
// file, the line and the record, never turned into a wrong loads file.
#pragma once

#include <string_view>

namespace torvi {

// Walks the superelement types of the model that GEOSET selected (model files
// under PREFIX) and checks: every GNODE's internal number lies in 1..N (N the
// number of GNODE records kept; a number given twice with other words was
// refused when the file was read, so the N numbers are 1..N, each once) and
// has its GCOORD, whose coordinates are finite and within 1E+7; every GELMNT1's internal number lies in 1..M in the same way,
// its element type is a defined one and the record holds the node numbers of
// that type; both node words of a beam (type 15) lie in 1..N, so that they
// name GNODE records; every GELREF1 is of an element 1..M; a beam has a
// GELREF1 of 12 words or more whose section number (GEONO) is 1 or more, and
// the GUNIVEC that it names is there, and with ECCENTRIC_ENDS (the load pass
// places the member ends by their eccentricities) each GECCEN it names; a
// number that the load pass takes from a per-node list (the first section
// and vector, both eccentricities) is checked as one written in its word,
// and the list lies within the record; the section records of the numbers the
// beams name are given once (an exact repeat is noted) and a pipe among them
// has DY above 0, DI and T of 0 or more and DI at most DY; the load case of
// every load record is whole; each occurrence's placement (its own RSUPTRAN,
// of 18 words and reference 1, or the GELMNT2 placements above it) can be
// inverted and puts every node within 1E+7; the words that number, count or
// choose hold whole numbers; the counts inside the set and concept records
// agree with the words that follow; and the model holds at least one beam. A
// section that a beam's GELREF1 names and the file does not hold is named in
// a listing line (the member is a general beam, as the load pass says), and
// so are the elements kept out of the load pass (with one warning for
// standard error). A beam without a length is noted as the run's model file
// error and left to the load pass, which stops on it. A read of the database
// that fails is an error naming its status. False after the first error,
// which is reported as the run's model file error.
bool check_model_records(std::string_view PREFIX, bool ECCENTRIC_ENDS);

// Notes as the run's model file error (shown if the run fails) that the beam
// of internal number IELNO of the current occurrence (GEOCUR) is LENGTH long
// between its ends, too short for its diameter DIA: the load pass stops on it.
// The note names the file and the line of its GELMNT1 and the external number
// EXTERNAL. Nothing is noted without a current occurrence (a structure given
// on cards).
void note_beam_without_length(std::int32_t IELNO, std::int32_t EXTERNAL, float LENGTH, float DIA);

}  // namespace torvi
