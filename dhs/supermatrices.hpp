// Supermatrices: matrices partitioned into submatrices whose contents lie in
// an MD-file, one area each, described by a matrix directory in a core-data
// array (words from 0: two identification words, type IT, MA, IPMA, NRP, NCP,
// the NRP + 1 row pointers and, for type 5, the NCP + 1 column pointers) and
// an address table in core-data array MA from IPMA (file, unused word, one
// address per submatrix in table order).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace torvi {

// Allocates the areas of all submatrices with a nonzero marker in MD-file
// |IFILE| (negative lets a later file of the same kind take them all); IFILE
// returns the file used. Flags: -2 arguments, -3 invalid directory, -4 no
// room in one file, -1 a called routine failed.
void ALSM03(std::int32_t MDI, std::int32_t IPMDI, std::int32_t& IFILE);

// Releases every stored submatrix, the address table and the directory.
// Flags: -2 arguments, -3 invalid directory, -1 a called routine failed;
// notes 1 and 2 from the release of a submatrix stop the release.
void RESM03(std::int32_t MDI, std::int32_t IPMDI);

// The number of submatrix (I, K) of a type-ITYP supermatrix of M block rows
// and N block columns; type 5 counts column by column unless IORDER is above
// 1. IFLAG 0, or -1 (result 0) when the block does not exist.
std::int32_t INDX29(std::int32_t I, std::int32_t K, std::int32_t M, std::int32_t N, std::int32_t ITYP,
                    std::int32_t IORDER, std::int32_t& IFLAG);

// Copies the directory at IPMDI of CD-array IARR into IWORK from word IPT (at
// the end of IWORK when IPT equals NIWORK, IPT then returned as the start);
// IEND is the word after it. A directory that would not fit is refused with
// IERR -2906.
void MDIR29(std::int32_t IARR, std::int32_t IPMDI, std::int32_t& IPT, std::int32_t& IEND);

// Prints the directory words (from word 0).
void PMDH29(std::span<const std::int32_t> directory);

// Dumps the directory at IPMDI of CD-array MDI; IOP 2 adds the address table.
void DMCD05(std::int32_t MDI, std::int32_t IPMDI, std::int32_t IOP);

// Prints the supermatrix whose directory is at IPA of CD-array IARA at level
// IOP (2 the directory, 3 each submatrix, 4 the share of zeros, 5 the
// values) and returns the words stored and allocated. Flags: -1 arguments,
// -2 a type above 5 other than 105, -3 a submatrix number or a read failed.
void PSMS05(std::int32_t IARA, std::int32_t IPA, std::int32_t IOP, std::int32_t& NSTORED,
            std::int32_t& NALLOC);

namespace supermatrix {

// Words of a directory of type IT with NRP row and NCP column partitions.
std::int32_t directory_length(std::int32_t IT, std::int32_t NRP, std::int32_t NCP);
// Submatrix entries of the address table (its two head words not counted).
std::int32_t table_entries(std::int32_t IT, std::int32_t NRP, std::int32_t NCP);
// The words of each submatrix in table order for a whole directory.
std::vector<std::int32_t> submatrix_words(std::span<const std::int32_t> directory);
// Reads the directory at IP of CD-array IA (empty with IERR set on failure).
std::vector<std::int32_t> read_directory(std::int32_t IA, std::int32_t IP);

}  // namespace supermatrix

}  // namespace torvi
