/*
 * Arithmetic on counts of any size, held as 32-bit limbs with the least significant first and no
 * zero limb at the top, so zero is the empty vector. Each operation restores that invariant, and
 * equality and ordering rely on it: with no top zeros, more limbs always means a larger value.
 * Decimal and double forms read the limbs without changing them.
 */
#include "bdd/bdd_count.h"

#include <algorithm>

bdd_count bdd_count::power_of_two(int bits) {
  // Example: power_of_two(33) shifts {1} by one bit to {2}, then puts one zero limb below it,
  // giving {0, 2}, which is 2 times 2^32.
  bdd_count c(1);
  c <<= bits;
  return c;
}

void bdd_count::trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

bdd_count &bdd_count::operator+=(const bdd_count &o) {
  if (o.limbs_.size() > limbs_.size()) limbs_.resize(o.limbs_.size(), 0);
  uint64_t carry = 0;
  for (size_t i = 0; i < limbs_.size(); ++i) {
    const uint64_t sum = uint64_t{limbs_[i]} + (i < o.limbs_.size() ? o.limbs_[i] : 0) + carry;
    limbs_[i] = static_cast<uint32_t>(sum);
    carry = sum >> 32;
    // Past o's limbs with no carry left, the remaining limbs are already final.
    if (!carry && i >= o.limbs_.size()) break;
  }
  // Example: {0xFFFFFFFF} + {1} leaves limb 0 with carry 1, so the sum grows to {0, 1}, which is
  // 2^32.
  if (carry) limbs_.push_back(static_cast<uint32_t>(carry));
  return *this;
}

bdd_count &bdd_count::operator-=(const bdd_count &o) {
  int64_t borrow = 0;
  for (size_t i = 0; i < limbs_.size(); ++i) {
    int64_t d = int64_t{limbs_[i]} - (i < o.limbs_.size() ? o.limbs_[i] : 0) - borrow;
    borrow = d < 0;
    if (d < 0) d += int64_t{1} << 32;
    limbs_[i] = static_cast<uint32_t>(d);
    if (!borrow && i >= o.limbs_.size()) break;
  }
  // A borrow can zero the top limb: {0, 1} minus {1} leaves {0xFFFFFFFF, 0}, and trim drops the
  // zero.
  trim();
  return *this;
}

bdd_count &bdd_count::operator<<=(int bits) {
  if (is_zero() || bits <= 0) return *this;
  const size_t words = static_cast<size_t>(bits) / 32;
  const int shift = bits % 32;
  // The in-limb pass is skipped when shift is zero, since shifting a 32-bit limb right by 32 is
  // undefined.
  if (shift) {
    uint32_t carry = 0;
    for (uint32_t &limb : limbs_) {
      const uint32_t next = limb >> (32 - shift);
      limb = limb << shift | carry;
      carry = next;
    }
    if (carry) limbs_.push_back(carry);
  }
  // Whole-limb shifts enter as zero limbs at the low end.
  limbs_.insert(limbs_.begin(), words, 0);
  return *this;
}

bool bdd_count::operator<(const bdd_count &o) const {
  if (limbs_.size() != o.limbs_.size()) return limbs_.size() < o.limbs_.size();
  return std::lexicographical_compare(limbs_.rbegin(), limbs_.rend(), o.limbs_.rbegin(),
                                      o.limbs_.rend());
}

std::string bdd_count::to_string() const {
  if (is_zero()) return "0";
  std::vector<uint32_t> n = limbs_;
  std::string digits;
  while (!n.empty()) {
    // Divide by 10^9, keep the remainder's nine digits.
    uint64_t rest = 0;
    for (size_t i = n.size(); i-- > 0;) {
      // rest stays below 10^9, so rest shifted by 32 plus a limb fits in 64 bits.
      const uint64_t cur = rest << 32 | n[i];
      n[i] = static_cast<uint32_t>(cur / 1000000000u);
      rest = cur % 1000000000u;
    }
    while (!n.empty() && n.back() == 0) n.pop_back();
    for (int k = 0; k < 9; ++k) {
      digits.push_back(static_cast<char>('0' + rest % 10));
      rest /= 10;
      // Only the last chunk stops at its highest nonzero digit; earlier chunks keep all nine
      // digits, zeros included. Example: 1234567890123 gives chunk 567890123 in full, then 1234
      // alone, and the reverse puts them in order.
      if (n.empty() && rest == 0) break;
    }
  }
  std::reverse(digits.begin(), digits.end());
  return digits;
}

double bdd_count::to_double() const {
  double d = 0;
  // Horner's rule from the top limb; beyond 53 significant bits the result is rounded.
  for (size_t i = limbs_.size(); i-- > 0;) d = d * 4294967296.0 + limbs_[i];
  return d;
}
