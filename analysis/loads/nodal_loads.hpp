// The nodal load accumulator: the end loads of the members summed per node and
// load case on work file IFLOAD until the type's loads file is ended. The
// block of node INOD and load-case index ILC holds N = NDOF (1 + ICMPLX)
// reals from word N (ILC + (INOD - 1) NLC - 1) + 1: all load cases of node 1,
// then of node 2, and so on.
//
// The accumulator keeps the records of the nodes it added to last (all load
// cases of a node) in memory and writes a record back to the work file when
// another takes its place. The kept records belong to the load phase
// (LoadPhase::kept_node_records); whoever reads the work file or clears it
// first calls their flush or drop. While the transfers of the work file print
// trace lines (IPSWMD from 1, or a channel trace) every call reads and writes
// its block on the file, so that the trace shows each transfer as before.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace torvi {

// The node records kept in memory: a member's two end nodes are addressed in
// turn for every step, and neighbouring members share nodes.
class KeptNodeRecords {
 public:
  // Adds the values to the block at OFFSET (from 0) of the node record that
  // starts at word FIRST and holds WORDS reals; false when the file fails.
  bool add(std::int32_t ifload, std::int32_t first, std::int32_t words, std::int32_t offset, std::int32_t ndof,
           std::span<const float> values);

  // Writes the kept records back to the work file and forgets them; false
  // when the work file fails (KELE.IERR tells).
  bool flush();

  // Forgets the kept records without writing them (the work file is about to
  // be cleared, or a new run begins).
  void drop();

 private:
  struct Record {
    std::int32_t ifload = 0;
    std::int32_t first = 0;
    std::int32_t words = 0;  // 0: unused
    std::uint64_t last_use = 0;
    std::vector<float> values;
  };
  static constexpr std::size_t kKept = 8;

  Record* find(std::int32_t ifload, std::int32_t first, std::int32_t words);
  Record* load(std::int32_t ifload, std::int32_t first, std::int32_t words);
  static bool write_back(Record& r);

  std::array<Record, kKept> records_{};
  std::uint64_t clock_ = 0;
};

// Adds the NDOF values of VALUES (forces x, y, z and, for NDOF 6, moments in
// superelement axes) to the block of node INOD and load-case index ILC,
// through the kept records. IERR unchanged on success; -1 with the error
// return when the work file fails or the node or load case lies outside the
// type.
void NODELO(std::int32_t ILC, std::int32_t INOD, std::int32_t NLC, std::int32_t NNOD, std::int32_t ICMPLX,
            std::int32_t NDOF, std::span<const float> VALUES, std::int32_t IFLOAD, KeptNodeRecords& kept,
            std::int32_t& IERR);

}  // namespace torvi
