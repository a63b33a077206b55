// The decision-diagram engine against BuDDy on the same workloads (n queens,
// the determinism check's algorithm, random sums of products): CPU time and
// peak memory, each run in a fresh process, with the satisfying counts that
// must agree.
//
//   bdd_bench                 all workloads, paired runs, a Markdown table
//   bdd_bench run ENGINE W    one run (ENGINE zentix or buddy): "ms kB count"
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bdd_workloads.h"
#include "bdd/bddpp.h"

bool run_buddy(const std::string &workload, double &count);

namespace {

class zentix_engine {
 public:
  using F = bdd;
  void declare(int n) {
    for (int i = 0; i < n; ++i) m_.New_var_last("v" + std::to_string(i));
  }
  F one() { return m_.Bdd_one(); }
  F zero() { return m_.Bdd_zero(); }
  F var(int i) { return m_.Bdd_var_by_id(i); }
  F and_(const F &a, const F &b) { return m_.Bdd_and(a, b); }
  F or_(const F &a, const F &b) { return m_.Bdd_or(a, b); }
  F not_(const F &a) { return m_.Bdd_not(a); }
  bool is_zero(const F &a) { return m_.Bdd_is_zero_tautologic(a) != 0; }
  bool is_one(const F &a) { return m_.Bdd_is_one_tautologic(a) != 0; }
  // Satisfying assignments over all declared variables, counted exactly
  // (complemented edges subtract, which doubles would round away). Nodes
  // never move in the engine's pool, so a node's offset from the constant
  // node indexes the memo; a stamp per call spares clearing it.
  F var_set(const std::vector<int> &ids) { return m_.Bdd_var_set(ids); }
  F and_exists(const F &a, const F &b, const F &set) { return m_.Bdd_and_exists(a, b, set); }
  void pairs(const std::vector<int> &from, const std::vector<int> &to) {
    renaming_ = m_.New_renaming(from, to);
  }
  F rename(const F &a) { return m_.Bdd_rename(a, renaming_); }
  double satcount(const F &a) {
    // Beyond 100 variables the 128-bit count would overflow: the engine's
    // own exact count over every variable.
    if (m_.Var_count() > 100) {
      std::vector<int> all;
      for (int v = 0; v < m_.Var_count(); ++v) all.push_back(v);
      return m_.Bdd_count_over(a, m_.Bdd_var_set(all)).to_double();
    }
    ++stamp_;
    base_ = m_.Bdd_one().mon_node();
    const int n = m_.Var_count();
    count c = count_below(a.mon_node()) << level(a.mon_node());
    if (a.mon_link() == -1) c = (count{1} << n) - c;
    return static_cast<double>(c);
  }

 private:
  using count = unsigned __int128;
  struct memo_entry {
    uint64_t stamp = 0;
    count value = 0;
  };

  int level(const bdd_node *n) const { return n->is_constant() ? m_.Var_count() : n->var_index; }

  // Assignments of the variables from n's level down that satisfy n.
  count count_below(const bdd_node *n) {
    const int n_vars = m_.Var_count();
    if (n->is_constant()) return 1;
    const size_t slot = static_cast<size_t>(n - base_);
    if (slot >= memo_.size()) memo_.resize(2 * slot + 1);
    if (memo_[slot].stamp == stamp_) return memo_[slot].value;
    const int l = level(n);
    const count t = count_below(n->then_node) << (level(n->then_node) - l - 1);
    const int el = level(n->else_node);
    count e = count_below(n->else_node);
    if (n->else_link_type == -1) e = (count{1} << (n_vars - el)) - e;
    e <<= el - l - 1;
    const count c = t + e;
    memo_[slot] = {stamp_, c};
    return c;
  }

  std::vector<memo_entry> memo_;
  uint64_t stamp_ = 0;
  const bdd_node *base_ = nullptr;
  int renaming_ = -1;
  bddpp_manager m_;
};

double cpu_ms() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
         (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

long peak_kb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

int run_one(const std::string &engine, const std::string &workload) {
  const long base = peak_kb();
  const double start = cpu_ms();
  double count = 0;
  bool known;
  if (engine == "zentix") {
    zentix_engine e;
    known = bdd_bench::run_workload(e, workload, count);
  } else if (engine == "buddy") {
    known = run_buddy(workload, count);
  } else {
    known = false;
  }
  if (!known) {
    std::fprintf(stderr, "unknown engine or workload\n");
    return 1;
  }
  std::printf("%.1f %ld %.0f\n", cpu_ms() - start, peak_kb() - base, count);
  return 0;
}

struct measure {
  double ms = 0;
  long kb = 0;
  std::string count;
};

measure spawn(const std::string &self, const std::string &engine, const std::string &workload) {
  measure m;
  const std::string command = "'" + self + "' run " + engine + " " + workload;
  if (FILE *p = popen(command.c_str(), "r")) {
    char count[128] = "";
    if (std::fscanf(p, "%lf %ld %127s", &m.ms, &m.kb, count) == 3) m.count = count;
    pclose(p);
  }
  return m;
}

template <class T>
T median(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 4 && std::strcmp(argv[1], "run") == 0) {
    // libbdd's own static objects are of its C++ class bdd, whose member
    // names the engine's handle shares: leave without running destructors.
    const int status = run_one(argv[2], argv[3]);
    std::fflush(stdout);
    _exit(status);
  }
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return 1;
  self[length] = '\0';
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  std::printf("| Workload | zentix | BuDDy | Ratio (time / memory) | Counts |\n");
  std::printf("|---|---|---|---|---|\n");
  for (const char *w : {"queens8", "queens9", "determinism2000", "determinism20000", "sop2000",
                        "image40"}) {
    std::vector<double> zt, bt;
    std::vector<long> zm, bm;
    std::string zc, bc;
    for (int r = 0; r < rounds; ++r) {  // paired: one of each per round
      const measure z = spawn(self, "zentix", w), b = spawn(self, "buddy", w);
      zt.push_back(z.ms);
      zm.push_back(z.kb);
      bt.push_back(b.ms);
      bm.push_back(b.kb);
      zc = z.count;
      bc = b.count;
    }
    const double ztm = median(zt), btm = median(bt);
    const long zmm = median(zm), bmm = median(bm);
    std::printf("| %s | %.0f ms, %.1f MB | %.0f ms, %.1f MB | %.2f× / %.2f× | %s |\n", w, ztm,
                zmm / 1024.0, btm, bmm / 1024.0, btm > 0 ? ztm / btm : 0.0,
                bmm > 0 ? static_cast<double>(zmm) / bmm : 0.0,
                zc == bc ? ("equal: " + zc).c_str() : ("DIFFER: " + zc + " vs " + bc).c_str());
    std::fflush(stdout);
  }
  // As above: libbdd's static objects must not be destroyed.
  _exit(0);
}
