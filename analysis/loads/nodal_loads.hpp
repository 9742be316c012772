// The nodal load accumulator: the end loads of the members summed per node and
// load case on work file IFLOAD until the type's loads file is ended. The
// block of node INOD and load-case index ILC holds N = NDOF (1 + ICMPLX)
// reals from word N (ILC + (INOD - 1) NLC - 1) + 1: all load cases of node 1,
// then of node 2, and so on.
#pragma once

#include <cstdint>
#include <span>

namespace torvi {

// Adds the NDOF values of VALUES (forces x, y, z and, for NDOF 6, moments in
// superelement axes) to the block of node INOD and load-case index ILC. IERR
// unchanged on success; -1 with the error return when the work file fails or
// the node or load case lies outside the type.
void NODELO(std::int32_t ILC, std::int32_t INOD, std::int32_t NLC, std::int32_t NNOD, std::int32_t ICMPLX,
            std::int32_t NDOF, std::span<const float> VALUES, std::int32_t IFLOAD, std::int32_t& IERR);

}  // namespace torvi
