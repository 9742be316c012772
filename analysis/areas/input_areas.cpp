/*
 * Defines the single instance of each input data area and gives HYDWRD and MEMTB2 the constructors
 * that fill their text fields. reset_input_areas rebuilds every area in place, so each field goes
 * back to the value that its declaration or constructor gives it.
 */
#include "analysis/areas/input_areas.hpp"

#include <memory>

#include "platform/fixed_text.hpp"

namespace torvi {

struct ANCTRL ANCTRL;
struct INPCTL INPCTL;
struct HYDWRD HYDWRD;
struct PHSTAB PHSTAB;
struct CTABS CTABS;
struct HDPTAB HDPTAB;
struct MEMTAB MEMTAB;
struct MEMTB2 MEMTB2;
struct MEMTB3 MEMTB3;
struct INPCNT INPCNT;
struct INPTAB INPTAB;
struct WAVDEF WAVDEF;
struct CURPRF CURPRF;
struct DPTHTB DPTHTB;
struct RUNCTL RUNCTL;
struct SEADEF SEADEF;
struct SIMCTL SIMCTL;
struct BGEOM BGEOM;

HYDWRD::HYDWRD() {
  static constexpr const char* kDefaults[6] = {"FEM", "API", "COEF", "FUNC", "SPEC", "CDIR"};
  // The loop length comes from default_words (6 entries), matching kDefaults. User word i is
  // blanked alongside default word i.
  for (std::size_t i = 0; i < default_words.size(); ++i) {
    assign_text(default_words[i], kDefaults[i]);
    blank_text(user_words[i]);
  }
  for (auto& entry : redefinitions) blank_text(entry);
}

MEMTB2::MEMTB2() {
  for (Names* column : {&spec, &cdir, &cond, &elim, &floo, &mprt, &cdwn, &memg, &mems})
    for (auto& name : *column) name.fill(' ');
}

namespace {
// Rebuilds an area in place: the large areas would not fit a temporary on
// the stack.
template <class T>
void rebuild(T& area) {
  // Destroy first, then construct on the same storage. This reruns the constructors, so HYDWRD and
  // MEMTB2 refill their texts and every other field takes its declared initial value again.
  std::destroy_at(&area);
  std::construct_at(&area);
}
}  // namespace

void reset_input_areas() {
  rebuild(ANCTRL);
  rebuild(INPCTL);
  rebuild(HYDWRD);
  rebuild(PHSTAB);
  rebuild(CTABS);
  rebuild(HDPTAB);
  rebuild(MEMTAB);
  rebuild(MEMTB2);
  rebuild(MEMTB3);
  rebuild(INPCNT);
  rebuild(INPTAB);
  rebuild(WAVDEF);
  rebuild(CURPRF);
  rebuild(DPTHTB);
  rebuild(RUNCTL);
  rebuild(SEADEF);
  rebuild(SIMCTL);
  rebuild(BGEOM);
}

}  // namespace torvi
