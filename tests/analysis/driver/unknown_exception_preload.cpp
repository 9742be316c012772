// Preloaded into the program by a test: the first allocation after the run
// asks for the host's name throws an exception of no standard type, as a
// library might, so that the test sees how the program ends on one.
#include <dlfcn.h>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
bool armed = false;
}  // namespace

extern "C" int gethostname(char* name, std::size_t length) noexcept {
  using Real = int (*)(char*, std::size_t);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "gethostname"));
  armed = true;
  return real(name, length);
}

void* operator new(std::size_t size) {
  if (armed) {
    armed = false;
    throw 42;
  }
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
