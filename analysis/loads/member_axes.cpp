#include "analysis/loads/member_axes.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "results/record_fetch.hpp"
#include "toolkit/element_properties.hpp"
#include "toolkit/model_check.hpp"

namespace torvi {

namespace {

using Vec = std::array<float, 3>;

constexpr float kParallel = 1e-4f;

float norm(const Vec& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

bool is_vertical(const Vec& e2) { return 1.0f - std::fabs(e2[2]) < kParallel; }

std::int32_t member_number(const LoadPhase& phase) {
  return phase.tables.MEMBEX[static_cast<std::size_t>(phase.member.IBELM - 1)];
}

void print_default_warning(std::int32_t membex, std::string_view first_line_rest) {
  print_block({"", edit_line("(' *** WARNING: MEMBER NO.',I10,A)", {membex, std::string(first_line_rest)}),
               "              UNIT VECTORS WILL BE CALCULATED ACCORDING TO THE DEFAULT DEFINITION OF"
               " THE LOCAL COORDINATE SYSTEM IN TORVI"});
}

std::string input_line(const LoadPhase& phase) {
  const MemberWork& m = phase.member;
  return edit_line("('    MEMBEX(IBELM)=',I6,' IBELM=',I4,' P1:',3G10.4,' P2:',3G10.4)",
                   {member_number(phase), m.IBELM, m.P1[0], m.P1[1], m.P1[2], m.P2[0], m.P2[1], m.P2[2]});
}

// The default axis 1 (and e2 made exact for a vertical member).
void default_axes(const MemberWork& m, Vec& e2, Vec& axis1) {
  if (is_vertical(e2)) {
    axis1 = {1.0f, 0.0f, 0.0f};
    e2 = {0.0f, 0.0f, e2[2] >= 0.0f ? 1.0f : -1.0f};
    return;
  }
  const float dx = m.P2[0] - m.P1[0], dy = m.P2[1] - m.P1[1];
  const float h = std::sqrt(dx * dx + dy * dy);
  axis1 = {dy / h, -dx / h, 0.0f};
}

// Axis 1 from the element's local-axis reference: true with AXIS1 set or the
// default taken (with its warning); false when the model cannot be read.
bool reference_axis(const LoadPhase& phase, Vec& e2, Vec& axis1) {
  const MemberWork& m = phase.member;
  // A structure given on cards has no references and takes the default axes
  // without a warning.
  if (ANCTRL.IMODE == 0) {
    default_axes(m, e2, axis1);
    return true;
  }
  std::array<std::int32_t, 1> value{};
  std::int32_t nval = 0, ierr = 0;
  KAFGF1("TRANSNO", m.IBELM, 1, nval, value, ierr);
  if (ierr < 0) return false;
  if (nval < 1 || value[0] <= 0) {
    print_default_warning(member_number(phase), "   NO REFERENCE TO LOCAL ELEMENT COORDINATE SYSTEM ON ZEPLO INTERFACE FILE.");
    default_axes(m, e2, axis1);
    return true;
  }
  std::array<float, 16> rec{};
  std::int32_t nwr = 0, st = 0;
  GRES73("GUNIVEC", nwr, value, 1, rec, static_cast<std::int32_t>(rec.size()), st);
  if ((st != 0 && st != 7304) || nwr < 5) return false;
  Vec global{};
  ROTV84({rec[2], rec[3], rec[4]}, phase.TRANSINV, global);
  Vec a{};
  CROSSP(e2, global, a);
  const float length = norm(a);
  // Parallel is a sine below the tolerance: the product is measured against
  // the vector's own length, which a model file may give other than 1 (a
  // short vector across the member is no parallel one, and a vector of no
  // length has no direction).
  const float size = norm(global);
  if (!(size > 0.0f) || length < kParallel * size) {
    print_default_warning(member_number(phase),
                          "   UNIT NORMAL VECTOR READ FROM ZEPLO INTERFACE FILE IS PARALLEL TO THE ELEMENT-AXIS.");
    default_axes(m, e2, axis1);
    return true;
  }
  axis1 = {a[0] / length, a[1] / length, a[2] / length};
  return true;
}

void fill_rotations(MemberWork& m, const Vec& axis1, const Vec& e2, const Vec& axis3) {
  const std::array<Vec, 3> rows{axis1, e2, axis3};
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j) {
      m.ROTM[j * 3 + i] = rows[i][j];
      m.ROTINV[i * 3 + j] = rows[i][j];
    }
}

void print_results(const MemberWork& m) {
  print_block({edit_line("('    P1P2=',G10.4,' THETA=',G10.4,' PHI=',G10.4)", {m.P1P2, m.THETA, m.PHI}), "    ROTM:"});
  for (std::size_t i = 0; i < 3; ++i) print_block({edit_line("(4X,3G12.4)", {m.ROTM[i], m.ROTM[i + 3], m.ROTM[i + 6]})});
  print_block({"    ROTINV:"});
  for (std::size_t i = 0; i < 3; ++i)
    print_block({edit_line("(4X,3G12.4)", {m.ROTINV[i], m.ROTINV[i + 3], m.ROTINV[i + 6]})});
}

// The member's length, its axes from the reference axis, the rotations to
// and from member axes and the angles THETA and PHI; false for a failure,
// ZERO_LENGTH telling which.
bool orient(LoadPhase& phase, bool& zero_length) {
  MemberWork& m = phase.member;
  const Vec d{m.P2[0] - m.P1[0], m.P2[1] - m.P1[1], m.P2[2] - m.P1[2]};
  m.P1P2 = norm(d);
  zero_length = m.P1P2 / m.DIA <= 0.001f;
  if (zero_length) return false;
  Vec e2{d[0] / m.P1P2, d[1] / m.P1P2, d[2] / m.P1P2};
  Vec axis1{};
  if (!reference_axis(phase, e2, axis1)) return false;
  e2[1] = std::clamp(e2[1], -1.0f, 1.0f);
  e2[2] = std::clamp(e2[2], -1.0f, 1.0f);
  Vec axis3{};
  CROSSP(axis1, e2, axis3);
  const float n3 = norm(axis3);
  axis3 = {axis3[0] / n3, axis3[1] / n3, axis3[2] / n3};
  fill_rotations(m, axis1, e2, axis3);
  m.THETA = std::asin(e2[2]);
  m.PHI = 0.0f;
  if (!is_vertical(e2)) m.PHI = e2[0] > 0.0f ? -std::acos(e2[1]) : std::acos(e2[1]);
  return true;
}

}  // namespace

void MROT84(LoadPhase& phase, std::int32_t& IERR) {
  IERR = 0;
  trace_entering("MROT84", 5);
  if (debug_level_at_least(6)) print_block({input_line(phase)});
  bool zero_length = false;
  if (orient(phase, zero_length)) {
    if (debug_level_at_least(6)) print_results(phase.member);
  } else {
    fail_with_error_return(IERR, "MROT84");
    if (zero_length) {
      print_block({"     ZERO LENGTH MEMBER", input_line(phase)});
      note_beam_without_length(phase.member.IBELM, member_number(phase), phase.member.P1P2, phase.member.DIA);
    }
  }
  trace_leaving("MROT84", 5);
}

}  // namespace torvi
