/*
 * FLOW turns the offset of (X, Y) from the circle centre by -ALPHA, into axes with x along the
 * stream. It evaluates the velocity of the uniform stream past a circle there and turns the result
 * back by ALPHA. PRSW only controls printing.
 */
#include "analysis/waves/tank_current.hpp"

#include <cmath>

#include "analysis/common/print_forms.hpp"
#include "platform/units.hpp"

namespace torvi {

void FLOW(float X, float Y, float CX, float CY, float& A, float ALPHA, float& RVX, float& RVY,
          std::int32_t IW, std::int32_t PRSW) {
  if (PRSW >= 6) {
    io::write_line(IW, "");
    io::write_line(IW, "     Entering Subroutine FLOW.");
  }
  const float ca = std::cos(ALPHA);
  const float sa = std::sin(ALPHA);
  const float dx = X - CX;
  const float dy = Y - CY;
  const float XT = dx * ca + dy * sa;
  const float YT = -dx * sa + dy * ca;
  const float RT = std::sqrt(XT * XT + YT * YT);
  // With A made positive, a point outside has RT >= A > 0, so the divisions below never meet r =
  // 0.
  if (A <= 0.0f) A = 1.0f;
  float RVXT = 0.0f;
  float RVYT = 0.0f;
  if (A > RT) {
    if (PRSW >= 6)
      io::write_line(IW, edit_line("(' Location (',1P,2E12.4,') is inside the tank.')", {X, Y}));
  } else {
    const float a2 = A * A;
    const float r2 = RT * RT;
    const float r4 = r2 * r2;
    // On the circle at XT = 0, YT = A: RVXT = 1 + 1 - 0 = 2, double speed at the sides. At XT =
    // -A, YT = 0: RVXT = 1 + 1 - 2 = 0, the stagnation point facing the stream.
    RVXT = 1.0f + a2 / r2 - 2.0f * a2 * XT * XT / r4;
    RVYT = -2.0f * a2 * XT * YT / r4;
  }
  RVX = RVXT * ca - RVYT * sa;
  RVY = RVXT * sa + RVYT * ca;
  if (PRSW >= 8) {
    io::write_line(IW, "     TEST PRINT FROM SUBROUTINE FLOW:");
    io::write_line(IW, "     Input and related data:");
    io::write_line(IW, edit_line("('     A =',1P,E15.5,'   CX=',E15.5,'   CY=',E15.5,'   X =',E15.5)",
                                 {A, CX, CY, X}));
    io::write_line(IW, edit_line("('     Y =',1P,E15.5,'   XT=',E15.5,'   YT=',E15.5,'   RT=',E15.5)",
                                 {Y, XT, YT, RT}));
    io::write_line(IW, edit_line("('     Relative velocity in tank coordinates: ',"
                                 "'   RVXT=',1P,E15.5,'   RVYT=',E15.5)",
                                 {RVXT, RVYT}));
    io::write_line(IW, edit_line("('     Relative velocity in global coordinates: ',"
                                 "'   RVX =',1P,E15.5,'   RVY =',E15.5)",
                                 {RVX, RVY}));
  }
  if (PRSW >= 6) io::write_line(IW, "     Exit from Subroutine FLOW.");
}

}  // namespace torvi
