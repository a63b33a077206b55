// Workloads run on both decision-diagram engines by bdd_bench. Each is a
// template over an engine adapter E providing: a function type F; F one(),
// zero(), var(i); F and_(F, F), or_(F, F), not_(F); bool is_zero(F),
// is_one(F); double satcount(F) over the declared variables; and
// declare(n), which sets up n variables. The image workload also needs
// F var_set(ids), F and_exists(F, F, F set), void pairs(from, to) (declared
// once) and F rename(F) by those pairs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bdd_bench {

// Small deterministic generator, so both engines see the same functions.
class lcg {
 public:
  explicit lcg(uint64_t seed) : state_(seed * 2862933555777941757ull + 3037000493ull) {}
  uint32_t next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state_ >> 33);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }

 private:
  uint64_t state_;
};

// N queens, one variable per square: the count is the number of solutions.
template <class E>
double nqueens(E &e, int n) {
  using F = typename E::F;
  e.declare(n * n);
  auto x = [&](int i, int j) { return e.var(i * n + j); };
  F queen = e.one();
  for (int i = 0; i < n; ++i) {
    F row = e.zero();
    for (int j = 0; j < n; ++j) row = e.or_(row, x(i, j));
    queen = e.and_(queen, row);
  }
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      F a = e.one();
      for (int k = 0; k < n; ++k) {
        const bool same_row = k != j, same_col = k != i;
        if (same_row) a = e.and_(a, e.or_(e.not_(x(i, j)), e.not_(x(i, k))));
        if (same_col) a = e.and_(a, e.or_(e.not_(x(i, j)), e.not_(x(k, j))));
        const int d1 = k - i + j, d2 = i + j - k;
        if (k != i && d1 >= 0 && d1 < n) a = e.and_(a, e.or_(e.not_(x(i, j)), e.not_(x(k, d1))));
        if (k != i && d2 >= 0 && d2 < n) a = e.and_(a, e.or_(e.not_(x(i, j)), e.not_(x(k, d2))));
      }
      queen = e.and_(queen, a);
    }
  }
  return e.satcount(queen);
}

// A random condition of the given depth over the first `signals` variables.
template <class E>
typename E::F random_condition(E &e, lcg &rng, int signals, int depth) {
  if (depth == 0 || rng.below(5) == 0) {
    auto v = e.var(rng.below(signals));
    return rng.below(5) < 2 ? e.not_(v) : v;
  }
  auto l = random_condition(e, rng, signals, depth - 1);
  auto r = random_condition(e, rng, signals, depth - 1);
  switch (rng.below(5)) {
    case 0:
    case 1:
      return e.and_(l, r);
    case 2:
    case 3:
      return e.or_(l, r);
    default:
      return e.or_(e.and_(l, e.not_(r)), e.and_(e.not_(l), r));
  }
}

// The determinism check's algorithm: per star, six conditions over 20
// signals with mixed priorities, effective conditions, the completeness gap
// and every pairwise overlap. The count sums the satisfying counts of all
// gaps and overlaps found.
template <class E>
double determinism(E &e, int stars) {
  using F = typename E::F;
  const int signals = 20, per_star = 6;
  e.declare(signals);
  lcg rng(2026);
  double total = 0;
  for (int s = 0; s < stars; ++s) {
    std::vector<F> conditions;
    std::vector<long long> priorities;
    for (int t = 0; t < per_star; ++t) {
      conditions.push_back(random_condition(e, rng, signals, 3));
      const int p = rng.below(5) - 1;  // -1 Default, 0 none, 1..3
      priorities.push_back(p);
    }
    long long max = 0;
    for (long long p : priorities) max = p > max ? p : max;
    for (long long &p : priorities)
      if (p == -1) p = max + 1;
    std::vector<F> effective;
    for (int i = 0; i < per_star; ++i) {
      F f = conditions[i];
      for (int j = 0; j < per_star; ++j)
        if (j != i && priorities[j] >= 0 && priorities[j] < priorities[i])
          f = e.and_(f, e.not_(conditions[j]));
      effective.push_back(f);
    }
    F covered = e.zero();
    for (const F &f : effective) covered = e.or_(covered, f);
    if (!e.is_one(covered)) total += e.satcount(e.not_(covered));
    for (int i = 0; i < per_star; ++i)
      for (int j = i + 1; j < per_star; ++j) {
        F overlap = e.and_(effective[i], effective[j]);
        if (!e.is_zero(overlap)) total += e.satcount(overlap);
      }
  }
  return total;
}

// Random sums of products: functions of 24 cubes of 6 literals over 30
// variables. The count sums their satisfying counts.
template <class E>
double random_sop(E &e, int functions) {
  using F = typename E::F;
  const int vars = 30;
  e.declare(vars);
  lcg rng(14);
  double total = 0;
  for (int k = 0; k < functions; ++k) {
    F sum = e.zero();
    for (int c = 0; c < 24; ++c) {
      F cube = e.one();
      for (int l = 0; l < 6; ++l) {
        auto v = e.var(rng.below(vars));
        cube = e.and_(cube, rng.below(2) ? v : e.not_(v));
      }
      sum = e.or_(sum, cube);
    }
    total += e.satcount(sum);
  }
  return total;
}

// Symbolic reachability of 40 counters of 32 values (200 state bits), as the
// verifier explores a chart of 40 components of 32 stars: counter k steps
// on input a_k or on the local of counter k-1 (present at value 20, or at 19
// when a_{k-1}: entering 20 needs the input), from 19 on a_k alone. Variables: the
// 40 inputs, then per counter 5 bits, each current bit followed by its
// next-state twin. The image is the verifier's: one relational product per
// counter, each variable quantified after the last part that reads it, then
// next renamed to current. The count is the satisfying count of the
// reachable set over all declared variables.
template <class E>
double image_reachability(E &e, int counters = 40) {
  using F = typename E::F;
  const int bits = 5, values = 32, inputs = counters;
  e.declare(inputs + 2 * bits * counters);
  auto cur = [&](int k, int b) { return inputs + 2 * (bits * k + b); };
  auto value = [&](int k, int v, bool next) {
    F c = e.one();
    for (int b = 0; b < bits; ++b) {
      const F x = e.var(cur(k, b) + (next ? 1 : 0));
      c = e.and_(c, ((v >> b) & 1) ? x : e.not_(x));
    }
    return c;
  };
  std::vector<int> from, to;
  for (int k = 0; k < counters; ++k)
    for (int b = 0; b < bits; ++b) {
      from.push_back(cur(k, b) + 1);
      to.push_back(cur(k, b));
    }
  e.pairs(from, to);
  std::vector<F> parts, quantify;
  for (int k = 0; k < counters; ++k) {
    const F local = k == 0 ? e.one()
                           : e.or_(value(k - 1, 20, false), e.and_(value(k - 1, 19, false), e.var(k - 1)));
    F rel = e.zero();
    for (int v = 0; v < values; ++v) {
      const F step = v == 19 ? e.var(k) : e.or_(e.var(k), local);
      const F moves = e.or_(e.and_(step, value(k, (v + 1) % values, true)),
                            e.and_(e.not_(step), value(k, v, true)));
      rel = e.or_(rel, e.and_(value(k, v, false), moves));
    }
    parts.push_back(rel);
    // After part k nothing reads counter k-1 or input k-1 any more; the last
    // part is also the last to read its own.
    std::vector<int> done;
    for (int j : k + 1 == counters ? std::vector<int>{k - 1, k} : std::vector<int>{k - 1}) {
      if (j < 0) continue;
      done.push_back(j);
      for (int b = 0; b < bits; ++b) done.push_back(cur(j, b));
    }
    quantify.push_back(e.var_set(done));
  }
  F reach = value(0, 0, false);
  for (int k = 1; k < counters; ++k) reach = e.and_(reach, value(k, 0, false));
  F frontier = reach;
  while (!e.is_zero(frontier)) {
    F acc = frontier;
    for (int k = 0; k < counters; ++k) acc = e.and_exists(acc, parts[k], quantify[k]);
    const F image = e.rename(acc);
    frontier = e.and_(image, e.not_(reach));
    reach = e.or_(reach, frontier);
  }
  return e.satcount(reach);
}

// Runs a named workload ("queens8", "queens9", "determinism2000",
// "determinism20000", "sop2000", "image40") on the engine; false for an unknown name.
template <class E>
bool run_workload(E &e, const std::string &name, double &count) {
  if (name == "queens8") count = nqueens(e, 8);
  else if (name == "queens9") count = nqueens(e, 9);
  else if (name == "determinism2000") count = determinism(e, 2000);
  else if (name == "determinism20000") count = determinism(e, 20000);
  else if (name == "sop2000") count = random_sop(e, 2000);
  else if (name == "image40") count = image_reachability(e, 40);
  else if (name == "image8") count = image_reachability(e, 8);
  else if (name == "image16") count = image_reachability(e, 16);
  else return false;
  return true;
}

}  // namespace bdd_bench
