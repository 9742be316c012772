// Model geometry access: the superelement table of the working model database
// (GEOMOD, filled by GEOSET/GEOSRF), the walk over superelement types and
// occurrences (GEONUM, GEOSEL, GEOCUR) and the rotation, elements, nodes and
// transformed points of the current occurrence (ZERIDA, GEOELE, GEONOD,
// GEOTRP); the print of the model files' DATE records (GEODAT); two list
// searches (INDXST, INDXIN) and the element-type node table (ELNNOD, ELTYPX).
// Failures other than those of GEOSET stop the run through MSGSYS.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace torvi {

inline constexpr std::int32_t kMaxFirstLevelSuperelements = 1000;
// An occurrence code is type index * 1000 + occurrence number.
inline constexpr std::int32_t kMaxOccurrences = 999;

// The model access area.
struct GEOMOD {
  // Local-to-global transformation of the current occurrence, 4x4 column by
  // column: element (i, j) at index 4 (j - 1) + (i - 1).
  std::array<float, 16> TRANSF{};
  std::int32_t NSUPEL = 0;  // first-level superelements (occurrences)
  std::int32_t NSTYPE = 0;  // superelement types
  std::array<std::int32_t, kMaxFirstLevelSuperelements> IHIERA{};  // hierarchy references
  std::array<std::int32_t, kMaxFirstLevelSuperelements> IDATA1{};  // reference of the data used
  std::array<std::int32_t, kMaxFirstLevelSuperelements> INDOCC{};  // type * 1000 + occurrence
  std::array<std::int32_t, kMaxFirstLevelSuperelements> LCMAX{};   // highest load case
  std::int32_t ICURSE = 0;  // position of the current occurrence, 0 none
};
extern struct GEOMOD GEOMOD;

// Selects database file IFIN as input and IFOUT as output and fills GEOMOD
// (GEOSRF below reference 1), then prints the DATE records (GEODAT on unit 6).
// IERR 0 or -1 (reported).
void GEOSET(std::string_view PREFIX, std::int32_t IFIN, std::int32_t IFOUT, std::int32_t& IERR);

// Reads the first-level superelements below hierarchy reference IHA into
// GEOMOD. A model larger than the tables is refused (fatal stop).
void GEOSRF(std::int32_t IHA, std::int32_t& IERR);

// Number of superelement types.
void GEONUM(std::int32_t& NSTYPE);

// Facts of type ITYPE: superelement number, occurrences, elements, nodes and
// the highest load case (LCHIGH untouched when the type has no occurrence).
void GEOSEL(std::int32_t ITYPE, std::int32_t& ISENUM, std::int32_t& NOCC, std::int32_t& NELEM,
            std::int32_t& NNODE, std::int32_t& LCHIGH);

// Makes occurrence IOCC of type ITYPE current: its transformation and the
// selection of its type's data.
void GEOCUR(std::int32_t ITYPE, std::int32_t IOCC);

// ROT (3x3, column by column) = the transpose of the rotation part of TRANSF.
void ZERIDA(std::span<float> ROT);

// External number, type, node count and internal node numbers of the element
// with internal number IELNO (INOD receives at most its size).
void GEOELE(std::int32_t IELNO, std::int32_t& IELEXT, std::int32_t& IELTYP, std::int32_t& NNOD,
            std::span<std::int32_t> INOD);

// External number and global coordinates of the node with internal number
// INODE.
void GEONOD(std::int32_t INODE, std::int32_t& INOEXT, std::span<float> XYZ);

// Transforms the point XYZ in place from the current occurrence's local
// coordinates to global coordinates.
void GEOTRP(std::span<float> XYZ);

// Prints the DATE records of the model files of the hierarchy below IHA on
// unit IUNIT, each superelement number once.
void GEODAT(std::string_view PREFIX, std::int32_t IUNIT, std::int32_t IHA);

// Position (from 1) of the first of the NLIST texts equal to CTEXT (trailing
// blanks ignored), -1 when absent.
std::int32_t INDXST(std::string_view CTEXT, std::span<const std::string_view> CLIST,
                    std::int32_t NLIST);

// Position (from 1) of the first of the NLIST values equal to IVAL, -1 when
// absent or NLIST <= 0.
std::int32_t INDXIN(std::int32_t IVAL, std::span<const std::int32_t> ILIST, std::int32_t NLIST);

// Node count of element type ITYP; IERR -1 and NNOD 0 for an undefined type.
void ELNNOD(std::int32_t ITYP, std::int32_t& NNOD, std::int32_t& IERR);

// Table index of element type ITYP (the type for 1-70, 71 for 100-163);
// IERR -1 for a type outside those ranges or undefined.
void ELTYPX(std::int32_t ITYP, std::int32_t& IDX, std::int32_t& IERR);

// Inverse of the 4x4 transformation A (by columns) by the matrix inversion of
// the numerics, as GEOCUR takes an occurrence's placement. False for a
// singular matrix, or when the inverse is not finite.
bool invert4(const std::array<float, 16>& A, std::array<float, 16>& inverse);

namespace detail {
// Called by reset_toolkit_state: an empty model table, no current occurrence,
// and the dictionary walk and the element-reference cache cleared.
void reset_model_geometry();
}  // namespace detail

}  // namespace torvi
