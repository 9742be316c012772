// The two phases of an interface-mode run before the water-depth loop: the
// work database (the data handling system's parameters, the toolkit start and
// the scratch work files) and the model opening (the working model database
// built from the model files of the superelement named on the MODE card and
// selected for the geometry routines).
#pragma once

#include <cstdint>

namespace torvi {

// Sets the parameters of the data handling system in KELE, starts the
// interface file toolkit (which starts the system) and opens the scratch work
// files 2 to 7. IERR 0, the negative flag of the toolkit start, or the
// negative flag of the first work-file open that failed.
void OPNDHS(std::int32_t& IERR);

// Prints the heading of the list of interface files read, builds the working
// model database of superelement ISETOP from the model files under the FMOD
// name part and selects it. IERR 0, or -1 after "ERROR FROM OPENING KAQ MODEL
// DATABASES" released through the message module.
void GM1519(std::int32_t& IERR);

}  // namespace torvi
