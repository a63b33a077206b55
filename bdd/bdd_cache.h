// Computed tables of the decision-diagram engine: lossy, one slot per hash
// (a new result overwrites the slot's old one), sized in powers of two.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// Mixes three keys into one hash (unique table and computed tables).
inline size_t bdd_hash3(uint64_t a, uint64_t b, uint64_t c) {
  uint64_t h = a * 0x9E3779B97F4A7C15ull;
  h ^= b + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
  h ^= c * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
  return static_cast<size_t>(h ^ (h >> 29));
}

// Conjunctions, by operand pair (edges; the smaller first).
struct bdd_and_entry {
  uint32_t f = 0, g = 0, r = 0;
};

// The other operations: op names the operation and, for quantifications and
// renamings, what they act on beside the operands (see bddpp_manager).
// op 0 marks an empty slot.
struct bdd_op_entry {
  uint32_t op = 0, f = 0, g = 0, h = 0, r = 0;
};

template <class Entry>
class bdd_computed_table {
 public:
  explicit bdd_computed_table(size_t slots = 0) : slots_(slots) {}

  Entry &slot(size_t hash) { return slots_[hash & (slots_.size() - 1)]; }
  size_t size() const { return slots_.size(); }
  bool empty() const { return slots_.empty(); }
  // Forgets every result (their nodes may have been freed).
  void clear() { std::fill(slots_.begin(), slots_.end(), Entry()); }
  // A fresh table of `slots` slots when that is larger, else an empty one:
  // allocated apart, so that a failed allocation changes nothing.
  std::vector<Entry> larger(size_t slots) const {
    return std::vector<Entry>(slots > slots_.size() ? slots : 0);
  }
  // Takes a table from `larger`; an empty one leaves this one as it is.
  void adopt(std::vector<Entry> &bigger) {
    if (!bigger.empty()) slots_.swap(bigger);
  }

 private:
  std::vector<Entry> slots_;
};
