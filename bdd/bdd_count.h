// Exact counts of satisfying assignments: unsigned integers of any size
// (a set of 200 variables has up to 2^200 assignments).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class bdd_count {
 public:
  bdd_count() = default;
  explicit bdd_count(uint32_t value) {
    if (value) limbs_.push_back(value);
  }
  // 2 to the power `bits`.
  static bdd_count power_of_two(int bits);

  bool is_zero() const { return limbs_.empty(); }
  bdd_count &operator+=(const bdd_count &o);
  // Requires *this >= o.
  bdd_count &operator-=(const bdd_count &o);
  bdd_count &operator<<=(int bits);
  bool operator==(const bdd_count &o) const { return limbs_ == o.limbs_; }
  bool operator!=(const bdd_count &o) const { return !(*this == o); }
  bool operator<(const bdd_count &o) const;

  // Decimal digits, "0" for zero.
  std::string to_string() const;
  double to_double() const;

 private:
  void trim();
  std::vector<uint32_t> limbs_;  // least significant first, no leading zeros
};
