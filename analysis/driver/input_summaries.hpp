// The input summaries that the input card processor runs after the last card
// and the sorting: execution (SEXE81), structure (SGEO81) and load and
// environment (SLOA81). Each prints its sections, checks what it prints and
// sets LOGERR on an error, never resetting it.
//
// The changes the summaries make to the input data are functions of their
// own, called by the summaries; a negative phase-10 debug level skips the
// summaries and with them these changes. The bounds that later phases rely on
// are checked by check_input_limits, which the input processor runs when the
// summaries are skipped.
#pragma once

namespace torvi {

void SEXE81(bool LOGCHK, bool& LOGERR);
void SGEO81(bool LOGCHK, bool& LOGERR);
void SLOA81(bool LOGCHK, bool& LOGERR);

// SEXE81's changes: IGFSAV 1 becomes 0 in interface mode; with loads saved
// and no FWAV card the loads file name part takes the FMOD name; without a
// LONO card the initial load case is 0.
void settle_execution_words();
// SLOA81's changes: GAMMA of a Pierson-Moskowitz NEWW card := 1.0; the
// current stretch of every Airy sea state from its option; the wind-use flag;
// the tank's expansion order limited to 20..50.
void settle_newwave_gamma();
void settle_airy_stretch();
void settle_wind_use();
void limit_tank_terms();

// The checks that protect the tables of later phases and that no debug
// level skips: theory fields read alike by every reader with a stream order
// of 1 to 24, wind method 1 only with a one-step calm sea, and batch members
// whose end nodes are on NODE cards. Prints the summaries' messages for the
// failures and sets LOGERR.
void check_input_limits(bool& LOGERR);

// The values that the computation cannot take, checked whatever the debug
// level: a water depth of 0 or less when a sea state has a wave or a current,
// a wave period of 0 or less for a theory that needs one (the SEA period,
// the SPEC period TZ of a parametric spectrum in use), a SPEC HS below 0
// for a parametric spectrum in use, and in a
// frequency-domain run an FRQ card that gives no periods or a period of
// 1.0E-6 or less. Prints the summaries' messages and sets LOGERR.
void check_computable_values(bool& LOGERR);

}  // namespace torvi
