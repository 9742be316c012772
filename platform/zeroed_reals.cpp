#include "platform/zeroed_reals.hpp"

#include <sys/mman.h>

#include <cstdint>
#include <utility>

namespace torvi::io {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t round_up(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

}  // namespace

ZeroedReals::ZeroedReals(std::size_t n) {
  if (n == 0 || n > (static_cast<std::size_t>(-1) - 2 * kHugePage) / sizeof(float)) return;
  // Anonymous memory is zero. A buffer of a huge page or more starts on a
  // huge-page boundary of a mapping one huge page longer.
  const bool huge = n * sizeof(float) >= kHugePage;
  const std::size_t bytes = round_up(n * sizeof(float), huge ? kHugePage : 1);
  const std::size_t mapped = huge ? bytes + kHugePage : bytes;
  void* p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return;
  mapping_ = p;
  mapped_ = mapped;
  void* start = huge ? reinterpret_cast<void*>(round_up(reinterpret_cast<std::uintptr_t>(p), kHugePage)) : p;
  // Both are requests: a host without huge pages, or one that cannot map the
  // memory ahead, leaves the pages to be mapped as they are first touched.
  if (huge) (void)::madvise(start, bytes, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
  (void)::madvise(start, bytes, MADV_POPULATE_WRITE);
#endif
  data_ = static_cast<float*>(start);
  size_ = n;
}

ZeroedReals::~ZeroedReals() { release(); }

ZeroedReals::ZeroedReals(ZeroedReals&& other) noexcept
    : mapping_(std::exchange(other.mapping_, nullptr)),
      mapped_(std::exchange(other.mapped_, 0)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

ZeroedReals& ZeroedReals::operator=(ZeroedReals&& other) noexcept {
  if (this != &other) {
    release();
    mapping_ = std::exchange(other.mapping_, nullptr);
    mapped_ = std::exchange(other.mapped_, 0);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

void ZeroedReals::release() {
  if (mapping_ != nullptr) ::munmap(mapping_, mapped_);
  mapping_ = nullptr;
  mapped_ = 0;
  data_ = nullptr;
  size_ = 0;
}

}  // namespace torvi::io
