// The nodal load accumulator: the end loads of the members summed per node and
// load case on work file IFLOAD until the type's loads file is ended. The
// block of node INOD and load-case index ILC holds N = NDOF (1 + ICMPLX)
// reals from word N (ILC + (INOD - 1) NLC - 1) + 1: all load cases of node 1,
// then of node 2, and so on.
//
// The accumulator keeps the records of the nodes it added to last (all load
// cases of a node) in memory and writes a record back to the work file when
// another takes its place. Whoever reads the work file or clears it first
// calls flush_nodal_loads or drop_nodal_loads. While the transfers of the
// work file print trace lines (IPSWMD from 1, or a channel trace) every call
// reads and writes its block on the file, so that the trace shows each
// transfer as before.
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

// Writes the node records kept in memory back to the work file and forgets
// them; false when the work file fails (KELE.IERR tells).
bool flush_nodal_loads();

// Forgets the node records kept in memory without writing them (the work
// file is about to be cleared, or a new run begins).
void drop_nodal_loads();

}  // namespace torvi
