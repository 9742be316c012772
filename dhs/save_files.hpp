// Save files of the data handling system: files of fixed-size blocks that
// keep data outside the run. A block starts with three header words (block
// type, then for a control block the two marks, for a data block its number
// within the record and its word count); a save record is one control block
// (header, mask count, mask), its data blocks numbered 1, 2, 3 ... and one
// empty block; the file ends with two empty blocks in a row.
//
// The save-file entry is the file-control entry of number (MD-files) +
// ISFILE, k its last word: k - 9 the position (direct file, word address from
// 0) or -1 (sequential file), k - 5 the block size NWSR, k - 4 the maximum
// length, k - 3 the unit index, k the high-water mark MRC.
//
// The two block buffers and the scratch area of the file in use lie in the
// real work area WORK: buffer 1 at words 1 to NWSR, buffer 2 at NWSR + 1 to
// 2 NWSR, the scratch area from 2 NWSR + 1.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace torvi {

// The control area of the save file in use, with the mask of the control
// block read last kept just ahead of it.
struct SAVCTL {
  std::int32_t NMASK = 0;
  std::array<std::int32_t, 100> MASK{};
  std::int32_t ISFILE = 0;
  std::int32_t remaining = 0;  // words still to transfer in the current call
  std::int32_t NWSR = 0;
  std::int32_t NWBLKH = 3;
  std::int32_t IPOBUF = 1;
  std::int32_t IPAID = 0;
  std::int32_t IPBUF1 = 1;
  std::int32_t IPBUF2 = 0;
  std::int32_t IPPBUF = 0;
  std::int32_t NDBR = 0;

  // First word in WORK of block buffer N (1 or 2).
  std::int32_t buffer(std::int32_t n) const { return n == 2 ? IPBUF2 : IPBUF1; }
};
extern struct SAVCTL SAVCTL;

// Block types of the first header word.
inline constexpr std::int32_t kEmptyBlock = 0;
inline constexpr std::int32_t kControlBlock = 1;
inline constexpr std::int32_t kDataBlock = 2;

// The index k of the last word of save file ISFILE's entry.
std::int32_t save_file_entry(std::int32_t ISFILE);

// Sets up SAVCTL for save file ISFILE and clears the work area. Flags: -2
// file out of range or negative block size, -3 WORK too small, -4 NIWORK
// below 111.
void SADM04(std::int32_t ISFILE);
// One block of NWSR words written at (read from) the current position.
// TPWT04 refuses with -5 a block that would take the file beyond its maximum
// length. A read beyond the written data gives a status below -2.
void TPWT04(std::int32_t ISFILE, std::span<const std::int32_t> block);
void TPRD04(std::int32_t ISFILE, std::span<std::int32_t> block);
// Position back by one block; position to the start of the file.
void TPMB04(std::int32_t ISFILE);
void TPRW04(std::int32_t ISFILE);
// Waits for the last transfer and raises the high-water mark.
void ICHK04(std::int32_t ISFILE);
// Writes the control block of a new record and prepares data block 1.
void SCON04(std::span<const std::int32_t> MARK, std::int32_t NMASK,
            std::span<const std::int32_t> MASK);
// Writes the block in use unless it is a data block without words, and
// starts a fresh data block in buffer 1.
void CLOS04();
// Finishes the current data block and writes an empty block.
void SDUM04();
// Reads forward to the next control block. ICON in: 0 or 1 read on, 2 the
// block in use may already be the control block. ICON out: 0 control block
// read, 1 end of the save file, -1 read failure taken as the end, -2 to -4 a
// control block read after faulty blocks (the last fault).
void LCON04(std::int32_t& ICON, std::span<std::int32_t> MARK);
// Trace line of the control area (IPSWSA at least 4).
void SAPK04(std::int32_t identifier);

namespace detail {
// The trace line of SAPK04 whatever IPSWSA is (after a failure).
void print_save_control(std::int32_t identifier);
// The recovery after a save file was found too small while buffer IPOBUF was
// being written: the lines that tell what was lost, its word count cleared
// and the file moved back two blocks. IERR ends at -1.
void recover_full_save_file();
// Part of reset_dhs_state: SAVCTL at its start values.
void reset_save_files();
}  // namespace detail

}  // namespace torvi
