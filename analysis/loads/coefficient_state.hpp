// What the coefficient sources keep between integration points: the maximum
// member-normal velocities of the roughness and Reynolds/KC tables, and the
// point values of the API functions for the special member print.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace torvi {

// The maximum member-normal velocity of integration points 1 to 20 of one
// member in one sea state and wave. A value is found only for the same
// member, depth, sea state, wave and theory and for a point at the same
// position; anything else is a miss and the caller computes the value
// afresh, so a coefficient never comes from another member's, sea state's
// or point's velocity.
class MaxVelocityCache {
 public:
  static constexpr std::int32_t kPoints = 20;

  struct Key {
    std::int32_t ITYPE = 0, ISEL = 0, IBELM = 0;  // the member
    std::int32_t IDEPTH = 0, ISEA = 0;            // depth and sea state
    std::int32_t IWAVE = 0, IWTHE = 0;            // the wave evaluated
    bool operator==(const Key&) const = default;
  };

  // The value of point ISEG (1..20) at P for KEY, when it is kept.
  std::optional<float> find(const Key& key, std::int32_t ISEG, const std::array<float, 3>& P) const {
    if (!valid_ || !(key == key_) || ISEG < 1 || ISEG > kPoints) return std::nullopt;
    const Slot& s = slots_[static_cast<std::size_t>(ISEG - 1)];
    if (!s.filled || s.P != P) return std::nullopt;
    return s.VN;
  }

  // Keeps VN for point ISEG at P; another key first empties every slot.
  // Points above 20 are not kept.
  void store(const Key& key, std::int32_t ISEG, const std::array<float, 3>& P, float VN) {
    if (ISEG < 1 || ISEG > kPoints) return;
    if (!valid_ || !(key == key_)) {
      reset();
      key_ = key;
      valid_ = true;
    }
    slots_[static_cast<std::size_t>(ISEG - 1)] = {true, P, VN};
  }

  void reset() { *this = MaxVelocityCache{}; }

 private:
  struct Slot {
    bool filled = false;
    std::array<float, 3> P{};
    float VN = 0.0f;
  };
  Key key_{};
  bool valid_ = false;
  std::array<Slot, kPoints> slots_{};
};

// The point values of the API functions of the last point (directions 1
// and 3), printed by the special member print.
struct ApiPointValues {
  std::array<float, 2> CDS{}, CM0{}, RW{};
  std::array<float, 2> DI{}, DD{};  // inertia and drag diameters
  float KC = 0.0f;
  float UM0 = 0.0f;
};

// The sources of the coefficient priority list, in the order of its words.
enum class CoefficientSource : std::uint8_t { none, fem, api, coef, func, spec, cdir };

// The priority list decoded from its six words, with the words it was
// decoded from: it is decoded again only when the words change.
struct DecodedPriorityList {
  std::array<std::array<char, 10>, 6> words{};
  std::array<CoefficientSource, 6> sources{};
  bool decoded = false;
};

struct CoefficientState {
  MaxVelocityCache max_velocity;
  ApiPointValues api;
  DecodedPriorityList priority;

  void reset() { *this = CoefficientState{}; }
};

}  // namespace torvi
