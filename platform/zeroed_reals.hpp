// A large buffer of 4-byte reals, all zero when made. Its memory is asked for
// in huge pages where the host offers them and is mapped in one step when the
// buffer is made: under a virtual machine a page fault, and a translation
// miss on a small page, can cost microseconds each, which for a buffer of tens
// of megabytes walked series by series is more than the work done in it.
#pragma once

#include <cstddef>
#include <span>

namespace torvi::io {

class ZeroedReals {
 public:
  ZeroedReals() = default;
  // N reals; empty when N is 0 or the host refuses the memory.
  explicit ZeroedReals(std::size_t n);
  ~ZeroedReals();
  ZeroedReals(ZeroedReals&& other) noexcept;
  ZeroedReals& operator=(ZeroedReals&& other) noexcept;
  ZeroedReals(const ZeroedReals&) = delete;
  ZeroedReals& operator=(const ZeroedReals&) = delete;

  std::span<float> reals() { return {data_, size_}; }
  std::span<const float> reals() const { return {data_, size_}; }
  bool empty() const { return size_ == 0; }

 private:
  void release();
  void* mapping_ = nullptr;
  std::size_t mapped_ = 0;
  float* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace torvi::io
