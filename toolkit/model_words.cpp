#include "toolkit/model_words.hpp"

#include <cmath>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#include "platform/conversions.hpp"

namespace torvi {
namespace {

std::int64_t words_of(std::span<const float> rec) { return static_cast<std::int64_t>(rec.size()); }

// Word K of the record, 0 beyond it.
float real_word(std::span<const float> rec, std::int64_t k) {
  return k >= 1 && k <= words_of(rec) ? rec[static_cast<std::size_t>(k - 1)] : 0.0F;
}

// Word K read as a count of items: the count, or -1 when it is negative or
// more than MOST. A whole number within the rounding of a single-precision
// word is its nearest integer first, as the reader takes it (1.0000001 counts
// 1). Bounded before any arithmetic, so that no count the file holds
// (5E+18, NaN) can overflow what is computed from it.
std::int64_t bounded_count(std::span<const float> rec, std::int64_t k, std::int64_t most) {
  const float written = real_word(rec, k);
  const double v = whole_number(written) ? std::round(static_cast<double>(written)) : written;
  if (!(v >= 0.0) || v > static_cast<double>(std::max<std::int64_t>(most, 0))) return -1;
  return std::llround(v);
}

// The words of the record from word FROM on are zeros: the padding after its
// counted items.
bool zeros_from(std::span<const float> rec, std::int64_t from) {
  for (std::int64_t k = std::max<std::int64_t>(from, 1); k <= words_of(rec); ++k)
    if (real_word(rec, k) != 0.0F) return false;
  return true;
}

// SCONMESH: word 3 groups, each a kind, a count and that many numbers, which
// end at the record's last word or before words of zero.
std::string mesh_fault(std::span<const float> rec) {
  const std::int64_t groups = bounded_count(rec, 3, words_of(rec) - 3);
  if (groups < 0) {
    const float written = real_word(rec, 3);
    if (written < 0.0F) return "word 3, its number of groups, is " + model_real_text(written);
    return "word 3 counts " + model_real_text(written) + " groups, but the record holds " +
           std::to_string(words_of(rec)) + " words";
  }
  std::int64_t at = 4;
  for (std::int64_t g = 1; g <= groups; ++g) {
    if (at + 1 > words_of(rec))
      return "word 3 counts " + std::to_string(groups) + " groups, but the record ends after " + std::to_string(g - 1);
    const std::int64_t count = bounded_count(rec, at + 1, words_of(rec) - at - 1);
    if (count < 0)
      return "group " + std::to_string(g) + " counts " + model_real_text(real_word(rec, at + 1)) +
             " numbers in word " + std::to_string(at + 1) + ", but " + std::to_string(words_of(rec) - at - 1) +
             " words follow it";
    at += 2 + count;
  }
  if (zeros_from(rec, at)) return {};
  return "its " + std::to_string(groups) + " groups end at word " + std::to_string(at - 1) + ", but the record holds " +
         std::to_string(words_of(rec)) + " words";
}

// SCONPLIS, SPROSELE: word 3 pairs, which end at the record's last word or
// before words of zero.
std::string pairs_fault(std::span<const float> rec) {
  const std::int64_t after = std::max<std::int64_t>(words_of(rec) - 3, 0);
  const std::int64_t pairs = words_of(rec) >= 3 ? bounded_count(rec, 3, after / 2) : -1;
  if (pairs >= 0 && zeros_from(rec, 4 + 2 * pairs)) return {};
  return "word 3 counts " + model_real_text(real_word(rec, 3)) + " pairs, but " + std::to_string(after) +
         " words follow it";
}

}  // namespace

std::string model_real_text(float V) {
  if (std::isnan(V)) return "NaN";
  if (std::isinf(V)) return V > 0 ? "Infinity" : "-Infinity";
  std::array<char, 32> text{};
  const auto end = std::to_chars(text.data(), text.data() + text.size(), V).ptr;
  return std::string(text.data(), end);
}

bool whole_number(float V) {
  if (!std::isfinite(V)) return false;
  const double v = V;
  return std::fabs(v - std::round(v)) <= std::ldexp(std::max(1.0, std::fabs(v)), -22);
}

std::string count_words_fault(std::string_view NAME, std::span<const float> REC) {
  if (NAME == "SCONMESH") {
    if (words_of(REC) < 3) return "it holds " + std::to_string(words_of(REC)) + " words, fewer than its 3 first";
    return mesh_fault(REC);
  }
  if (NAME == "SCONPLIS" || NAME == "SPROSELE") return pairs_fault(REC);
  if (NAME == "GSETMEMB" && words_of(REC) < 5)
    return "it holds " + std::to_string(words_of(REC)) + " words, fewer than the 5 before its members";
  return {};
}

}  // namespace torvi
