// The part of every generated chart.c that does not depend on the chart: the
// reaction engine of docs/semantics.md over the chart's static tables. '@'
// stands for the module prefix ("abro_"); the generator substitutes it.
#include "codegen/c_engine.h"

namespace zcgen {

// @val's status makes evaluation three-valued: st 0 means the value cannot be decided yet, so the
// engine waits instead of failing. The tables refer to each other only by index: an @span slices
// the shared @items array, text fields index @texts, and -1 means none. Each star's transition
// spans are sorted by rank with the best rank first. The engine depends on that when it stops at
// the first transition whose rank is not better. The phase enum orders a component's progress
// through @advance, and @DONE is also the after-phase of a suspension transition.
const char *const c_engine_types = R"C(
/* Marks helpers and tables a chart may not need (one without valued
   signals needs no arithmetic, one without runs no incarnations). */
#if defined(__GNUC__)
#define @maybe_unused __attribute__((unused))
#else
#define @maybe_unused
#endif

/* One value of a condition or expression in this instant: st 0 unknown yet,
   1 known, 2 an error (why is set when it is tracked). */
typedef struct {
  uint8_t st;
  int64_t v;
} @val;

/* A condition or a value, evaluated for component k (track: count variable
   uses and tell why on an error), and a condition as a run's start later in
   the instant reads it (0 false, 1 true, 2 unknown). */
typedef @val (*@expr_fn)(@state *s, int k, bool track);
typedef int (*@fresh_fn)(@state *s);

/* A statement: kind 0 emits a pure signal, 1 a valued one, 2 assigns a
   variable (target), 3 is a type error (why). */
typedef struct {
  uint8_t kind;
  int32_t target;
  @expr_fn value;
  const char *why;
  int32_t text;      /* in @texts */
} @stmt_info;

/* A slice of one of the item tables below. */
typedef struct {
  int32_t first;
  int32_t count;
} @span;

typedef struct {
  bool final;
  int32_t instance;
  int32_t label;     /* its name, in @texts */
  int32_t child;     /* the run's instance, -1 without run */
  int32_t actions;   /* statement list performed when the body reacts */
  @span strong, suspension, weak, normal, outgoing; /* transitions by rank */
  @span acts;        /* signals its actions can emit */
} @star_info;

typedef struct {
  int64_t rank;
  int32_t kind;      /* 0 weak, 1 strong, 2 suspension, 3 normal termination */
  int32_t id;        /* its ident in its chart */
  int32_t source;    /* star, -1 for an initial transition */
  int32_t source_child; /* the run of the source star, -1 */
  int32_t target;    /* star, -1 when it leaves the chart */
  int32_t actions;   /* statement list */
  bool root_bool;    /* the condition is a boolean */
  int32_t instance;
  int32_t text;      /* the condition as written, quoted, in @texts */
  @expr_fn cond;     /* none: always true */
  @fresh_fn fresh;   /* an initial transition of a run: as a start to come reads it */
  @span acts;        /* signals its actions can emit */
} @trans_info;

typedef struct {
  int32_t instance;
  @span initial;     /* initial transitions by rank */
} @comp_info;

typedef struct {
  int32_t where;     /* " in run M of star S", in @texts */
  int32_t end;       /* instances first..end-1 are this one and its runs */
  int32_t first_comp, comps;
  @span vars;
  @span locals;      /* its locals */
  @span own;         /* its locals and pres, fresh at each start */
  @span pres;        /* pairs: a pre, the signal it follows */
} @inst_info;

/* Phases of a component's reaction within one instant. */
enum {
  @DONE, @INIT, @STRONG, @SUSPEND, @TODO, @BODY_CHILD, @WEAK, @NORMAL,
  @AFTER_TRANS, @START_CHILD, @ENTER_CHILD
};
)C";

// Messages are appended to a fixed buffer and cut silently at its size; @fail starts the text
// over. Signal storage is doubled. @cur maps signal g to g + @signal_count times its owner's bank:
// with 5 signals, bank 1 and g 3, it gives slot 8. @start flips that bank when an instance
// restarts in the instant it was killed. Evaluation is three-valued: for and, a known false beside
// an unknown is already known false. @advance goes on until it must wait, fails or hands over to a
// run. @potential_comp marks what may still be emitted.
const char *const c_engine_functions = R"C(
/* ---- messages ---------------------------------------------------------- */

static void @put(@state *s, const char *text)
{
  size_t room = sizeof s->p.message - 1 - s->p.message_length;
  size_t n = strlen(text);
  if (n > room) n = room;
  memcpy(s->p.message + s->p.message_length, text, n);
  s->p.message_length += n;
  s->p.message[s->p.message_length] = '\0';
}

/* The names of stars and transitions in messages. */
static void @put_star(@state *s, int star)
{
  @put(s, "star ");
  @put(s, @texts[@stars[star].label]);
  @put(s, @texts[@insts[@stars[star].instance].where]);
}

static void @put_trans(@state *s, int t)
{
  char digits[12];
  int n = 0;
  int32_t id = @trans[t].id;
  @put(s, "transition ");
  if (id < 0) {
    @put(s, "-");
    id = -id;
  }
  do {
    digits[n++] = (char)('0' + id % 10);
    id /= 10;
  } while (id > 0);
  while (n > 0) {
    char one[2];
    one[0] = digits[--n];
    one[1] = '\0';
    @put(s, one);
  }
  @put(s, " (");
  @put(s, @trans[t].source >= 0 ? @texts[@stars[@trans[t].source].label] : "initial");
  @put(s, " -> ");
  @put(s, @trans[t].target >= 0 ? @texts[@stars[@trans[t].target].label] : "final");
  @put(s, ")");
  @put(s, @texts[@insts[@trans[t].instance].where]);
}

/* Starts the instant's error message (the first error wins). */
static void @fail(@state *s, int code)
{
  s->p.code = code;
  s->p.message_length = 0;
  s->p.message[0] = '\0';
}

/* ---- incarnations -------------------------------------------------------- */

/* A run's locals and pres have two incarnations: a run left and entered
   again in one instant reacts for the last time with one and starts with
   the other. The incarnation of signal g the running instances see: */
static int @cur(const @state *s, int g)
{
  return g + @signal_count * s->p.bank[@signal_owner[g]];
}

/* The incarnation of g a start of instance root still to come in this
   instant would emit. */
static int @future(const @state *s, int g, int root)
{
  int owner = @signal_owner[g];
  bool again;
  if (root < 0 || owner < root || owner >= @insts[root].end) return @cur(s, g);
  again = s->p.active[owner] || s->p.killed_at[owner] == s->p.instant;
  return g + @signal_count * (again ? 1 - s->p.bank[owner] : s->p.bank[owner]);
}

/* ---- values ------------------------------------------------------------ */

static @maybe_unused @val @known(int64_t v)
{
  @val r;
  r.st = 1;
  r.v = v;
  return r;
}

static @maybe_unused @val @unknown(void)
{
  @val r;
  r.st = 0;
  r.v = 0;
  return r;
}

static @maybe_unused @val @err(@state *s, int code, const char *why, bool track)
{
  @val r;
  r.st = 2;
  r.v = 0;
  if (track) {
    s->p.why_code = code;
    s->p.why = why;
  }
  return r;
}

static @maybe_unused @val @sig(const @state *s, int g)
{
  @val r;
  r.st = s->p.status[g] == 0 ? 0 : 1;
  r.v = s->p.status[g] == 1;
  return r;
}

static @maybe_unused @val @sigval(const @state *s, int g)
{
  @val r;
  r.st = s->p.status[g] == 2 || (s->p.status[g] == 1 && s->p.final[g]) ? 1 : 0;
  r.v = s->p.value[g];
  return r;
}

/* A variable read by component k; a variable written by one component and
   used by another in the same instant is an error. */
static @maybe_unused @val @var(@state *s, int x, int k, bool track)
{
  @val r;
  if (track) {
    if (s->p.use_instant[x] != s->p.instant) {
      s->p.use_instant[x] = s->p.instant;
      s->p.use_first[x] = k;
      s->p.use_shared[x] = false;
      s->p.use_written[x] = false;
    }
    if (s->p.use_first[x] != k) s->p.use_shared[x] = true;
    if (s->p.use_shared[x] && s->p.use_written[x])
      return @err(s, @variable_conflict, @var_conflict[x], track);
  }
  r.st = s->p.var_state[x];
  r.v = s->p.var[x];
  return r;
}

static @maybe_unused @val @not(@state *s, @val a, bool a_bool, bool track)
{
  if (a.st == 1 && !a_bool) return @err(s, @type_error, "type error: not of an integer", track);
  a.v = !a.v;
  return a;
}

/* and (dominant false) and or (dominant true): known as soon as one side
   decides alone. */
static @maybe_unused @val @andor(@state *s, @val a, bool a_bool, @val b, bool b_bool, bool dominant, bool track)
{
  if ((a.st == 1 && !a_bool) || (b.st == 1 && !b_bool))
    return @err(s, @type_error, "type error: and/or of an integer", track);
  if ((a.st == 1 && (a.v != 0) == dominant) || (b.st == 1 && (b.v != 0) == dominant))
    return @known(dominant);
  if (a.st == 0 || b.st == 0) return @unknown();
  return @known(!dominant);
}

enum {
  @XOR, @XNOR, @EQ, @NE, @NEG, @ADD, @SUB, @MUL, @DIV, @MOD, @LT, @LE, @GT, @GE
};

/* Operators that need every operand (b is unused by @NEG). */
static @maybe_unused @val @apply(@state *s, int op, @val a, bool a_bool, @val b, bool b_bool, bool track)
{
  int64_t x = a.v, y = b.v;
  if (a.st == 0 || (op != @NEG && b.st == 0)) return @unknown();
  switch (op) {
  case @XOR:
  case @XNOR:
    if (!a_bool || !b_bool) return @err(s, @type_error, "type error: xor of an integer", track);
    return @known((op == @XOR) == (x != y));
  case @EQ:
  case @NE:
    if (a_bool != b_bool)
      return @err(s, @type_error, "type error: comparison of a boolean and an integer", track);
    return @known((op == @EQ) == (x == y));
  default:
    break;
  }
  if (a_bool || (op != @NEG && b_bool))
    return @err(s, @type_error, "type error: arithmetic on a boolean", track);
  switch (op) {
  case @NEG:
    if (x == INT64_MIN) return @err(s, @overflow, "integer overflow", track);
    return @known(-x);
  case @ADD:
    if ((y > 0 && x > INT64_MAX - y) || (y < 0 && x < INT64_MIN - y))
      return @err(s, @overflow, "integer overflow", track);
    return @known(x + y);
  case @SUB:
    if ((y < 0 && x > INT64_MAX + y) || (y > 0 && x < INT64_MIN + y))
      return @err(s, @overflow, "integer overflow", track);
    return @known(x - y);
  case @MUL:
    if (x > 0 ? (y > 0 ? x > INT64_MAX / y : y < INT64_MIN / x)
              : (y > 0 ? x < INT64_MIN / y : (x != 0 && y < INT64_MAX / x)))
      return @err(s, @overflow, "integer overflow", track);
    return @known(x * y);
  case @DIV:
  case @MOD:
    if (y == 0) return @err(s, @division_by_zero, "division by zero", track);
    if (x == INT64_MIN && y == -1) return @err(s, @overflow, "integer overflow", track);
    return @known(op == @DIV ? x / y : x % y);
  case @LT: return @known(x < y);
  case @LE: return @known(x <= y);
  case @GT: return @known(x > y);
  case @GE: return @known(x >= y);
  default: return @err(s, @type_error, "unsupported operator", track);
  }
}

/* ---- statements -------------------------------------------------------- */

/* Emission of signal g (with value v when it is valued): 1 done, 2 error. */
static @maybe_unused int @emit(@state *s, int g, int64_t v, bool valued)
{
  if (s->p.status[g] == 2) {
    s->p.why_code = @causality;
    s->p.why = @after_absent[g % @signal_count];
    return 2;
  }
  if (valued && s->p.emitted[g] && s->p.value[g] != v) {
    s->p.why_code = @double_emission;
    s->p.why = @twice[g % @signal_count];
    return 2;
  }
  s->p.status[g] = 1;
  s->p.emitted[g] = true;
  if (valued) s->p.value[g] = v;
  return 1;
}

/* Assignment of variable x by component k: 1 done, 2 error. */
static @maybe_unused int @assign(@state *s, int x, int64_t v, int k)
{
  if (s->p.use_instant[x] != s->p.instant) {
    s->p.use_instant[x] = s->p.instant;
    s->p.use_first[x] = k;
    s->p.use_shared[x] = false;
  }
  if (s->p.use_first[x] != k) s->p.use_shared[x] = true;
  s->p.use_written[x] = true;
  if (s->p.use_shared[x]) {
    s->p.why_code = @variable_conflict;
    s->p.why = @var_conflict[x];
    return 2;
  }
  s->p.var_state[x] = 1;
  s->p.var[x] = v;
  return 1;
}

/* ---- instances --------------------------------------------------------- */

/* Instance i and every run running below it stop. */
static void @kill(@state *s, int i)
{
  int j;
  for (j = i; j < @insts[i].end; ++j)
    if (j == i || s->p.active[j]) {
      s->p.active[j] = false;
      s->p.killed_at[j] = s->p.instant;
    }
}

/* Instance i starts: variables at their initial values, every component
   before its initial transitions, the runs below it stopped. */
static void @start(@state *s, int i)
{
  const @inst_info *in = &@insts[i];
  int j;
  if (i != 0 && s->p.killed_at[i] == s->p.instant) s->p.bank[i] = (uint8_t)(1 - s->p.bank[i]);
  s->p.active[i] = true;
  if (i != 0) {
    for (j = 0; j < in->pres.count; j += 2)
      s->p.pre_of[@cur(s, @items[in->pres.first + j])] = @cur(s, @items[in->pres.first + j + 1]);
    for (j = 0; j < in->own.count; ++j) {
      int g = @items[in->own.first + j], x = @cur(s, g);
      bool pre = @signal_pre[g];
      s->p.status[x] = pre ? 2 : 0;
      s->p.final[x] = pre;
      s->p.emitted[x] = false;
      s->p.value[x] = pre ? @signal_initial[g] : 0;
      s->p.prev_present[x] = false;
      s->p.prev_value[x] = 0;
    }
  }
  for (j = 0; j < in->vars.count; ++j) {
    int x = @items[in->vars.first + j];
    s->p.var_state[x] = 1;
    s->p.var[x] = 0;
    s->p.use_instant[x] = -1;
    s->p.use_first[x] = -1;
    s->p.use_shared[x] = false;
    s->p.use_written[x] = false;
  }
  for (j = in->first_comp; j < in->first_comp + in->comps; ++j) {
    @comp *c = &s->p.comp[j];
    c->star = -1;
    c->phase = @INIT;
    c->after = @DONE;
    c->list = -1;
    c->pc = 0;
    c->taken = -1;
  }
  for (j = i + 1; j < in->end; ++j)
    if (s->p.active[j]) {
      s->p.active[j] = false;
      s->p.killed_at[j] = s->p.instant;
    }
}

/* A terminated component (final star, or left the chart) does nothing. */
static bool @comp_terminated(const @state *s, int k)
{
  return s->p.comp[k].star < 0 || @stars[s->p.comp[k].star].final;
}

/* Component k tests its current star's transitions from the start of the
   instant; true when the run of its star must do so too. */
static @maybe_unused bool @prepare_comp(@state *s, int k)
{
  @comp *c = &s->p.comp[k];
  c->taken = -1;
  c->list = -1;
  c->pc = 0;
  if (@comp_terminated(s, k)) {
    c->phase = @DONE;
    return false;
  }
  c->phase = @STRONG;
  return @stars[c->star].child >= 0 && s->p.active[@stars[c->star].child];
}

static bool @done(const @state *s, int i)
{
  int k;
  for (k = @insts[i].first_comp; k < @insts[i].first_comp + @insts[i].comps; ++k)
    if (s->p.comp[k].phase != @DONE) return false;
  return true;
}

static bool @terminated(const @state *s, int i)
{
  int k;
  for (k = @insts[i].first_comp; k < @insts[i].first_comp + @insts[i].comps; ++k)
    if (!@comp_terminated(s, k)) return false;
  return true;
}

/* ---- testing transitions ----------------------------------------------- */

static void @condition_error(@state *s, int t)
{
  @fail(s, s->p.why_code);
  @put_trans(s, t);
  @put(s, ": cannot evaluate condition ");
  @put(s, @texts[@trans[t].text]);
  @put(s, ": ");
  @put(s, s->p.why);
}

/* A normal termination transition is enabled only once its star's run has
   terminated; before that it shadows nothing. */
static bool @enabled_nt(const @state *s, int t)
{
  return @trans[t].source_child >= 0 && @terminated(s, @trans[t].source_child);
}

/* Whether a transition of star, of another kind than kind and of a better
   rank, is enabled: 0 waits, 1 no, 2 yes, 3 error. */
static int @shadowed(@state *s, int k, int star, int kind, int64_t rank)
{
  const @span *all = &@stars[star].outgoing;
  bool unknown = false;
  int i;
  for (i = 0; i < all->count; ++i) {
    int o = @items[all->first + i];
    @val v;
    if (@trans[o].rank >= rank) break;
    if (@trans[o].kind == kind) continue;
    if (@trans[o].kind == 3 && !@enabled_nt(s, o)) continue;
    v = @cond(s, o, k, true);
    if (v.st == 2) {
      @condition_error(s, o);
      return 3;
    }
    if (v.st == 1 && v.v) return 2;
    if (v.st == 0) unknown = true;
  }
  return unknown ? 0 : 1;
}

/* Tests a group of transitions of component k, best rank first: 0 waits,
   1 none enabled, 2 *chosen is enabled, 3 error. */
static int @test_group(@state *s, int k, int star, @span group, int *chosen)
{
  int i = 0;
  while (i < group.count) {
    int64_t rank = @trans[@items[group.first + i]].rank;
    int first = -1, second = -1;
    bool unknown = false;
    for (; i < group.count && @trans[@items[group.first + i]].rank == rank; ++i) {
      int t = @items[group.first + i];
      @val v = @cond(s, t, k, true);
      if (v.st == 2) {
        @condition_error(s, t);
        return 3;
      }
      if (v.st == 1 && !@trans[t].root_bool) {
        @fail(s, @type_error);
        @put_trans(s, t);
        @put(s, ": condition ");
        @put(s, @texts[@trans[t].text]);
        @put(s, " is not a boolean");
        return 3;
      }
      if (v.st == 0) unknown = true;
      if (v.st == 1 && v.v) {
        if (first < 0)
          first = t;
        else
          second = t;
      }
    }
    if (!unknown && first < 0) continue;
    /* A transition of another kind with a better rank that is enabled
       shadows this level and every later one, even while this one waits. */
    if (star >= 0) {
      int r = @shadowed(s, k, star, @trans[@items[group.first + i - 1]].kind, rank);
      if (r != 1) return r == 2 ? 1 : r;
    }
    if (unknown) return 0;
    if (second >= 0) {
      @fail(s, @nondeterminism);
      @put(s, "non-determinism in ");
      if (star >= 0)
        @put_star(s, star);
      else
        @put(s, @comp_labels[k]);
      @put(s, ": ");
      @put_trans(s, first);
      @put(s, " and ");
      @put_trans(s, second);
      @put(s, " are both enabled");
      return 3;
    }
    *chosen = first;
    return 2;
  }
  return 1;
}

static void @take(@state *s, int k, int t)
{
  @comp *c = &s->p.comp[k];
  c->taken = t;
  c->list = @trans[t].actions;
  c->pc = 0;
  c->after = @trans[t].kind == 2 ? @DONE : @AFTER_TRANS;
  c->phase = @TODO;
}

/* ---- one component ----------------------------------------------------- */

/* Runs component k's reaction as far as it can go in this instant. Returns
   true when the run of its current star must react now (the caller steps
   it, then calls @run_reacted). */
static @maybe_unused bool @advance(@state *s, int k, bool *progress)
{
  @comp *c = &s->p.comp[k];
  for (;;) {
    const @star_info *st = c->star >= 0 ? &@stars[c->star] : 0;
    int chosen = -1, r = 0;
    if (s->p.code) return false;
    switch (c->phase) {
    case @DONE:
      return false;
    case @INIT:
      r = @test_group(s, k, -1, @comps[k].initial, &chosen);
      if (r == 0 || r == 3) return false;
      if (r == 1) {
        @fail(s, @no_initial);
        @put(s, @comp_names[k]);
        @put(s, ": no initial transition enabled");
        return false;
      }
      @take(s, k, chosen);
      break;
    case @STRONG:
    case @SUSPEND:
    case @WEAK:
      r = @test_group(s, k, c->star,
                      c->phase == @STRONG ? st->strong
                      : c->phase == @SUSPEND ? st->suspension : st->weak,
                      &chosen);
      if (r == 0 || r == 3) return false;
      if (r == 2) {
        @take(s, k, chosen);
      } else if (c->phase == @STRONG) {
        c->phase = @SUSPEND;
      } else if (c->phase == @SUSPEND) {
        c->list = st->actions;
        c->pc = 0;
        c->after = @BODY_CHILD;
        c->phase = @TODO;
      } else {
        c->phase = @NORMAL;
      }
      break;
    case @NORMAL:
      if (st->child < 0 || !@terminated(s, st->child)) {
        c->phase = @DONE;
        break;
      }
      r = @test_group(s, k, c->star, st->normal, &chosen);
      if (r == 0 || r == 3) return false;
      if (r == 2)
        @take(s, k, chosen);
      else
        c->phase = @DONE;
      break;
    case @TODO:
      while (c->pc < @lists[c->list].count) {
        r = @exec(s, c->list, c->pc, k);
        if (r != 1) {
          if (r == 2) {
            bool of_trans = c->after != @BODY_CHILD && c->after != @START_CHILD;
            @fail(s, s->p.why_code);
            if (of_trans)
              @put_trans(s, c->taken);
            else
              @put_star(s, c->star);
            @put(s, ": cannot perform action ");
            @put(s, @texts[@stmts[@lists[c->list].first + c->pc].text]);
            @put(s, ": ");
            @put(s, s->p.why);
          }
          return false;
        }
        ++c->pc;
        *progress = true;
      }
      c->phase = c->after;
      break;
    case @BODY_CHILD:
    case @ENTER_CHILD:
      if (st->child >= 0) return true;
      c->phase = c->phase == @BODY_CHILD ? @WEAK : @DONE;
      break;
    case @AFTER_TRANS:
      if (st && st->child >= 0 && s->p.active[st->child]) @kill(s, st->child);
      c->star = @trans[c->taken].target;
      if (c->star < 0) {
        c->phase = @DONE;
        break;
      }
      c->list = @stars[c->star].actions;
      c->pc = 0;
      c->after = @START_CHILD;
      c->phase = @TODO;
      break;
    case @START_CHILD:
      if (st->child >= 0) @start(s, st->child);
      c->phase = @ENTER_CHILD;
      break;
    }
    *progress = true;
  }
}

/* After the run of component k's star reacted: false while it is not done
   for this instant, else the component goes on. */
static @maybe_unused bool @run_reacted(@state *s, int k)
{
  @comp *c = &s->p.comp[k];
  if (!@done(s, @stars[c->star].child)) return false;
  c->phase = c->phase == @BODY_CHILD ? @WEAK : @DONE;
  return true;
}

/* ---- what can still be emitted ------------------------------------------ */

static bool @known_true(@state *s, int t)
{
  @val v = @cond(s, t, -1, false);
  return v.st == 1 && @trans[t].root_bool && v.v;
}

static bool @known_false(@state *s, int t)
{
  @val v = @cond(s, t, -1, false);
  return v.st == 1 && @trans[t].root_bool && !v.v;
}

/* Whether transition t holds now (yes) or surely not (no): its condition,
   and for a normal termination one also its run having terminated. */
static bool @holds_yes(@state *s, int t)
{
  if (@trans[t].kind == 3 && @trans[t].source >= 0 && !@enabled_nt(s, t)) return false;
  return @known_true(s, t);
}

static bool @holds_no(@state *s, int t)
{
  if (@trans[t].kind == 3 && @trans[t].source >= 0 && !@enabled_nt(s, t)) return true;
  return @known_false(s, t);
}

/* Enabled for sure: it holds and every transition of another kind of its
   star with a better rank surely does not. */
static bool @surely_enabled(@state *s, int t)
{
  int i;
  if (!@holds_yes(s, t)) return false;
  if (@trans[t].source < 0) return true;
  for (i = 0; i < @stars[@trans[t].source].outgoing.count; ++i) {
    int o = @items[@stars[@trans[t].source].outgoing.first + i];
    if (@trans[o].rank >= @trans[t].rank) break;
    if (@trans[o].kind != @trans[t].kind && !@holds_no(s, o)) return false;
  }
  return true;
}

/* A test is dead when a transition of its star of another kind and a better
   rank holds, or one of its own group (or of the same component's start) of
   a better rank is surely enabled. */
static bool @dead(@state *s, int k, int t)
{
  @span all = @trans[t].source >= 0 ? @stars[@trans[t].source].outgoing : @comps[k].initial;
  int i;
  for (i = 0; i < all.count; ++i) {
    int o = @items[all.first + i];
    if (@trans[o].rank >= @trans[t].rank) break;
    if (@trans[o].kind != @trans[t].kind ? @holds_yes(s, o) : @surely_enabled(s, o)) return true;
  }
  return false;
}

/* The body of the current star cannot react when a strong or suspension
   transition still to be tested is surely enabled. */
static bool @body_dead(@state *s, int k)
{
  const @star_info *st = &@stars[s->p.comp[k].star];
  int i;
  if (s->p.comp[k].phase == @STRONG)
    for (i = 0; i < st->strong.count; ++i)
      if (@surely_enabled(s, @items[st->strong.first + i])) return true;
  for (i = 0; i < st->suspension.count; ++i)
    if (@surely_enabled(s, @items[st->suspension.first + i])) return true;
  return false;
}

/* Whether the transitions of group may still end component k in this
   instant (a target that is final, or none). */
static bool @may_end_by(@state *s, int k, @span group)
{
  int i;
  for (i = 0; i < group.count; ++i) {
    int t = @items[group.first + i];
    if (@trans[t].target >= 0 && !@stars[@trans[t].target].final) continue;
    if (!@known_false(s, t) && !@dead(s, k, t)) return true;
  }
  return false;
}

static bool @ends_in(int t)
{
  return @trans[t].target < 0 || @stars[@trans[t].target].final;
}

static bool @comp_can_end(@state *s, int k)
{
  const @comp *c = &s->p.comp[k];
  const @star_info *st;
  switch (c->phase) {
  case @DONE:
    return @comp_terminated(s, k);
  case @INIT:
    return @may_end_by(s, k, @comps[k].initial);
  case @AFTER_TRANS:
    return @ends_in(c->taken);
  case @TODO:
    if (c->after == @AFTER_TRANS) return @ends_in(c->taken);
    if (c->after == @START_CHILD || c->after == @DONE) return @comp_terminated(s, k);
    break;
  case @START_CHILD:
  case @ENTER_CHILD:
    return @comp_terminated(s, k);
  default:
    break;
  }
  /* The groups still to be tested. */
  st = &@stars[c->star];
  return (c->phase != @WEAK && c->phase != @NORMAL && @may_end_by(s, k, st->strong)) ||
         (c->phase != @NORMAL && @may_end_by(s, k, st->weak)) || @may_end_by(s, k, st->normal);
}

/* Whether every component of instance i may have terminated at the end of
   this instant. */
static bool @can_end(@state *s, int i)
{
  int k;
  for (k = @insts[i].first_comp; k < @insts[i].first_comp + @insts[i].comps; ++k)
    if (!@comp_can_end(s, k)) return false;
  return true;
}

/* Marks the signals of sp; those of instances from root down as a start of
   root still to come would emit them. */
static void @mark_span(@state *s, @span sp, int root)
{
  int i;
  for (i = 0; i < sp.count; ++i) s->p.mark[@future(s, @items[sp.first + i], root)] = true;
}

/* What starts still to come in this instant can emit is gathered in can[],
   one level per run being started: a level holds distinct signals from
   base to can_top. */
static @maybe_unused void @can_push(@state *s, int base, int g)
{
  int i;
  for (i = base; i < s->p.can_top; ++i)
    if (s->p.can[i] == g) return;
  s->p.can[s->p.can_top++] = g;
}

static @maybe_unused bool @can_has(const @state *s, int base, int g)
{
  int i;
  for (i = base; i < s->p.can_top; ++i)
    if (s->p.can[i] == g) return true;
  return false;
}

static @maybe_unused int @fresh_sig(const @state *s, int g)
{
  return s->p.status[g] == 0 ? 2 : s->p.status[g] == 1 ? 1 : 0;
}

static @maybe_unused int @fresh_andor(int a, int b, int dominant)
{
  if (a == dominant || b == dominant) return dominant;
  return a == 2 || b == 2 ? 2 : 1 - dominant;
}

/* The locals of instance x start fresh: none is known absent yet. */
static @maybe_unused void @fresh_locals(@state *s, int x)
{
  int i;
  for (i = 0; i < @insts[x].locals.count; ++i) s->p.absent[@items[@insts[x].locals.first + i]] = false;
}

/* One pass over the initial transitions of instance x as its start later in
   this instant would test them: what they and the stars they enter can emit
   goes into the level from base; the runs those stars would start are
   flagged in reach[] for the caller, which gathers theirs. */
static @maybe_unused void @initial_pass(@state *s, int x, int base)
{
  int i, j, k;
  for (k = @insts[x].first_comp; k < @insts[x].first_comp + @insts[x].comps; ++k) {
    bool held = false; /* an initial transition of a better rank holds */
    int64_t held_rank = 0;
    for (i = 0; i < @comps[k].initial.count; ++i) {
      int t = @items[@comps[k].initial.first + i], target = @trans[t].target;
      int v;
      if (held && held_rank < @trans[t].rank) break;
      v = @fresh(s, t);
      if (v == 0) continue;
      if (v == 1 && !held) {
        held = true;
        held_rank = @trans[t].rank;
      }
      for (j = 0; j < @trans[t].acts.count; ++j) @can_push(s, base, @items[@trans[t].acts.first + j]);
      if (target < 0) continue;
      for (j = 0; j < @stars[target].acts.count; ++j) @can_push(s, base, @items[@stars[target].acts.first + j]);
      if (@stars[target].child >= 0) s->p.reach[@stars[target].child] = true;
    }
  }
}

/* A local of x that nothing gathered from base on can emit is absent, which
   may rule out more initial transitions: true when one became so. */
static @maybe_unused bool @absent_update(@state *s, int x, int base)
{
  bool grew = false;
  int i;
  for (i = 0; i < @insts[x].locals.count; ++i) {
    int g = @items[@insts[x].locals.first + i];
    if (s->p.absent[g] || @can_has(s, base, g)) continue;
    s->p.absent[g] = true;
    grew = true;
  }
  return grew;
}

/* Moves what was gathered from base on into the level from out, without
   repeats. */
static @maybe_unused void @can_merge(@state *s, int base, int out)
{
  int i, j = base;
  for (i = base; i < s->p.can_top; ++i) {
    int g = s->p.can[i], m;
    bool seen = false;
    for (m = out; m < j && !seen; ++m) seen = s->p.can[m] == g;
    if (!seen) s->p.can[j++] = g;
  }
  s->p.can_top = j;
}

/* What entering star target (its actions, its run's start) can emit. */
static void @entering_can(@state *s, int target, int level)
{
  int i;
  for (i = 0; i < @stars[target].acts.count; ++i) @can_push(s, level, @items[@stars[target].acts.first + i]);
  if (@stars[target].child >= 0) @start_can(s, @stars[target].child, level);
}

/* Marks what gathered from base on, as a start of root would emit it. */
static void @mark_can(@state *s, int base, int root)
{
  int i;
  for (i = base; i < s->p.can_top; ++i) s->p.mark[@future(s, s->p.can[i], root)] = true;
  s->p.can_top = base;
}

static void @mark_entering(@state *s, int target)
{
  int base = s->p.can_top;
  if (target < 0) return;
  @entering_can(s, target, base);
  @mark_can(s, base, @stars[target].child);
}

static @maybe_unused void @mark_starting(@state *s, int child)
{
  int base = s->p.can_top;
  @start_can(s, child, base);
  @mark_can(s, base, child);
}

/* What the tests of group still alive can emit. A normal termination
   transition can emit only when its run has terminated or can still
   terminate in this instant. */
static void @mark_group(@state *s, int k, @span group)
{
  int i;
  for (i = 0; i < group.count; ++i) {
    int t = @items[group.first + i];
    const @trans_info *tr = &@trans[t];
    if (@known_false(s, t) || @dead(s, k, t)) continue;
    if (tr->kind == 3 && tr->source >= 0 &&
        (tr->source_child < 0 ||
         !(@terminated(s, tr->source_child) || @can_end(s, tr->source_child))))
      continue;
    @mark_span(s, tr->acts, -1);
    if (tr->target >= 0 && tr->kind != 2) @mark_entering(s, tr->target);
  }
}

static void @mark_list(@state *s, int list, int from)
{
  int i;
  for (i = from; i < @lists[list].count; ++i) {
    const @stmt_info *st = &@stmts[@lists[list].first + i];
    if (st->kind <= 1) s->p.mark[@cur(s, st->target)] = true;
  }
}


/* Marks what component k can still emit in this instant. Returns true when
   what the run of its current star can emit counts too. */
static @maybe_unused bool @potential_comp(@state *s, int k)
{
  const @comp *c = &s->p.comp[k];
  const @star_info *st = c->star >= 0 ? &@stars[c->star] : 0;
  int child = st ? st->child : -1;
  switch (c->phase) {
  case @DONE:
    return false;
  case @INIT:
    @mark_group(s, k, @comps[k].initial);
    return false;
  case @STRONG:
  case @SUSPEND:
    if (c->phase == @STRONG) @mark_group(s, k, st->strong);
    @mark_group(s, k, st->suspension);
    if (@body_dead(s, k)) return false;
    @mark_list(s, st->actions, 0);
    @mark_group(s, k, st->weak);
    @mark_group(s, k, st->normal);
    return child >= 0;
  case @WEAK:
    @mark_group(s, k, st->weak);
    @mark_group(s, k, st->normal);
    return false;
  case @NORMAL:
    @mark_group(s, k, st->normal);
    return false;
  case @BODY_CHILD:
    @mark_group(s, k, st->weak);
    @mark_group(s, k, st->normal);
    return child >= 0;
  case @TODO:
    @mark_list(s, c->list, c->pc);
    if (c->after == @BODY_CHILD) {
      @mark_group(s, k, st->weak);
      @mark_group(s, k, st->normal);
      return child >= 0;
    }
    if (c->after == @AFTER_TRANS) @mark_entering(s, @trans[c->taken].target);
    if (c->after == @START_CHILD && child >= 0) @mark_starting(s, child);
    return false;
  case @AFTER_TRANS:
    @mark_entering(s, @trans[c->taken].target);
    return false;
  case @START_CHILD:
    if (child >= 0) @mark_starting(s, child);
    return false;
  case @ENTER_CHILD:
    return child >= 0;
  }
  return false;
}

/* Whether component k waits inside the run of its current star (then the
   run's components are named instead of it). */
static @maybe_unused bool @waits_in_run(const @state *s, int k)
{
  const @comp *c = &s->p.comp[k];
  return c->star >= 0 && (c->phase == @BODY_CHILD || c->phase == @ENTER_CHILD) &&
         @stars[c->star].child >= 0 && !@done(s, @stars[c->star].child);
}

/* Names component k among those still waiting; from is where the text of
   its instance starts. */
static @maybe_unused void @waiting_comp(@state *s, int k, size_t from)
{
  if (s->p.comp[k].phase == @DONE) return;
  if (s->p.message_length > from) @put(s, ", ");
  if (s->p.comp[k].star >= 0)
    @put_star(s, s->p.comp[k].star);
  else
    @put(s, @start_names[k]);
}

/* ---- active stars ------------------------------------------------------ */

typedef struct {
  char *buf;
  size_t size;
  size_t length;
} @text;

static @maybe_unused void @write(@text *t, const char *text)
{
  size_t n = strlen(text);
  if (t->size == 0) return;
  if (t->length + n > t->size - 1) n = t->size - 1 - t->length;
  memcpy(t->buf + t->length, text, n);
  t->length += n;
  t->buf[t->length] = '\0';
}
)C";

// None of these helpers reports an error. On an undecided presence, a conflicting emission, a
// shared written variable, an overflow or a division by zero, each one sets abort instead, and
// arithmetic returns 0. For example, @fpres of a signal not yet emitted returns 0 but aborts,
// because its absence is not decided. @op combines and/or bitwise: @op(1, 0, 2) is (1 & 2) != 0,
// which is false, so its boolean operands must already be 0 or 1. @fuse aborts when one component
// writes x and another uses it in the same instant.
const char *const c_engine_fast = R"C(
/* ---- the static schedule's helpers ------------------------------------ */

/* Gives up the attempt: the instant is performed by the reaction above. */
static @maybe_unused int @fail_fast(@state *s)
{
  s->p.abort = true;
  return 0;
}

static @maybe_unused const int @false_ = 0, @true_ = 1;

/* Operator op (0 and, 1 or, 2 !=, 3 ==, 4 <, 5 <=, 6 >, 7 >=) between two
   operands written the same. */
static @maybe_unused int @op(int64_t x, int op, int64_t y)
{
  switch (op) {
  case 0: return (x & y) != 0;
  case 1: return (x | y) != 0;
  case 2: return x != y;
  case 3: return x == y;
  case 4: return x < y;
  case 5: return x <= y;
  case 6: return x > y;
  default: return x >= y;
  }
}

/* The presence of a signal some emitter of which has not reacted yet: known
   only when it is present. */
static @maybe_unused int @fpres(@state *s, int g)
{
  if (!s->p.now[g]) s->p.abort = true;
  return s->p.now[g];
}

/* The value of a decided signal: emitted in this instant, or kept. */
static @maybe_unused int64_t @fval(const @state *s, int g)
{
  return s->p.now[g] ? s->p.now_value[g] : s->p.value[g];
}

static @maybe_unused void @femit(@state *s, int g, int64_t v)
{
  if (s->p.now[g] && s->p.now_value[g] != v) s->p.abort = true;
  s->p.now[g] = true;
  s->p.now_value[g] = v;
}

/* A use of variable x by component k: one written and used by two
   components in one instant is an error. */
static @maybe_unused void @fuse(@state *s, int x, int k, bool write)
{
  if (s->p.fuser[x] < 0)
    s->p.fuser[x] = k;
  else if (s->p.fuser[x] != k)
    s->p.fshared[x] = true;
  if (write) s->p.fwritten[x] = true;
  if (s->p.fshared[x] && s->p.fwritten[x]) s->p.abort = true;
}

static @maybe_unused int64_t @fvar(@state *s, int x, int k)
{
  @fuse(s, x, k, false);
  return s->p.fvar[x];
}

static @maybe_unused void @fassign(@state *s, int x, int k, int64_t v)
{
  @fuse(s, x, k, true);
  s->p.fvar[x] = v;
}

static @maybe_unused int64_t @fneg(@state *s, int64_t x)
{
  if (x == INT64_MIN) return @fail_fast(s);
  return -x;
}

static @maybe_unused int64_t @fadd(@state *s, int64_t x, int64_t y)
{
  if ((y > 0 && x > INT64_MAX - y) || (y < 0 && x < INT64_MIN - y)) return @fail_fast(s);
  return x + y;
}

static @maybe_unused int64_t @fsub(@state *s, int64_t x, int64_t y)
{
  if ((y < 0 && x > INT64_MAX + y) || (y > 0 && x < INT64_MIN + y)) return @fail_fast(s);
  return x - y;
}

static @maybe_unused int64_t @fmul(@state *s, int64_t x, int64_t y)
{
  if (x > 0 ? (y > 0 ? x > INT64_MAX / y : y < INT64_MIN / x)
            : (y > 0 ? x < INT64_MIN / y : (x != 0 && y < INT64_MAX / x)))
    return @fail_fast(s);
  return x * y;
}

static @maybe_unused int64_t @fdiv(@state *s, int64_t x, int64_t y)
{
  if (y == 0 || (x == INT64_MIN && y == -1)) return @fail_fast(s);
  return x / y;
}

static @maybe_unused int64_t @fmod(@state *s, int64_t x, int64_t y)
{
  if (y == 0 || (x == INT64_MIN && y == -1)) return @fail_fast(s);
  return x % y;
}
)C";

// A stopped state answers @stopped on every call until @reset zeroes it. From the second instant
// on, @fast may complete the instant alone. Otherwise, statuses restart at 0 (unknown), or 2
// (absent) for environment signals, before the inputs are read. Each pre takes presence from its
// followed signal's previous instant, and its value too after the first instant. Instant 1 starts
// instance 0; later instants prepare it. When a step makes no progress and the chart is not done,
// @settle decides unmarked signals; if it decides none, the instant is a causality error. On
// success, undecided signals become absent and are saved for the pres.
const char *const c_engine_tick = R"C(
/* ---- the interface ----------------------------------------------------- */

void @reset(@state *s)
{
  memset(s, 0, sizeof *s);
  @init_values(s);
  @clear_inputs(s);
}

/* Decides what no remaining behaviour can emit; false when nothing could be
   decided. */
static bool @settle(@state *s)
{
  bool changed = false;
  int g;
  memset(s->p.mark, 0, sizeof s->p.mark);
  @potential_i0(s);
  for (g = 0; g < 2 * @signal_count; ++g) {
    if (s->p.mark[g]) continue;
    if (s->p.status[g] == 0) {
      s->p.status[g] = 2;
      changed = true;
    } else if (s->p.status[g] == 1 && !s->p.final[g]) {
      s->p.final[g] = true;
      changed = true;
    }
  }
  return changed;
}

static void @causality_error(@state *s)
{
  bool first = true;
  int g;
  @fail(s, @causality);
  @put(s, "causality cycle: no constructive reaction; signals not decided: ");
  for (g = 0; g < @signal_count; ++g) {
    int x = @cur(s, g);
    if (s->p.status[x] == 0 || (s->p.status[x] == 1 && !s->p.final[x])) {
      if (!first) @put(s, " ");
      @put(s, @signal_names[g]);
      first = false;
    }
  }
  @put(s, "; waiting: ");
  @waiting_i0(s);
}

int @tick(@state *s)
{
  int g;
  if (s->p.stopped) {
    @fail(s, @stopped);
    @put(s, "the simulation stopped on an error");
    @clear_inputs(s);
    return @stopped;
  }
  if (s->p.instant > 0 && @fast(s)) {
    @clear_inputs(s);
    return 0;
  }
  s->p.code = 0;
  s->p.message_length = 0;
  s->p.message[0] = '\0';
  for (g = 0; g < 2 * @signal_count; ++g) {
    s->p.emitted[g] = false;
    s->p.final[g] = false;
    s->p.status[g] = @signal_environment[g % @signal_count] ? 2 : 0;
  }
  for (g = 0; g < 2 * @signal_count; ++g)
    if (s->p.pre_of[g] >= 0) {
      s->p.status[g] = s->p.prev_present[s->p.pre_of[g]] ? 1 : 2;
      if (s->p.instant > 0) s->p.value[g] = s->p.prev_value[s->p.pre_of[g]];
      s->p.final[g] = true;
    }
  @read_inputs(s);
  for (g = 0; g < @signal_count; ++g)
    if (@signal_environment[g]) s->p.final[g] = true;
  ++s->p.instant;
  if (s->p.instant == 1)
    @start(s, 0);
  else
    @prepare_i0(s);
  while (!s->p.code) {
    if (@step_i0(s) || s->p.code) continue;
    if (@done(s, 0)) break;
    if (!@settle(s)) @causality_error(s);
  }
  @clear_inputs(s);
  if (s->p.code) {
    s->p.stopped = true;
    return s->p.code;
  }
  for (g = 0; g < 2 * @signal_count; ++g) {
    if (s->p.status[g] == 0) s->p.status[g] = 2;
    s->p.prev_present[g] = s->p.status[g] == 1;
    s->p.prev_value[g] = s->p.value[g];
  }
  @write_outputs(s);
  return 0;
}

const char *@error(const @state *s)
{
  return s->p.message;
}

void @active_stars(const @state *s, char *buf, size_t size)
{
  @text t;
  t.buf = buf;
  t.size = size;
  t.length = 0;
  if (size > 0) buf[0] = '\0';
  @states_i0(s, &t);
}
)C";

// Lines are read byte by byte into a buffer that doubles from 256 bytes. A last line without a
// newline still counts, but a final newline adds no instant. Every line is an instant, an empty
// one too, unless it starts with '#'. Skipped lines still advance the line number used in
// messages. An entry such as "A=5" splits at its first '=', and a bare "B" sets a pure input.
// @read_value accepts true or false only for boolean inputs, so "true" for an integer input is a
// bad value. The exit status is 2 for usage, 6 for any trace or reaction error.
const char *const c_trace_main = R"C(
/* Reads a value: true/false for a boolean, else a 64-bit integer. */
static bool @read_value(const char *text, size_t n, bool is_bool, int64_t *v)
{
  uint64_t u = 0;
  size_t i;
  if ((n == 4 && memcmp(text, "true", 4) == 0) || (n == 5 && memcmp(text, "false", 5) == 0)) {
    *v = n == 4;
    return is_bool;
  }
  if (is_bool || n == 0) return false;
  i = text[0] == '-' ? 1 : 0;
  if (i == n) return false;
  for (; i < n; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    u = u * 10 + (uint64_t)(text[i] - '0');
    if (u > (uint64_t)INT64_MAX) return false;
  }
  *v = text[0] == '-' ? -(int64_t)u : (int64_t)u;
  return true;
}

static void @quote(const char *text, size_t n)
{
  fputc('"', stderr);
  fwrite(text, 1, n, stderr);
  fputc('"', stderr);
}

/* Sets the inputs named on one trace line; false (after the message) when
   the line is malformed. */
static bool @read_line(@state *s, const char *line, size_t n, const char *path, long number)
{
  bool seen[sizeof @trace_inputs / sizeof @trace_inputs[0]];
  size_t pos = 0;
  memset(seen, 0, sizeof seen);
  while (pos < n) {
    size_t end, eq, name_length;
    int input = -1, i;
    int64_t v = 0;
    while (pos < n && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\r')) ++pos;
    if (pos >= n) break;
    end = pos;
    while (end < n && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
    for (eq = pos; eq < end && line[eq] != '='; ++eq) {
    }
    name_length = eq - pos;
    if (name_length == 0) {
      fprintf(stderr, "%s:%ld: bad entry ", path, number);
      @quote(line + pos, end - pos);
      fputc('\n', stderr);
      return false;
    }
    for (i = 0; i < @trace_input_count; ++i)
      if (strlen(@trace_inputs[i].name) == name_length &&
          memcmp(@trace_inputs[i].name, line + pos, name_length) == 0) {
        input = i;
        break;
      }
    if (input < 0) {
      fprintf(stderr, "%s:%ld: unknown input ", path, number);
      @quote(line + pos, name_length);
      fputc('\n', stderr);
      return false;
    }
    if (eq == end) {
      if (@trace_inputs[input].valued) {
        fprintf(stderr, "%s:%ld: input ", path, number);
        @quote(line + pos, name_length);
        fputs(" needs a value\n", stderr);
        return false;
      }
    } else {
      if (!@trace_inputs[input].valued) {
        fprintf(stderr, "%s:%ld: input ", path, number);
        @quote(line + pos, name_length);
        fputs(" carries no value\n", stderr);
        return false;
      }
      if (!@read_value(line + eq + 1, end - eq - 1, @trace_inputs[input].is_bool, &v)) {
        fprintf(stderr, "%s:%ld: bad value for input ", path, number);
        @quote(line + pos, name_length);
        fputs(": ", stderr);
        @quote(line + eq + 1, end - eq - 1);
        fputc('\n', stderr);
        return false;
      }
    }
    if (seen[input]) {
      fprintf(stderr, "%s:%ld: input ", path, number);
      @quote(line + pos, name_length);
      fputs(" given twice\n", stderr);
      return false;
    }
    seen[input] = true;
    @trace_set(s, input, v);
    pos = end;
  }
  return true;
}

/* Replays the trace file argv[1] (with the active stars when argv[2] is
   -states): one line per instant, "N: outputs"; an error stops the run with
   "trace:LINE: message" and status 6. */
int main(int argc, char **argv)
{
  @state s;
  FILE *in;
  char *line = 0;
  size_t length = 0, capacity = 0;
  long number = 0;
  long long instant = 0;
  bool states = argc > 2 && strcmp(argv[2], "-states") == 0;
  int c = 0;
  if (argc < 2) {
    fputs("usage: trace-file [-states]\n", stderr);
    return 2;
  }
  in = fopen(argv[1], "rb");
  if (!in) {
    fprintf(stderr, "%s:0: cannot read the trace\n", argv[1]);
    return 6;
  }
  @reset(&s);
  while (c != EOF) {
    length = 0;
    while ((c = getc(in)) != EOF && c != '\n') {
      if (length + 1 >= capacity) {
        char *bigger;
        capacity = capacity ? 2 * capacity : 256;
        bigger = (char *)realloc(line, capacity);
        if (!bigger) {
          fprintf(stderr, "%s:%ld: out of memory\n", argv[1], number + 1);
          free(line);
          fclose(in);
          return 6;
        }
        line = bigger;
      }
      line[length++] = (char)c;
    }
    if (c == EOF && length == 0) break;
    ++number;
    if (length > 0 && line[0] == '#') continue;
    if (!@read_line(&s, line, length, argv[1], number)) {
      free(line);
      fclose(in);
      return 6;
    }
    if (@tick(&s) != 0) {
      fprintf(stderr, "%s:%ld: %s\n", argv[1], number, @error(&s));
      free(line);
      fclose(in);
      return 6;
    }
    printf("%lld:", ++instant);
    @trace_outputs(&s);
    if (states) {
      static char text[@active_stars_size];
      @active_stars(&s, text, sizeof text);
      printf(" %s", text);
    }
    putchar('\n');
  }
  free(line);
  fclose(in);
  return 0;
}
)C";

}  // namespace zcgen
