// Random-sea synthesis by an inverse real Fourier transform of length
// N = 2^M. The transform is FFTW's single-precision complex-to-real one
// behind the packed coefficient layout:
//   coefficient word k+1 (k = 0 .. N/2) the cosine coefficient a_k,
//   word N/2+1+k (k = 1 .. N/2-1) the sine coefficient b_k;
// and the series layout: word j+1 (j = 0 .. N-1) the sample
//   x_j = (1/sqrt N) [a_0 + (-1)^j a_{N/2}
//                     + 2 sum_{k=1}^{N/2-1} (a_k cos(2 pi k j/N) + b_k sin(2 pi k j/N))],
// and word N+1 a copy of word 1, so that the series closes on itself.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace torvi {

// The transform parameters of one length.
struct FftParameters {
  std::int32_t M = 0;
  std::int32_t N = 0;
  std::int32_t N2 = 0;  // N/2
  std::int32_t N4 = 0;  // N/4
  float scale = 0.0f;   // 1/sqrt(N), correctly rounded
};

// Sets up the parameters for the exponent M. An M below 2 prints
// "1* ERROR IN RPS ... M =" with M and ", SHOULD BE .GE. 2 *" on the console
// and returns -1 (the run is not stopped: the flag travels up); an M above 30
// (a length beyond 32-bit counts) returns -1 as well. 0 on success.
std::int32_t RPS(std::int32_t M, FftParameters& parameters);

// An inverse real transform of one length with its plan and buffers, for
// callers that transform many series of the same length.
class InverseRealFft {
 public:
  // IERR -1 when RPS refuses M or a buffer or the plan cannot be made (the
  // allocation line is written on the standard error unit).
  InverseRealFft(std::int32_t M, std::int32_t& IERR);
  ~InverseRealFft();
  InverseRealFft(const InverseRealFft&) = delete;
  InverseRealFft& operator=(const InverseRealFft&) = delete;

  const FftParameters& parameters() const { return parameters_; }

  // Reads the N packed coefficients from COEFFICIENTS (stride INCX) and
  // writes the N + 1 samples to SERIES (stride INCY); the two may be the same
  // array. IERR -1, with nothing written, when a stride is below 1 or an
  // array is too short for its stride.
  void transform(std::span<const float> coefficients, std::int32_t INCX, std::span<float> series,
                 std::int32_t INCY, std::int32_t& IERR);

 private:
  struct Plan;
  FftParameters parameters_;
  std::unique_ptr<Plan> plan_;
};

// One transform of length 2^M: COEFFICIENTS (stride INCX) to SERIES (stride
// INCY), as InverseRealFft::transform, with the plan made and released here.
void RFTINV(std::int32_t M, std::int32_t INCX, std::int32_t INCY, std::span<const float> coefficients,
            std::span<float> series, std::int32_t& IERR);

// The series at one point of a sea of NC = K/2 + 1 components, component i
// at frequency (i-1)*DW with the ordinate S(i) and the phase PH(i): the
// phases of components 1 and NC are set to 0 in PH, the packed coefficients
// a = A cos(PH), b = A sin(PH) with A = sqrt(S * K * 0.5 * DW) are written
// into FFTDAT and transformed there; on return FFTDAT and FFTRES (each at
// least K + 1 words) hold the series. IERR -1 when K is not 2^M, NC is not
// K/2 + 1, an array is too short or the transform fails.
void FFTSYN(std::int32_t M, std::int32_t K, float DW, std::int32_t NC, std::span<const float> S,
            std::span<float> PH, std::span<float> FFTDAT, std::span<float> FFTRES, std::int32_t& IERR);

// The grid form of the synthesis: the same series through the transform
// FFT of its own length (K = N of FFT, NC = K/2 + 1), so that the many
// series of one grid share one plan. SERGRD (at least K + 1 words) receives
// the series. IERR -1 when NC does not fit K or an array is too short.
void FFTSYN(InverseRealFft& fft, float DW, std::int32_t NC, std::span<const float> S,
            std::span<float> PH, std::span<float> SERGRD, std::int32_t& IERR);

}  // namespace torvi
