/*
 * MFLG84 resets the current member's flags and then sets them from the member-range card families
 * in a fixed order, with the position and overlap rules placed between them. A card applies when
 * its set type and occurrence match the current ones. After that it matches either by a
 * member-number range with a step, or, when its first number is below 1, by membership of the
 * member in a named element set. GEOINS decides that membership by rewinding and scanning the
 * model's GSETMEMB records and naming each set through its reference text. The first failing card
 * stops set_flags, which prints the card and the reason. Flags of the families after it keep their
 * cleared values.
 */
#include "analysis/loads/member_flags.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "platform/conversions.hpp"
#include "platform/fixed_text.hpp"
#include "results/next_record.hpp"
#include "results/record_fetch.hpp"
#include "results/text_records.hpp"

namespace torvi {

namespace {

// The KIND that range cards pass to GEOINS; only set records whose fourth word equals it are
// searched.
constexpr std::int32_t kElementSet = 2;
// Capacity in words of the buffer that receives one set record from GREC73.
constexpr std::int32_t kSetRecordWords = 2000;

// One family of member-range cards as the input keeps it.
struct Family {
  const RangeColumns<kMemberRangeRows>& table;
  std::int32_t count;
  const MEMTB2::Names& names;
  std::string_view name;  // as the messages print it, 6 characters
  // Only the COND family sets this; with it, a stored 2.7 counts as 3, while +0.1 truncation gives
  // 2.
  bool rounded = false;   // numbers to the nearest whole number, not +0.1 truncated
};

// A negative count gives no cards, and a count above the table's rows stops at the last row.
std::int32_t card_count(std::int32_t count, std::int32_t rows) { return std::clamp(count, 0, rows); }

std::int32_t as_number(float v, bool rounded) { return rounded ? nint(v) : itrunc_nudged(v, 0.1f); }

// Card K of the family against the member: 1 applies, 0 does not, or the
// failure flag (-1, -2, -4, -5).
std::int32_t applies(const LoadPhase& phase, const Family& f, std::int32_t k) {
  const auto e = static_cast<std::size_t>(k - 1);
  const auto num = [&](float v) { return as_number(v, f.rounded); };
  // A card of another set type or occurrence simply does not apply (0); it is never an error.
  if (num(f.table.type[e]) != phase.type.ISETYP || num(f.table.index[e]) != phase.type.ISEL) return 0;
  const std::int32_t first = num(f.table.first[e]);
  // A first number below 1 makes the card a set card. The GEOINS results map as follows: 1 (member
  // in the set) applies, 0 (set without it) does not, 2 (no such set) becomes -4, and anything
  // else becomes -5.
  if (first < 1) {
    std::int32_t result = -1;
    GEOINS(text_view(f.names[e]), phase.member.IBELM, kElementSet, result);
    return result == 1 ? 1 : result == 0 ? 0 : result == 2 ? -4 : -5;
  }
  std::int32_t last = num(f.table.last[e]);
  // A last number of 0 makes the range the single member first.
  if (last == 0) last = first;
  // Both range checks come before the member test, so a malformed card fails even for members it
  // would never match.
  if (last < first) return -1;
  if (last > phase.type.MMAX) return -2;
  std::int64_t step = num(f.table.step[e]);
  if (step == 0) step = 1;
  // d is the member's own number MEMBEX minus the range start. For first 10, last 20 and step 5,
  // member 15 gives d 5 and kk 1 ≤ 2, so the card applies. Member 17 fails d % 5, and member 25
  // gives kk 3 > 2.
  const std::int64_t d = std::int64_t{phase.tables.MEMBEX[static_cast<std::size_t>(phase.member.IBELM - 1)]} - first;
  if (d < 0 || d % step != 0) return 0;
  const std::int64_t kk = d / step;
  return kk >= 0 && kk <= (std::int64_t{last} - first) / step ? 1 : 0;
}

void print_failure(const LoadPhase& phase, const Family& f, std::int32_t k, std::int32_t flag) {
  // The card number and the family name go into each message, so that the faulty card can be found
  // in the input.
  print_error_return("MFLG84", flag);
  const std::string range = edit_line("('     WRONG MEMBER RANGE SPECIFICATION ON THE',I5,' CARD OF TYPE *',A6,'*')",
                                      {k, std::string(f.name)});
  switch (flag) {
    case -1: print_block({range, "     2ND MEMBER NUMBER HIGHER THAN 1ST MEMBER NUMBER"}); break;
    case -2:
      print_block({range, edit_line("('     2ND MEMBER NUMBER GREATER THAN LARGEST USER',' DEFINED MEMBER NUMBER = ',"
                                    "I10,' FOR THIS SUPERELEMENT')",
                                    {phase.type.MMAX})});
      break;
    case -4:
      // The card is named as for a range error, so that the set can be found.
      print_block({range, edit_line("('     SETNAME ',A8,' IS NOT DEFINED ON',' INPUT INTERFACE FILE AS A SET OF ELEMENTS')",
                             {std::string(text_view(f.names[static_cast<std::size_t>(k - 1)]))})});
      break;
    // Flag -5: the set records could not be read.
    default: print_block({range, "     ERROR IN ROUTINE GEOINS"}); break;
  }
}

// The number of the first card of the family that applies, 0 when none; a
// failure prints its lines and sets IERR.
std::int32_t first_applying(const LoadPhase& phase, const Family& f, std::int32_t& IERR) {
  // The search stops at the first failure even when a later card would apply. It returns 0 both
  // for no match and for failure, so callers must test IERR, which is written only on failure.
  for (std::int32_t k = 1; k <= f.count; ++k) {
    const std::int32_t r = applies(phase, f, k);
    if (r == 1) return k;
    if (r < 0) {
      IERR = r;
      print_failure(phase, f, k, r);
      return 0;
    }
  }
  return 0;
}

Family family(const RangeColumns<kMemberRangeRows>& table, std::int32_t count, const MEMTB2::Names& names,
              std::string_view name, bool rounded = false) {
  // Holds references to the input tables, so a Family must not outlive MEMTAB and MEMTB2.
  return {table, card_count(count, kMemberRangeRows), names, name, rounded};
}

// Any sea state of the depth names a wind profile: members above the crest
// are then kept for their wind loads.
bool wind_named() {
  // Counts the sea states actually given, clamped to the table size, and looks for any positive
  // wind index.
  const std::int32_t n = card_count(RUNCTL.NSEAST, kSeaStates);
  for (std::int32_t j = 1; j <= n; ++j)
    if (itrunc_nudged(RUNCTL.SEAST(j, seast_column::kWindIndex), 0.1f) > 0) return true;
  return false;
}

void position_rules(MemberWork& m) {
  // Heights here are measured from the sea bed, so the crest lies at depth plus maximum crest. For
  // example, depth 100 and CRSTMX 12 put it at 112, and ends at 115 and 120 then get NOLOAD 1.
  const float crest_level = SEADEF.DEPTH + SIMCTL.CRSTMX;
  // Members above the crest keep their loads in a tank run or when any sea state names a wind
  // profile.
  if (WAVDEF.ITANK == 0 && !wind_named() && m.P1[2] >= crest_level && m.P2[2] >= crest_level) m.NOLOAD = 1;
  // A member lying entirely at or below the sea bed gets no loads. Both rules only ever set
  // NOLOAD, so an ELIM result of 1 is never undone.
  if (m.P1[2] <= 1e-6f && m.P2[2] <= 1e-6f) m.NOLOAD = 1;
}

// The intersection value of the first OVLP card naming the member itself.
void overlap(const LoadPhase& phase, MemberWork& m) {
  const std::int32_t membex = phase.tables.MEMBEX[static_cast<std::size_t>(m.IBELM - 1)];
  const std::int32_t n = card_count(MEMTAB.ovlp_cards, 50);
  const auto num = [](float v) { return itrunc_nudged(v, 0.1f); };
  for (std::int32_t k = 1; k <= n; ++k) {
    // An index left 0 means the first occurrence, as on the range cards.
    const std::int32_t index = std::max(num(MEMTAB.OVLP(k, 4)), 1);
    // Column 1 holds the member number, 3 the set type and 4 the occurrence; column 2 is the value
    // taken.
    if (num(MEMTAB.OVLP(k, 1)) != membex || num(MEMTAB.OVLP(k, 3)) != phase.type.ISETYP || index != phase.type.ISEL)
      continue;
    // When no card names the member, IOVLP keeps the -1 set by clear_flags.
    m.IOVLP = num(MEMTAB.OVLP(k, 2));
    return;
  }
}

void print_family(std::string_view heading, const Family& f) {
  print_block({heading});
  for (std::int32_t k = 1; k <= f.count; ++k) {
    const auto e = static_cast<std::size_t>(k - 1);
    print_block({edit_line("(4X,I6,5F12.1,2X,A8)", {k, f.table.first[e], f.table.last[e], f.table.step[e],
                                                    f.table.type[e], f.table.index[e],
                                                    std::string(text_view(f.names[e]))})});
  }
}

void print_flags(const MemberWork& m) {
  print_block({edit_line("('    NOLOAD=',I3,' IFLOO=',I3,' IOVLP=',I3,' ISPEC=',I6,' ISDIR=',I6,' ICOND=',I6,"
                         "' ICDWN=',I6,' IMEMGR=',I4,' IMEMSG=',I4)",
                         {m.NOLOAD, m.IFLOO, m.IOVLP, m.ISPEC, m.ISDIR, m.ICOND, m.ICDWN, m.IMEMGR, m.IMEMSG})});
}

void clear_flags(MemberWork& m) {
  m.NOLOAD = m.IFLOO = m.ISPEC = m.ISDIR = m.ICOND = m.ICDWN = m.IMEMGR = m.IMEMSG = 0;
  // -1 tells "no OVLP card" apart from an intersection value of 0.
  m.IOVLP = -1;
  // One slot per MPRT card given, filled only for the cards that apply.
  m.IMPRT.assign(static_cast<std::size_t>(card_count(MEMTAB.mprt_cards, kMemberRangeRows)), 0);
}

// The member's flags from the first card of each family that applies to
// it (ELIM, FLOO, SPEC, CDIR, COND, CDWN, MEMGRW, MEMSEG), every MPRT card
// that applies, and the position and overlap rules; false after a failure.
bool set_flags(LoadPhase& phase, std::int32_t& IERR) {
  MemberWork& m = phase.member;
  // The families are still evaluated for an eliminated member, so a faulty card on a later family
  // is still reported.
  if (first_applying(phase, family(MEMTAB.ELIM, MEMTAB.elim_cards, MEMTB2.elim, "ELIM  "), IERR) > 0) m.NOLOAD = 1;
  // IERR is tested after each family; on the first failure the remaining families are not looked
  // at.
  if (IERR < 0) return false;
  position_rules(m);
  if (first_applying(phase, family(MEMTAB.FLOO, MEMTAB.floo_cards, MEMTB2.floo, "FLOO  "), IERR) > 0) m.IFLOO = 1;
  if (IERR < 0) return false;
  overlap(phase, m);
  // ISPEC stores the card number, which member_diameter uses to index SPEC_values.
  m.ISPEC = first_applying(phase, family(MEMTAB.SPEC, MEMTAB.spec_cards, MEMTB2.spec, "SPEC  "), IERR);
  if (IERR < 0) return false;
  m.ISDIR = first_applying(phase, family(MEMTAB.CDIR, MEMTAB.cdir_cards, MEMTB2.cdir, "CDIR  "), IERR);
  if (IERR < 0) return false;
  const Family mprt = family(MEMTAB.MPRT, MEMTAB.mprt_cards, MEMTB2.mprt, "MPRT  ");
  // Unlike the other families, every MPRT card is tested. Slot k receives card k's XMPRT value,
  // and slots of cards that do not apply stay 0.
  for (std::int32_t k = 1; k <= mprt.count; ++k) {
    const std::int32_t r = applies(phase, mprt, k);
    if (r < 0) {
      IERR = r;
      print_failure(phase, mprt, k, r);
      return false;
    }
    if (r == 1) m.IMPRT[static_cast<std::size_t>(k - 1)] = itrunc_nudged(MEMTAB.XMPRT[static_cast<std::size_t>(k - 1)], 0.1f);
  }
  m.ICOND = first_applying(phase, family(MEMTAB.COND, MEMTAB.cond_cards, MEMTB2.cond, "COND  ", true), IERR);
  if (IERR < 0) return false;
  m.ICDWN = first_applying(phase, family(MEMTAB.CDWN, MEMTAB.cdwn_cards, MEMTB2.cdwn, "CDWN  "), IERR);
  if (IERR < 0) return false;
  const std::int32_t g = first_applying(phase, family(MEMTAB.MEMG, MEMTAB.memg_cards, MEMTB2.memg, "MEMGRW"), IERR);
  if (IERR < 0) return false;
  // The flag is the growth index stored with the card (PHSTAB), not the card number.
  if (g > 0) m.IMEMGR = nint(PHSTAB.memg_index[static_cast<std::size_t>(g - 1)]);
  const std::int32_t s = first_applying(phase, family(MEMTAB.MEMS, MEMTAB.mems_cards, MEMTB2.mems, "MEMSEG"), IERR);
  if (IERR < 0) return false;
  // Likewise, the segment flag is the card's mems_index value.
  if (s > 0) m.IMEMSG = nint(MEMTAB.mems_index[static_cast<std::size_t>(s - 1)]);
  return true;
}

void print_tables(const LoadPhase& phase) {
  const MemberWork& m = phase.member;
  print_block({edit_line("('    MEMBEX=',I10,' IBELM=',I8,' MMAX=',I10)",
                         {phase.tables.MEMBEX[static_cast<std::size_t>(m.IBELM - 1)], m.IBELM, phase.type.MMAX})});
  print_family("    ELIM:", family(MEMTAB.ELIM, MEMTAB.elim_cards, MEMTB2.elim, "ELIM  "));
  print_family("    FLOO:", family(MEMTAB.FLOO, MEMTAB.floo_cards, MEMTB2.floo, "FLOO  "));
  print_block({"    OVLP:"});
  for (std::int32_t k = 1; k <= card_count(MEMTAB.ovlp_cards, 50); ++k)
    print_block({edit_line("(4X,I6,4F12.1)", {k, MEMTAB.OVLP(k, 1), MEMTAB.OVLP(k, 2), MEMTAB.OVLP(k, 3),
                                                MEMTAB.OVLP(k, 4)})});
  print_family("    SPEC:", family(MEMTAB.SPEC, MEMTAB.spec_cards, MEMTB2.spec, "SPEC  "));
  print_family("    CDIR:", family(MEMTAB.CDIR, MEMTAB.cdir_cards, MEMTB2.cdir, "CDIR  "));
  print_family("    XMPRT:", family(MEMTAB.MPRT, MEMTAB.mprt_cards, MEMTB2.mprt, "MPRT  "));
  print_family("    CDWN:", family(MEMTAB.CDWN, MEMTAB.cdwn_cards, MEMTB2.cdwn, "CDWN  "));
  print_family("    GROW:", family(MEMTAB.MEMG, MEMTAB.memg_cards, MEMTB2.memg, "MEMGRW"));
  print_family("    SEGMS:", family(MEMTAB.MEMS, MEMTAB.mems_cards, MEMTB2.mems, "MEMSEG"));
}

// The set name of a set reference, left-adjusted and cut to 8 characters;
// false when its text cannot be read.
bool set_name(std::int32_t reference, std::string& name) {
  std::array<char, 80> tname{};
  std::array<char, 80> lines{};
  std::int32_t nname = 0, nline = 0, ierr = 0;
  const std::array<std::int32_t, 1> ref{reference};
  // Fetches the text of this one reference under the TDSETNAM name; any nonzero status counts as
  // unreadable.
  GTXT73("TDSETNAM", ref, 1, tname, nname, 1, lines, nline, ierr);
  if (ierr != 0) return false;
  std::string_view text = trim_text(text_view(tname));
  // For an all-blank name, find_first_not_of gives npos, and the min makes the whole text removed
  // instead of throwing.
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  name = std::string(text.substr(0, 8));
  return true;
}

std::int32_t word(const std::array<float, kSetRecordWords>& rec, std::int32_t k) {
  // Record words are stored as floats, so each is rounded to an integer; k counts from 1.
  return nint(rec[static_cast<std::size_t>(k - 1)]);
}

}  // namespace

void GEOINS(std::string_view SETNAME, std::int32_t IBELM, std::int32_t KIND, std::int32_t& RESULT) {
  RESULT = 0;
  // A structure given on cards has no sets.
  if (ANCTRL.IMODE == 0) {
    RESULT = 2;
    return;
  }
  std::int32_t nrec = 0, nref = 0, st = 0;
  std::array<std::int32_t, 3> idim{};
  GNRC73("GSETMEMB", nrec, idim, nref, st);
  // Status 7309, like a readable group with no records, is reported as "no such set" (2); any
  // other nonzero status is a read failure.
  if (st == 7309 || (st == 0 && nrec <= 0)) {
    RESULT = 2;
    return;
  }
  if (st != 0) {
    RESULT = -1;
    return;
  }
  // Rewinds before reading, so the scan always starts at the first record, whatever was read
  // before.
  RWND73("GSETMEMB", 0, st);
  if (st != 0) {
    RESULT = -1;
    return;
  }
  const std::string_view wanted = trim_text(SETNAME);
  std::array<char, 8> group{};
  assign_text(group, "GSETMEMB");
  std::array<float, kSetRecordWords> rec{};
  bool seen = false;
  std::int32_t last_reference = 0;
  std::string name;
  for (std::int32_t r = 1; r <= nrec; ++r) {
    std::int32_t nwr = 0;
    GREC73(group, nwr, rec, kSetRecordWords, st);
    // A record cut at the buffer would lose members: a read failure.
    if (st != 0 || nwr < 5) {
      RESULT = -1;
      return;
    }
    // Word 4 is the set kind, word 2 the set reference, word 1 the used length, and members start
    // at word 6.
    if (word(rec, 4) != KIND) continue;
    const std::int32_t reference = word(rec, 2);
    // Consecutive records with the same reference reuse the name already fetched, so a set spread
    // over several records costs only one text lookup.
    if (reference != last_reference || r == 1) {
      if (!set_name(reference, name)) {
        RESULT = -1;
        return;
      }
      last_reference = reference;
    }
    if (trim_text(name) != wanted) continue;
    // Records that match the name show the set exists, so a miss then gives 0 rather than 2.
    seen = true;
    // The length is capped at the words actually read, so the scan never goes past the record.
    const std::int32_t length = std::min(word(rec, 1), nwr);
    for (std::int32_t k = 6; k <= length; ++k)
      if (word(rec, k) == IBELM) {
        RESULT = 1;
        return;
      }
  }
  RESULT = seen ? 0 : 2;
}

void MFLG84(LoadPhase& phase, std::int32_t& IERR) {
  // Must be zeroed here, since first_applying writes IERR only on failure.
  IERR = 0;
  trace_entering("MFLG84", 5);
  MemberWork& m = phase.member;
  // The tables are printed before clear_flags, and the flags are printed only when every family
  // succeeded.
  if (debug_level_at_least(6)) print_tables(phase);
  clear_flags(m);
  if (set_flags(phase, IERR) && debug_level_at_least(7)) print_flags(m);
  trace_leaving("MFLG84", 5);
}

}  // namespace torvi
