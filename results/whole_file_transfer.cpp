#include "results/whole_file_transfer.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "dhs/control_area.hpp"
#include "platform/conversions.hpp"
#include "platform/fixed_text.hpp"
#include "platform/units.hpp"
#include "results/data_groups.hpp"
#include "results/next_record.hpp"
#include "results/pointer_tables.hpp"
#include "results/record_fetch.hpp"
#include "results/record_store.hpp"
#include "results/report_lines.hpp"
#include "results/sequential_media.hpp"
#include "results/slot_table.hpp"
#include "results/superelements.hpp"

namespace torvi {
namespace {

constexpr std::size_t kBufferWords = 1152;

using report::field;
using report::print;

std::size_t at(std::int32_t slot) { return static_cast<std::size_t>(slot - 1); }

bool sequential(Medium m) { return m == Medium::Formatted || m == Medium::Unformatted; }

std::string medium_word(std::int32_t slot) {
  return slot > 0 ? std::string(trim_text(text_view(RFTAB.FTYPE[at(slot)]))) : std::string();
}

// Type and precision of the data group last taken or continued; kept from
// call to call.
struct TransferMemory {
  std::int32_t precision = 1;
  std::int32_t type = 0;
};
TransferMemory memory;

// The private record routines: the sequential media through the transfer's
// own instance, the database through the record routines of the database.
void read_record(std::array<char, 8>& CNAME, std::int32_t& NWREC, std::span<float> buffer, std::int32_t& LENREC,
                 std::int32_t& IERR) {
  if (slot_medium(RFPTAB.INSEL) == Medium::Database) return GREC73(CNAME, NWREC, buffer, LENREC, IERR);
  read_sequential_record(transfer_policy(), CNAME, NWREC, buffer, LENREC, IERR);
}

void read_part(std::string_view CNAME, std::int32_t& NWREC, std::span<const std::int32_t> IREF, std::int32_t NREF,
               std::int32_t IPREC, std::span<float> buffer, std::int32_t& LENREC, std::int32_t& IERR) {
  if (slot_medium(RFPTAB.INSEL) == Medium::Database)
    return GREM73(CNAME, NWREC, IREF, NREF, IPREC, buffer, LENREC, IERR);
  // The sequential reader counts a part of a type 2, 3 or 5 record from the
  // start of the record and adds the words of a text part to the value given;
  // the transfer works with the words of the part.
  std::int32_t type = 0, nref = 0, IND = 0, st = 0;
  IDGI73(CNAME, IND, nref, type, st);
  NWREC = 0;
  read_sequential_part(transfer_policy(), CNAME, NWREC, IPREC, buffer, LENREC, IERR);
  const bool counted_from_start = st != kUnknownDataGroup && type != 0 && type != 1 && !(type == 4 && nref <= 1);
  if (counted_from_start) NWREC = std::max(NWREC - (IPREC - 1), 0);
}

void write_record(std::string_view CNAME, std::int32_t NWREC, std::span<const float> buffer, std::int32_t& LENREC,
                  std::int32_t& IERR) {
  if (slot_medium(RFPTAB.OUTSEL) == Medium::Database) return PRES73(CNAME, NWREC, buffer, LENREC, IERR);
  write_sequential_record(transfer_policy(), CNAME, NWREC, buffer, LENREC, IERR);
}

// On the database a part is stored into the record whose length must reach
// the part's end; references outside the table of a group with two or three
// reference values are a note and nothing is stored.
void write_part(std::string_view CNAME, std::int32_t NWREC, std::span<const std::int32_t> IREF, std::int32_t NREF,
                std::int32_t IPREC, std::span<const float> buffer, std::int32_t& LENREC, std::int32_t& IERR) {
  if (slot_medium(RFPTAB.OUTSEL) != Medium::Database)
    return write_sequential_part(transfer_policy(), CNAME, NWREC, buffer, LENREC, IERR);
  if (NREF >= 2 && transfer_policy().outside_table_is_note) {
    std::int32_t IND = 0, n = 0, type = 0, st = 0;
    IDGO73(CNAME, IND, n, type, st);
    if (IND > 0) {
      const std::array<std::int32_t, 3> bound{RFPTAB.hdr(IND + kNWALL - 1), RFPTAB.hdr(IND + kNWALL2 - 1),
                                              RFPTAB.hdr(IND + kNWALL3 - 1)};
      for (std::int32_t i = 0; i < std::min(NREF, 3); ++i) {
        const std::int32_t r = IREF[static_cast<std::size_t>(i)];
        if (r <= 0 || (bound[static_cast<std::size_t>(i)] > 0 && r > bound[static_cast<std::size_t>(i)])) {
          IERR = 7305;
          if (RFPTAB.IPRINT >= 1) print("     Reference outside pointer table.");
          return;
        }
      }
    }
  }
  PREM73(CNAME, IPREC - 1 + NWREC, IREF, NREF, IPREC, buffer, NWREC, IERR);
}

}  // namespace

namespace detail {
void reset_whole_file_transfer() { memory = TransferMemory{}; }
}  // namespace detail

namespace {

void transfer_failed(std::int32_t& IERR, std::int32_t status) {
  IERR = status;
  print(" *** ERROR RETURN FROM MRES73, ERROR FLAG =" + field(IERR, 6));
}

// The FORMAT16 record that sets 16-column fields on a sequential output.
bool write_format16(std::int32_t words, std::int32_t& IERR) {
  const std::array<float, 2> v = words == 1 ? std::array<float, 2>{16.8F, 0.0F} : std::array<float, 2>{2.0F, 16.8F};
  std::int32_t len = words, wst = 0;
  write_record("FORMAT16", words, std::span<const float>(v.data(), static_cast<std::size_t>(words)), len, wst);
  if (wst < 0) return transfer_failed(IERR, wst), false;
  return true;
}

enum class Group { found, none, failed };

// The next data group of database input IN after header slot HEADER whose
// records the transfer takes (UNITS 1: all but the hierarchy, 2: only the
// hierarchy), its table declared on the output; CNAME its name, LAST the
// status of the declaration.
Group next_database_group(std::int32_t in, std::int32_t out, Medium out_medium, std::int32_t units,
                          std::int32_t& header, std::array<char, 8>& CNAME, std::int32_t& last, std::int32_t& IERR) {
  std::int32_t st = 0;
  bool found = false;
  while (!found && ++header <= RFPTAB.NPTAB) {
    const std::int32_t IND = header_index(header);
    auto word = [&](HeaderWord w) -> std::int32_t& { return RFPTAB.hdr(IND + w - 1); };
    CNAME = RFTAB.PTNAME[static_cast<std::size_t>(header)];
    const std::string name(trim_text(text_view(CNAME)));
    std::int32_t code = word(kNRTAB);
    const std::int32_t precision = std::max(code / 100, 1);
    const std::int32_t type = (code % 100) / 10, nref = code % 10;
    if (name == "RVNODDIS") {
      code = 100 * precision + 10 * type + nref;
    } else {
      if (sequential(out_medium) && RFPTAB.FWIDTH[at(out)] > 16 && !write_format16(1, IERR)) return Group::failed;
      RFPTAB.FWIDTH[at(out)] = 16;
    }
    const bool hierarchy = name == "HIERARCH" || name == "HSUPTRAN";
    if (word(kIFTAB) != RFPTAB.FILNO[at(in)] || (units == 1 && hierarchy) || (units == 2 && !hierarchy) ||
        word(kNWTAB) == 0)
      continue;
    if (word(kNWALL) < 0) {
      PTCL73(name, st);
      if (st < 0) return transfer_failed(IERR, st), Group::failed;
    }
    std::vector<std::int32_t> dims{word(kNWTAB)};
    word(kIDSEQ) = 0;
    word(kIPSEQ) = 0;
    if (nref >= 2) {
      dims.push_back(word(kNWTAB2));
      word(kIDSEQ2) = 0;
    }
    if (nref >= 3) {
      dims.push_back(word(kNWTAB3));
      word(kIDSEQ3) = 0;
    }
    if (out_medium == Medium::Database || nref != 1 || type == 4 || precision == 2) {
      PTAB73(name, dims, code, st);
      if (st < 0) return transfer_failed(IERR, st), Group::failed;
      last = st;
    }
    memory.precision = precision;
    memory.type = type;
    found = true;
  }
  return found ? Group::found : Group::none;
}

// The further parts of record NAME, of NWREC words of which LENREC came in
// BUFFER, read and written until its end; WST and LAST the status of the last
// write.
bool transfer_parts(const std::string& name, std::int32_t NWREC, std::span<float> buffer, std::int32_t& LENREC,
                    std::int32_t& wst, std::int32_t& last, std::int32_t& IERR) {
  std::int32_t IPREC = std::min(NWREC, LENREC) + 1;
  std::int32_t IND = 0, NREF = 0, type = 0, lst = 0;
  IDGI73(name, IND, NREF, type, lst);
  if (lst < 0) return transfer_failed(IERR, lst), false;
  if (lst == kUnknownDataGroup) NREF = 1;
  std::array<std::int32_t, 3> refs{};
  if (NREF == 0) {
    refs[0] = IND > 0 ? RFPTAB.hdr(IND + kIDSEQ - 1) : 0;
  } else {
    for (std::int32_t i = 0; i < std::min(NREF, 3); ++i)
      refs[static_cast<std::size_t>(i)] = nint(buffer[static_cast<std::size_t>(i + 1)]);
    if (type == 3) refs[0] = nint(buffer[2]);
    if (type == 5 && NREF == 2) refs[1] = nint(buffer[5]);
  }
  memory.type = type;
  for (;;) {
    LENREC = 1024;
    std::int32_t pst = 0, part = 0;
    read_part(name, part, refs, NREF, IPREC, buffer, LENREC, pst);
    // The lookup's notes come with a part like any other.
    if (pst == kNoPointerTable || pst == kUnknownDataGroup) pst = 0;
    if (pst == 7332) break;
    if (pst != 0 && pst != 7304) return transfer_failed(IERR, pst), false;
    std::int32_t len = LENREC;
    write_part(name, part, refs, NREF, IPREC, buffer, len, wst);
    last = wst;
    if (wst < 0) return transfer_failed(IERR, wst), false;
    if (pst == 7304 || wst == 7304) {
      IPREC += std::min(part, LENREC);
      continue;
    }
    if (pst == 7303 || wst == 0) break;
    return transfer_failed(IERR, wst), false;
  }
  return true;
}

}  // namespace

void MRES73(std::int32_t IOPT, std::int32_t& IERR) {
  IERR = 0;
  const std::int32_t in = RFPTAB.INSEL, out = RFPTAB.OUTSEL;
  const Medium in_medium = slot_medium(in), out_medium = slot_medium(out);
  auto fail = [&](std::int32_t status) { transfer_failed(IERR, status); };
  if (RFPTAB.IPRINT >= 3)
    print("     MRES73 opt" + field(IOPT, 4) + " from " + medium_word(in) + field(in > 0 ? RFPTAB.FILNO[at(in)] : 0, 4) +
          " to " + medium_word(out) + field(out > 0 ? RFPTAB.FILNO[at(out)] : 0, 4));
  const bool known_in = in_medium == Medium::Database || sequential(in_medium);
  const bool known_out = out_medium == Medium::Database || sequential(out_medium);
  // The same file on both sides is refused before anything is written.
  const bool same = known_in && known_out && RFPTAB.FILNO[at(in)] == RFPTAB.FILNO[at(out)] &&
                    ((in_medium == Medium::Database) == (out_medium == Medium::Database));
  if (!known_in || !known_out || same) {
    print(" *** Impossible file type for operation.");
    print("     Input  file:" + medium_word(in) + " Unit" + field(in > 0 ? RFPTAB.FILNO[at(in)] : 0, 4));
    print("     Output file:" + medium_word(out) + " Unit" + field(out > 0 ? RFPTAB.FILNO[at(out)] : 0, 4));
    return fail(same ? 7308 : -7308);
  }

  std::array<float, kBufferWords> buffer{};
  std::array<char, 8> CNAME{};
  blank_text(CNAME);
  std::int32_t NWREC = 0, LENREC = 0, st = 0;

  if (out_medium == Medium::Unformatted) {
    RFPTAB.RECSIZE[at(out)] = 1024;
    const std::array<float, 4> size{2.0F, 1024.0F, 0.0F, 0.0F};
    LENREC = 1028;
    write_record("IRECSIZE", 4, size, LENREC, st);
    if (st < 0) return fail(st);
  }
  if (out_medium == Medium::Database && IOPT < 10) {
    RSEL73(st);
    if (st < 0) return fail(st);
  }

  const bool database_in = in_medium == Medium::Database;
  const std::int32_t units = IOPT % 10;
  std::int32_t header = 0;   // last header taken from a database input
  std::int32_t last = 0;     // status of the last write or declaration
  bool loop_a = false;

  for (;;) {
    // The next data group of a database input.
    if (database_in) {
      const Group group = next_database_group(in, out, out_medium, units, header, CNAME, last, IERR);
      if (group == Group::failed) return;
      if (group == Group::none) break;
    }

    // The records of the group, each read and written.
    loop_a = RFPTAB.FWIDTH[at(out)] > 20 || memory.precision == 2;
    bool next_group = false, finished = false;
    while (!next_group && !finished) {
      LENREC = memory.type >= 2 && memory.type <= 5 ? 1025 : 1028;
      std::int32_t rst = 0;
      read_record(CNAME, NWREC, buffer, LENREC, rst);
      const std::string name(trim_text(text_view(CNAME)));
      switch (rst) {
        case 0:
        case 7304:
        case 7309:
        case 7331:
        case 7351:
        case 7352: {
          std::int32_t wst = 0;
          write_record(name, NWREC, buffer, LENREC, wst);
          last = wst;
          if (rst != 7304) {
            if (wst != 0 && wst != 7305 && wst != 7307) return fail(wst);
            break;
          }
          if (wst < 0) return fail(wst);
          // The further parts of a record longer than the buffer.
          if (!transfer_parts(name, NWREC, buffer, LENREC, wst, last, IERR)) return;
          loop_a = false;
          break;
        }
        case 7301:
        case 7302:
          IERR = rst;
          finished = true;
          break;
        case 7303:
          if (loop_a) {
            if (sequential(out_medium) && RFPTAB.FWIDTH[at(out)] > 16 && !write_format16(2, IERR)) return;
            RFPTAB.FWIDTH[at(out)] = 16;
          }
          next_group = true;
          break;
        case 7354:
          loop_a = !loop_a;
          break;
        default:
          return fail(rst);
      }
    }
    if (finished || !database_in) break;
  }

  // The end of the output's data.
  if (sequential(out_medium)) {
    const std::array<float, 4> end{1.0F, 0.0F, 0.0F, 0.0F};
    LENREC = 4;
    write_record("IEND", 4, end, LENREC, st);
    IERR = st;
    if (st < 0) return fail(st);
  } else if (database_in) {
    IERR = last;
  }
}

}  // namespace torvi
