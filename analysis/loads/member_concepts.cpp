#include "analysis/loads/member_concepts.hpp"

#include <algorithm>
#include <array>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "platform/conversions.hpp"
#include "platform/fixed_text.hpp"
#include "results/next_record.hpp"
#include "results/record_fetch.hpp"
#include "toolkit/element_properties.hpp"

namespace torvi {

namespace {

constexpr std::int32_t kMeshWords = 2000;
constexpr std::int32_t kPropertyWords = 200;
// A member keeps one slot for each code the load pass reads.
static_assert(std::tuple_size_v<decltype(MemberWork::code_given)> == kLastHydroCode - kFirstHydroCode + 1);

using MeshRecord = std::array<float, kMeshWords>;

std::int32_t word(const MeshRecord& rec, std::int32_t k) { return nint(rec[static_cast<std::size_t>(k - 1)]); }

// Whether the first group of kind KIND of the record (NWR words) lists
// IELEM; groups that run past the record end the walk.
bool lists_element(const MeshRecord& rec, std::int32_t nwr, std::int32_t IELEM, std::int32_t KIND) {
  const std::int32_t groups = nwr >= 3 ? word(rec, 3) : 0;
  std::int32_t at = 4;
  for (std::int32_t g = 1; g <= groups && at + 1 <= nwr; ++g) {
    const std::int32_t kind = word(rec, at), count = word(rec, at + 1);
    if (count < 0 || at + 1 + std::int64_t{count} > nwr) return false;
    if (kind == KIND) {
      for (std::int32_t k = at + 2; k <= at + 1 + count; ++k)
        if (word(rec, k) == IELEM) return true;
      return false;
    }
    at += 2 + count;
  }
  return false;
}

// Word 5 of the concept's own record, the concept it refers to; false when
// the record cannot be read.
bool referenced_concept(std::int32_t concept_ref, std::int32_t& IREF) {
  std::array<float, 16> rec{};
  const std::array<std::int32_t, 1> ref{concept_ref};
  std::int32_t nwr = 0, st = 0;
  GRES73("SCONCEPT", nwr, ref, 1, rec, static_cast<std::int32_t>(rec.size()), st);
  if (!(st == 0 || (st == 7304 && nwr > 4)) || nwr < 5) return false;
  IREF = nint(rec[4]);
  return true;
}

// The codes of one concept's hydrodynamic pairs into the member's slots.
bool take_codes(std::int32_t concept_ref, MemberWork& m) {
  std::array<float, kPropertyWords> values{};
  std::int32_t count = 0, ierr = 0;
  GETCAT(concept_ref, "SPROHYDR", values, kPropertyWords, count, ierr);
  if (ierr != 0) return false;
  count = std::clamp(count, 0, kPropertyWords);
  for (std::int32_t i = 0; i + 1 < count; i += 2) {
    const std::int32_t code = nint(values[static_cast<std::size_t>(i)]);
    if (code < kFirstHydroCode || code > kLastHydroCode) continue;
    const auto slot = static_cast<std::size_t>(code - kFirstHydroCode);
    m.code_given[slot] = true;
    m.code_value[slot] = values[static_cast<std::size_t>(i + 1)];
  }
  return true;
}

}  // namespace

void GETCPT(std::int32_t IELEM, std::int32_t KIND, std::int32_t& ICONC, std::int32_t& IREF, std::int32_t& IERR) {
  ICONC = IREF = 0;
  IERR = 0;
  if (ANCTRL.IMODE == 0) return;  // a structure given on cards has no concepts
  std::int32_t nrec = 0, nref = 0, st = 0;
  std::array<std::int32_t, 3> idim{};
  GNRC73("SCONMESH", nrec, idim, nref, st);
  if (st == 7309 || (st == 0 && nrec <= 0)) return;
  if (st != 0) {
    IERR = -1;
    return;
  }
  RWND73("SCONMESH", 0, st);
  if (st != 0) {
    IERR = -1;
    return;
  }
  std::array<char, 8> group{};
  assign_text(group, "SCONMESH");
  MeshRecord rec{};
  for (std::int32_t r = 1; r <= nrec; ++r) {
    std::int32_t nwr = 0;
    GREC73(group, nwr, rec, kMeshWords, st);
    // A record cut at the buffer could hide the element: a read failure.
    if (st != 0) {
      IERR = -1;
      return;
    }
    if (!lists_element(rec, std::min(nwr, kMeshWords), IELEM, KIND)) continue;
    ICONC = word(rec, 2);
    if (!referenced_concept(ICONC, IREF)) IERR = -1;
    return;
  }
}

void GETCON(LoadPhase& phase, std::int32_t& IERR) {
  IERR = 0;
  MemberWork& m = phase.member;
  m.code_given.fill(false);
  std::int32_t iconc = 0, iref = 0;
  GETCPT(m.IBELM, 2, iconc, iref, IERR);
  bool ok = IERR == 0;
  for (const std::int32_t concept_ref : {iref, iconc})
    if (ok && concept_ref != 0) ok = take_codes(concept_ref, m);
  if (ok) return;
  fail_with_error_return(IERR, "GETCON");
}

}  // namespace torvi
