// The common data areas of the data handling system: the control area KELE
// that the whole program shares, the system's control words with its main work
// array (DHSWRK), the words of the transfer in progress with the tunable
// parameters (DHSPAR), and the parameter words kept beside them. IDHS00 sets
// and gets the parameters by name.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace torvi {

// The 50-word control area: error flag, print unit, limits and print switches.
struct KELE {
  std::int32_t IERR = 0;      // 0 ok, negative error (stops the system), positive note
  std::int32_t IW = 6;        // unit of all printing of the system
  std::int32_t MAXSUB = 36;   // submatrix size
  std::int32_t NWORK = 20000; // size of the real work area
  std::int32_t NCDA = 0;      // number of CD-arrays
  std::int32_t NMDF = 0;      // number of MD-files
  std::int32_t NSF = 0;       // number of save files
  std::int32_t NIWORK = 7500; // size of the integer work area
  std::int32_t spare09 = 0;
  std::int32_t spare10 = 0;
  std::int32_t IPSW01 = 0, IPSW02 = 0, IPSW03 = 0, IPSW04 = 0, IPSW05 = 0;
  std::int32_t IPSW06 = 0, IPSW07 = 0, IPSW08 = 0, IPSW09 = 0;
  std::int32_t IPSWCD = 0;    // trace switch of the CD-array routines
  std::int32_t IPSWMD = 0;    // MD-files, direct channel units, buffers
  std::int32_t IPSWAL = 0;    // open, allocation, IDHS00
  std::int32_t IPSWSA = 0;    // save files, sequential channel units
  std::int32_t spare24 = 0, spare25 = 0, spare26 = 0, spare27 = 0, spare28 = 0, spare29 = 0;
  std::int32_t element_entry_length = 14;   // word 30: entry of the element table
  std::int32_t superelement_area = 36;      // word 31: a superelement's area in CD-array 13
  std::int32_t NMARS = 0;                   // word 32: entries of the element load table
  std::int32_t words_per_load_set = 15;     // word 33
  std::int32_t load_entry_length = 6;       // word 34: words per element load table entry
  std::int32_t spare35 = 0, spare36 = 0, spare37 = 0;
  std::int32_t save_control = 0;            // word 38
  std::int32_t spare39 = 0;
  std::int32_t NELT = 0;                    // word 40: number of element types
  std::int32_t spare41 = 0, spare42 = 0, spare43 = 0, spare44 = 0, spare45 = 0;
  std::int32_t spare46 = 0, spare47 = 0, spare48 = 0, spare49 = 0, spare50 = 0;

  static constexpr std::int32_t kWords = 50;
  // Word N (1 to 50) of the area.
  std::int32_t& word(std::int32_t n);
};
extern struct KELE KELE;

// Words taken from the system already zero (an anonymous mapping): a page is
// mapped only when it is first touched, so an area costs nothing for the
// words it never uses.
class ZeroFilledWords {
 public:
  ZeroFilledWords() = default;
  ZeroFilledWords(const ZeroFilledWords&) = delete;
  ZeroFilledWords& operator=(const ZeroFilledWords&) = delete;
  ~ZeroFilledWords() { release(); }

  // N words of 0 in place of the present ones; std::bad_alloc when the
  // system refuses them.
  void allocate(std::size_t n);
  void release();
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::int32_t& operator[](std::size_t i) { return words_[i]; }

 private:
  std::int32_t* words_ = nullptr;
  std::size_t size_ = 0;
};

// The control words of the system followed by its main work array, whose words
// are addressed by 1-based indexes.
struct DHSWRK {
  static constexpr std::int32_t kCapacity = 1000000;  // declared size of the main work array

  std::int32_t spare1 = 0;
  std::int32_t spare2 = 0;
  std::int32_t LENGT = kCapacity;   // words of the main work array in use
  std::int32_t next_free = 0;       // next unassigned word during the open
  std::int32_t buffer_header = 0;   // index of the buffer-control header
  std::int32_t NWR = 1024;          // words per buffer and per sector
  std::int32_t buffers = 0;         // number of buffers
  std::int32_t md_files = 0;        // MD-file entries
  std::int32_t save_files = 0;      // save-file entries
  std::int32_t cd_files = 0;        // CD-store file entries (0 or 2)
  std::int32_t entry_size = 19;     // words per file-control entry
  std::array<std::int32_t, kCapacity> work{};  // the main work array

  static constexpr std::int32_t kControlWords = 11;
  // Control word N (1 to 11).
  std::int32_t& control(std::int32_t n);
  // Word INDEX (1 to kCapacity) of the main work array.
  // Indexes beyond the main work array address the extended buffer area.
  std::int32_t& at(std::int32_t index) {
    if (index > kCapacity) return extended[static_cast<std::size_t>(index - kCapacity - 1)];
    return work[static_cast<std::size_t>(index - 1)];
  }
  // True when the words FIRST to FIRST + COUNT - 1 lie inside the part of the
  // main work array in use.
  // Also true for words wholly inside the extended buffer area.
  bool holds(std::int32_t first, std::int32_t count) const;

  // The extended buffer area: further words kept outside the main work
  // array, addressed by the indexes kCapacity + 1 onwards. The system open
  // builds it once per run (sized from the configuration) and keeps it.
  ZeroFilledWords extended;
};
extern struct DHSWRK DHSWRK;

// The transfer in progress (words 1 to 11) and the tunable parameters (12 to
// 21). Logical words hold -1 for true and 0 for false.
struct DHSPAR {
  std::int32_t direction = 0;        // 1 while a CD-array write runs
  std::int32_t trace_lines = 0;      // lines of the I/O trace
  std::int32_t current_entry = 0;    // file-control entry of the operation in progress
  std::int32_t count = 0;            // words of the current transfer
  std::int32_t address = 0;          // word address of the current transfer
  std::int32_t array_position = 0;   // position in the caller's array
  std::int32_t current_buffer = 0;   // buffer in use
  std::int32_t last_status = 0;      // status of the last channel transfer
  std::int32_t trace_operation = 0;  // operation code shown by the I/O trace
  std::int32_t use_clock = 0;        // buffer use counter
  std::int32_t spare11 = 0;
  std::int32_t NWS = 1;
  std::int32_t DIRTRA = 16000;       // transfers of this many words bypass the pool
  std::int32_t LENEXT = 0;           // extended buffer area in words of NBYIN bytes
  std::int32_t NBYIN = 4;            // bytes per integer word
  std::int32_t absolute_sectors = 0; // nonzero: the open takes absolute sector codes
  std::int32_t NIPRL = 1;            // integer type code of new MD-files
  std::int32_t LMASY = 0;            // asynchronous MD transfers
  std::int32_t LASY = 0;             // asynchronous buffer transfers
  std::int32_t LZERO = -1;           // new file space cleared with IZERO
  std::int32_t IZERO = 0;            // value used for clearing

  static constexpr std::int32_t kWords = 21;
  // Word N (1 to 21) of the area.
  std::int32_t& word(std::int32_t n);
};
extern struct DHSPAR DHSPAR;

// The parameter words kept outside DHSPAR, which only IDHS00 reads and writes
// (NSPI is also read by the real transfers through IDHS00).
struct DhsParameterWords {
  std::int32_t NSPI = 1;  // 1 single, 2 double words per real in new files
  std::int32_t MEMA = 0;
  std::int32_t MEMH = 0;
  std::int32_t MEMR = 0;
  std::int32_t MEMP = 0;
  std::int32_t MEMV = 0;
  std::int32_t FSAVE = 0;
};
extern DhsParameterWords dhs_parameter_words;

// Sets (IOP 1) or gets (IOP 2) the parameter named CPAR (trailing blanks do
// not count). Setting echoes some parameters on the print unit; names that may
// not be set or are not known are reported on the print unit and leave IERR
// alone. LENGT is refused outside 1 to the capacity of the main work array.
void IDHS00(std::string_view CPAR, std::int32_t& IPAR, std::int32_t IOP);

// Puts the three areas, the parameter words and every table of the channel
// layer back to their state at program start (for tests).
void reset_dhs_state();

// The start of a run: all 50 words of KELE zero, then its print unit IW set.
void clear_control_area(std::int32_t print_unit);

}  // namespace torvi
