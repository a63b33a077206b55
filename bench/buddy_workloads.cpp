// The bench workloads on BuDDy, the peer library the engine is compared
// with. Linked into bdd_bench only; the program never uses BuDDy.
//
// BuDDy's C++ interface is a class named bdd, like the engine's handle, and
// libbdd exports its members: the two cannot meet in one program. This file
// therefore uses BuDDy's C interface, declared here as libbdd-dev's bdd.h
// declares it for C, with handles of its own that keep BuDDy's reference
// counts.
#include <string>
#include <vector>

#include "bdd_workloads.h"

extern "C" {
typedef int BDD;
typedef void (*bddgbchandler)(int, void *);
int bdd_init(int, int);
void bdd_done(void);
int bdd_setvarnum(int);
bddgbchandler bdd_gbc_hook(bddgbchandler);
BDD bdd_ithvar(int);
BDD bdd_not(BDD);
BDD bdd_apply(BDD, BDD, int);
BDD bdd_addref(BDD);
BDD bdd_delref(BDD);
double bdd_satcount(BDD);
BDD bdd_makeset(int *, int);
BDD bdd_appex(BDD, BDD, int, BDD);
typedef struct s_bddPair bddPair;
bddPair *bdd_newpair(void);
int bdd_setpair(bddPair *, int, int);
BDD bdd_replace(BDD, bddPair *);
}

namespace {

constexpr int kFalse = 0, kTrue = 1;   // BuDDy's constant nodes
constexpr int kAnd = 0, kOr = 2;       // bddop_and, bddop_or

class ref {
 public:
  explicit ref(BDD r = kFalse) : root_(r) { bdd_addref(root_); }
  ref(const ref &o) : root_(o.root_) { bdd_addref(root_); }
  ref &operator=(const ref &o) {
    bdd_addref(o.root_);
    bdd_delref(root_);
    root_ = o.root_;
    return *this;
  }
  ~ref() { bdd_delref(root_); }
  BDD root() const { return root_; }

 private:
  BDD root_;
};

class buddy_engine {
 public:
  using F = ref;
  ~buddy_engine() {
    if (started_) bdd_done();
  }
  void declare(int n) {
    // Node table and cache as BuDDy's own examples size them; it grows both.
    bdd_init(100000, 10000);
    bdd_gbc_hook(nullptr);
    bdd_setvarnum(n);
    started_ = true;
  }
  F one() { return F(kTrue); }
  F zero() { return F(kFalse); }
  F var(int i) { return F(bdd_ithvar(i)); }
  F and_(const F &a, const F &b) { return F(bdd_apply(a.root(), b.root(), kAnd)); }
  F or_(const F &a, const F &b) { return F(bdd_apply(a.root(), b.root(), kOr)); }
  F not_(const F &a) { return F(bdd_not(a.root())); }
  bool is_zero(const F &a) { return a.root() == kFalse; }
  bool is_one(const F &a) { return a.root() == kTrue; }
  double satcount(const F &a) { return bdd_satcount(a.root()); }
  F var_set(std::vector<int> ids) { return F(bdd_makeset(ids.data(), static_cast<int>(ids.size()))); }
  F and_exists(const F &a, const F &b, const F &set) {
    return F(bdd_appex(a.root(), b.root(), kAnd, set.root()));
  }
  void pairs(const std::vector<int> &from, const std::vector<int> &to) {
    pair_ = bdd_newpair();
    for (size_t i = 0; i < from.size(); ++i) bdd_setpair(pair_, from[i], to[i]);
  }
  F rename(const F &a) { return F(bdd_replace(a.root(), pair_)); }

 private:
  bool started_ = false;
  bddPair *pair_ = nullptr;
};

}  // namespace

bool run_buddy(const std::string &workload, double &count) {
  buddy_engine e;
  return bdd_bench::run_workload(e, workload, count);
}
