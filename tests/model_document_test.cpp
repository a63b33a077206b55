// The chart document: construction, model kinds, appends and deletions with
// renumbering, the action purge, components and their frames, self-loop
// layout, diameters and the modification signature.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "model/znt_norm.h"
#include "util/g_time.h"

namespace {

using components = std::list<list_int>;

// Type 1, empty name, position (x, y), run ident (-1 for none) and action idents.
znt_tpen_etat star(double x = 0, double y = 0, const list_int &actions = {}, int run = -1) {
  return znt_tpen_etat(1, "", x, y, znt_run_instance(run, ""), actions);
}

// A transition with no points, label at (0, 0), priority 0 and an empty condition.
znt_tpen_transition trans(int source, int target, const list_int &actions = {}) {
  return znt_tpen_transition(source, target, 1, {}, 0, 0, 0, "", actions);
}

// A document of the given kind with n stars at (i, 0) and the given transitions.
znt_tpen_fichier chart(int kind, int n, const std::vector<std::pair<int, int>> &edges) {
  znt_tpen_fichier d;
  // The kind is set first because add_fin_etat decides by kind whether each new star gets its own
  // component.
  d.def_modele(kind);
  for (int i = 0; i < n; ++i) d.add_fin_etat(star(i, 0));
  // add_fin_transition updates the stars' pre/post lists and the components as each transition is
  // added.
  for (const auto &e : edges) d.add_fin_transition(trans(e.first, e.second));
  return d;
}

// Returns the (source, target) pair of every transition in table order.
std::vector<std::pair<int, int>> ends(const znt_tpen_fichier &d) {
  std::vector<std::pair<int, int>> out;
  for (int i = 0; i < d.nbr_transitions(); ++i)
    out.emplace_back(d.ma_table_transitions()[i].mon_ident_etat_amont(),
                     d.ma_table_transitions()[i].mon_ident_etat_aval());
  return out;
}

std::vector<String> action_texts(const znt_tpen_fichier &d) {
  return std::vector<String>(d.ma_table_actions(), d.ma_table_actions() + d.nbr_actions());
}

using edge_list = std::vector<std::pair<int, int>>;

// ---------------------------------------------------------------------------
// Construction and model kinds

TEST(Document, NewChartIsEmptyWithNoKind) {
  const znt_tpen_fichier d;
  EXPECT_EQ(d.mon_modele(), -1);
  EXPECT_EQ(d.mon_nom_module(), "");
  EXPECT_EQ(d.encapsulated(), 0);
  EXPECT_EQ(d.nbr_etats(), 0);
  EXPECT_EQ(d.nbr_transitions(), 0);
  EXPECT_EQ(d.nbr_actions(), 0);
  EXPECT_TRUE(d.mes_composantes().empty());
}

TEST(Document, LoaderConstructorCopiesEveryTableInOrder) {
  using V = znt_declaration_variables;
  // Argument order, as the checks below confirm: name, kind, types, inputs, sensors, outputs,
  // locals, variables, runs, functions, constants, pres, actions.
  znt_tpen_fichier d("M", 3, {"boolean", "integer"}, {V("boolean", "i1"), V("boolean", "i2")},
                     {V("integer", "s")}, {V("boolean", "o")}, {V("boolean", "l")},
                     {V("integer", "v")},
                     {znt_declaration_progs(".", "sub", "SUB", {}, {}, {})},
                     {znt_declaration_functions("integer", "f", {"integer"})},
                     {znt_declaration_constants("integer", "N")},
                     {znt_declaration_pres("pre_o", "o")}, {"emit o", "x := 1"});
  EXPECT_EQ(d.mon_modele(), 3);
  EXPECT_EQ(d.mon_nom_module(), "M");
  ASSERT_EQ(d.nbr_types(), 2);
  EXPECT_EQ(d.ma_table_types()[1], "integer");
  ASSERT_EQ(d.nbr_inputs(), 2);
  EXPECT_EQ(d.ma_table_inputs()[0].nom(), "i1");
  EXPECT_EQ(d.ma_table_inputs()[1].nom(), "i2");
  EXPECT_EQ(d.nbr_sensors(), 1);
  EXPECT_EQ(d.ma_table_outputs()[0].nom(), "o");
  EXPECT_EQ(d.ma_table_locals()[0].nom(), "l");
  EXPECT_EQ(d.ma_table_variables()[0].nom(), "v");
  EXPECT_EQ(d.ma_table_progs_externes()[0].nom_module(), "SUB");
  EXPECT_EQ(d.ma_table_functions()[0].name(), "f");
  EXPECT_EQ(d.ma_table_constants()[0].name(), "N");
  EXPECT_EQ(d.ma_table_pres()[0].prename(), "pre_o");
  EXPECT_EQ(action_texts(d), (std::vector<String>{"emit o", "x := 1"}));

  d.parse_etats({star(0, 0), star(1, 1)});
  d.parse_transitions({trans(1, 0), trans(0, -1)});
  EXPECT_EQ(d.nbr_etats(), 2);
  EXPECT_EQ(ends(d), (edge_list{{1, 0}, {0, -1}}));
  // The loader builds the derived lists afterwards.
  EXPECT_TRUE(d.ma_table_etats()[0].mes_transitions_pre().empty());
  d.raj_pre_post_transitions();
  // Star 0 is the target of transition 0 (1 to 0) and the source of transition 1 (0 to -1).
  EXPECT_EQ(d.ma_table_etats()[0].mes_transitions_pre(), list_int{0});
  EXPECT_EQ(d.ma_table_etats()[0].mes_transitions_post(), list_int{1});
}

TEST(Document, CopyIsDeepAndKeepsSignatureAndEncapsulation) {
  znt_tpen_fichier d = chart(1, 2, {{0, 1}});
  d.set_encapsulation();
  znt_tpen_fichier copy(d);
  // The copy keeps the original's signature instead of taking a new one.
  EXPECT_EQ(copy.modif_signature(), d.modif_signature());
  EXPECT_EQ(copy.encapsulated(), 1);
  // Removing a star from the copy must leave the original's star and transition tables intact.
  copy.sup_etat(0);
  EXPECT_EQ(d.nbr_etats(), 2);
  EXPECT_EQ(d.nbr_transitions(), 1);
}

TEST(DefModele, ClearsTheTablesOfTheKind) {
  using V = znt_declaration_variables;
  auto loaded = [](int kind) {
    return znt_tpen_fichier("M", kind, {}, {V("boolean", "i")}, {V("boolean", "s")}, {},
                            {V("boolean", "l")}, {V("integer", "v")}, {}, {}, {},
                            {znt_declaration_pres("p", "i")}, {});
  };
  const struct {
    int kind;
    int inputs, locals, variables, sensors, pres;
  } cases[] = {{0, 1, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0}, {3, 1, 1, 1, 1, 0}, {7, 1, 1, 1, 1, 1}};
  for (const auto &c : cases) {
    znt_tpen_fichier d = loaded(3);
    d.def_modele(c.kind);
    EXPECT_EQ(d.mon_modele(), c.kind);
    EXPECT_EQ(d.nbr_inputs(), c.inputs) << "kind " << c.kind;
    EXPECT_EQ(d.nbr_locals(), c.locals) << "kind " << c.kind;
    EXPECT_EQ(d.nbr_variables(), c.variables) << "kind " << c.kind;
    EXPECT_EQ(d.nbr_sensors(), c.sensors) << "kind " << c.kind;
    EXPECT_EQ(d.nbr_pres(), c.pres) << "kind " << c.kind;
  }
}

TEST(DefModele, OrvaneMovesVariablesToLocalsAndSensorsToInputs) {
  using V = znt_declaration_variables;
  znt_tpen_fichier d("M", 3, {}, {V("boolean", "i1"), V("boolean", "i2")},
                     {V("boolean", "s1"), V("integer", "s2")}, {}, {V("boolean", "l")},
                     {V("integer", "v1"), V("float", "v2")}, {}, {}, {},
                     {znt_declaration_pres("p", "i1")}, {});
  // Kind 2 appends variables after the existing locals and sensors after the existing inputs,
  // keeping their types. Pres are kept.
  d.def_modele(2);
  auto names = [](const V *table, int n) {
    std::vector<String> out;
    for (int i = 0; i < n; ++i) out.push_back(table[i].typev() + " " + table[i].nom());
    return out;
  };
  EXPECT_EQ(names(d.ma_table_locals(), d.nbr_locals()),
            (std::vector<String>{"boolean l", "integer v1", "float v2"}));
  EXPECT_EQ(names(d.ma_table_inputs(), d.nbr_inputs()),
            (std::vector<String>{"boolean i1", "boolean i2", "boolean s1", "integer s2"}));
  EXPECT_EQ(d.nbr_variables(), 0);
  EXPECT_EQ(d.nbr_sensors(), 0);
  EXPECT_EQ(d.nbr_pres(), 1);
}

TEST(AddType, AppendsOnlyNewNames) {
  znt_tpen_fichier d;
  d.add_type("bool");
  d.add_type("integer");
  // A name already in the table is not appended again.
  d.add_type("bool");
  ASSERT_EQ(d.nbr_types(), 2);
  EXPECT_EQ(d.ma_table_types()[0], "bool");
  EXPECT_EQ(d.ma_table_types()[1], "integer");
}

// ---------------------------------------------------------------------------
// Appends

TEST(AddFin, TransitionUpdatesTheStarLists) {
  // Transitions are 0:0→1, 1:1→1, 2:-1→0, 3:2→-1 and 4:0→2. The self-loop 1 appears in both lists
  // of star 1, and -1 ends are recorded nowhere.
  znt_tpen_fichier d = chart(1, 3, {{0, 1}, {1, 1}, {-1, 0}, {2, -1}, {0, 2}});
  const znt_tpen_etat *s = d.ma_table_etats();
  EXPECT_EQ(s[0].mes_transitions_post(), (list_int{0, 4}));
  EXPECT_EQ(s[0].mes_transitions_pre(), (list_int{2}));
  EXPECT_EQ(s[1].mes_transitions_post(), (list_int{1}));
  EXPECT_EQ(s[1].mes_transitions_pre(), (list_int{0, 1}));
  EXPECT_EQ(s[2].mes_transitions_post(), (list_int{3}));
  EXPECT_EQ(s[2].mes_transitions_pre(), (list_int{4}));
}

TEST(AddFin, ManyTransitionsKeepTheirOrder) {
  znt_tpen_fichier d = chart(1, 2, {});
  // The transitions alternate 0→1 and 1→0, which the loop below checks by index parity.
  for (int i = 0; i < 100; ++i) d.add_fin_transition(trans(i % 2, 1 - i % 2));
  ASSERT_EQ(d.nbr_transitions(), 100);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(d.ma_table_transitions()[i].mon_ident_etat_amont(), i % 2);
}

TEST(AddFin, StarAddsAOneStarComponentExceptInABasicAutomaton) {
  // Kinds -1, 1, 2 and 3 give each new star a one-star component. Kind 0 gives none.
  for (int kind : {-1, 1, 2, 3}) {
    const znt_tpen_fichier d = chart(kind, 2, {});
    EXPECT_EQ(d.mes_composantes(), (components{{0}, {1}})) << "kind " << kind;
  }
  EXPECT_TRUE(chart(0, 2, {}).mes_composantes().empty());
}

TEST(AddFin, BasicKindHasNoComponentsWhenATransitionIsAdded) {
  const znt_tpen_fichier d = chart(0, 2, {{0, 1}});
  EXPECT_TRUE(d.mes_composantes().empty());
  // With no components, no frames are kept either.
  EXPECT_TRUE(d.SC_xmin().empty());
  EXPECT_EQ(chart(1, 2, {{0, 1}}).mes_composantes(), (components{{0, 1}}));
}

TEST(AddFin, ActionsAreAppendedWithoutDuplicateCheck) {
  znt_tpen_fichier d;
  d.add_fin_action("a");
  d.add_fin_action("a");
  EXPECT_EQ(action_texts(d), (std::vector<String>{"a", "a"}));
}

// ---------------------------------------------------------------------------
// Deletions

TEST(SupEtat, MiddleOfAChainRemovesItsTransitions) {
  znt_tpen_fichier d = chart(1, 3, {{0, 1}, {1, 2}});
  // In the chain 0→1→2, removing star 1 deletes both transitions. Star 2 becomes star 1, and the
  // components are rebuilt as two singletons.
  d.sup_etat(1);
  EXPECT_EQ(d.nbr_etats(), 2);
  EXPECT_EQ(d.ma_table_etats()[1].ma_posx(), 2);  // old star 2
  EXPECT_EQ(d.nbr_transitions(), 0);
  EXPECT_EQ(d.mes_composantes(), (components{{0}, {1}}));
}

TEST(SupEtat, RenumbersTheRemainingTransitionsAndLists) {
  // 0:0->1, 1:-1->2 (initial to the removed star), 2:2->2 (loop), 3:3->0,
  // 4:2->3, 5:3->-1
  znt_tpen_fichier d = chart(1, 4, {{0, 1}, {-1, 2}, {2, 2}, {3, 0}, {2, 3}, {3, -1}});
  // Transitions 1, 2 and 4 touch star 2 and are deleted. Transitions 0, 3 and 5 become 0, 1 and 2,
  // and star 3 becomes star 2.
  d.sup_etat(2);
  EXPECT_EQ(ends(d), (edge_list{{0, 1}, {2, 0}, {2, -1}}));
  const znt_tpen_etat *s = d.ma_table_etats();
  EXPECT_EQ(s[0].mes_transitions_post(), (list_int{0}));
  EXPECT_EQ(s[0].mes_transitions_pre(), (list_int{1}));
  EXPECT_EQ(s[1].mes_transitions_pre(), (list_int{0}));
  EXPECT_EQ(s[2].mes_transitions_post(), (list_int{1, 2}));
  EXPECT_TRUE(s[2].mes_transitions_pre().empty());
  // The component starting at 0 first takes the source of its incoming transition (2), then the
  // target of its outgoing one (1).
  EXPECT_EQ(d.mes_composantes(), (components{{0, 2, 1}}));
}

TEST(SupEtat, NoKindComponentsStayButFollowTheRenumbering) {
  znt_tpen_fichier d = chart(-1, 3, {{0, 1}});
  // Kind -1 does not recompute components, but the existing ones drop star 1 and renumber star 2
  // to 1.
  d.sup_etat(1);
  EXPECT_EQ(d.mes_composantes(), (components{{0}, {1}}));
  EXPECT_EQ(d.SC_xmin().size(), 2u);
}

TEST(SupEtat, OutOfRangeReportsAndKeepsTheSignature) {
  znt_tpen_fichier d = chart(1, 2, {{0, 1}});
  const int signature = d.modif_signature();
  // -1 and 2 are both outside the two-star table. For transitions, -1 and 1 are outside the
  // one-entry table.
  for (int bad : {-1, 2}) {
    testing::internal::CaptureStderr();
    d.sup_etat(bad);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR in znt_tpen_fichier::sup_etat: out of range\n");
    testing::internal::CaptureStderr();
    d.sup_transition(bad == 2 ? 1 : bad);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR in znt_tpen_fichier::sup_transition: out of range\n");
  }
  // A rejected deletion changes nothing, including the signature.
  EXPECT_EQ(d.modif_signature(), signature);
  EXPECT_EQ(d.nbr_etats(), 2);
  EXPECT_EQ(d.nbr_transitions(), 1);
}

TEST(SupTransition, ShiftsTheFollowingAndSplitsComponents) {
  // This is the cycle 0→1→2→0. After transition 0 is removed, the old transition 2 (2→0) sits at
  // index 1, so the second call removes it.
  znt_tpen_fichier d = chart(2, 3, {{0, 1}, {1, 2}, {2, 0}});
  d.sup_transition(0);
  d.sup_transition(1);
  EXPECT_EQ(ends(d), (edge_list{{1, 2}}));
  // Star 1's outgoing list follows the shift: old transition 1 is now 0.
  EXPECT_EQ(d.ma_table_etats()[1].mes_transitions_post(), (list_int{0}));
  EXPECT_TRUE(d.ma_table_etats()[0].mes_transitions_post().empty());
  EXPECT_EQ(d.mes_composantes(), (components{{0}, {1, 2}}));
}

// ---------------------------------------------------------------------------
// Action purge

TEST(InternalRajActions, RemovesUnreferencedTextsAndRenumbers) {
  znt_tpen_fichier d;
  d.def_modele(3);
  for (const char *text : {"A", "B", "C", "D"}) d.add_fin_action(text);
  // Star 0 uses actions D and B. The transition below uses B, D and B again, so A and C are
  // referenced nowhere.
  d.add_fin_etat(star(0, 0, {3, 1}));
  d.add_fin_etat(star(1, 0));
  d.add_fin_transition(trans(0, 1, {1, 3, 1}));
  const int signature = d.modif_signature();
  d.internal_raj_actions();
  EXPECT_NE(d.modif_signature(), signature);
  // Surviving texts keep their order. B becomes 0 and D becomes 1, and the lists are rewritten in
  // place, repeats included.
  EXPECT_EQ(action_texts(d), (std::vector<String>{"B", "D"}));
  EXPECT_EQ(d.ma_table_etats()[0].mes_actions(), (list_int{1, 0}));
  EXPECT_EQ(d.ma_table_transitions()[0].mes_actions(), (list_int{0, 1, 0}));
}

TEST(InternalRajActions, NothingToRemoveKeepsTheSignature) {
  znt_tpen_fichier d;
  d.add_fin_action("A");
  d.add_fin_etat(star(0, 0, {0}));
  int signature = d.modif_signature();
  d.internal_raj_actions();
  EXPECT_EQ(d.modif_signature(), signature);
  EXPECT_EQ(d.nbr_actions(), 1);

  znt_tpen_fichier empty;
  signature = empty.modif_signature();
  empty.internal_raj_actions();
  EXPECT_EQ(empty.modif_signature(), signature);
}

TEST(InternalRajActions, UnreferencedTableEmptiesAndInvalidIdentsAreLeftAlone) {
  znt_tpen_fichier d;
  for (const char *text : {"A", "B", "C"}) d.add_fin_action(text);
  d.add_fin_etat(star(0, 0, {2, 9, -4}));
  d.internal_raj_actions();
  EXPECT_EQ(action_texts(d), (std::vector<String>{"C"}));
  // Idents 9 and -4 match no text: they neither keep any action nor get renumbered. Only C (ident
  // 2) survives, as 0.
  EXPECT_EQ(d.ma_table_etats()[0].mes_actions(), (list_int{0, 9, -4}));

  znt_tpen_fichier unused;
  unused.add_fin_action("A");
  unused.internal_raj_actions();
  // A table no star or transition refers to is emptied completely.
  EXPECT_EQ(unused.nbr_actions(), 0);
}

// ---------------------------------------------------------------------------
// Components

struct ComponentCase {
  const char *name;
  int kind;
  int stars;
  edge_list edges;
  components expected;
};

class UpdateSimpleConnexite : public testing::TestWithParam<ComponentCase> {};

TEST_P(UpdateSimpleConnexite, GivesBreadthFirstComponentsInStarOrder) {
  const ComponentCase &c = GetParam();
  znt_tpen_fichier d;
  d.def_modele(c.kind);
  std::list<znt_tpen_etat> stars;
  for (int i = 0; i < c.stars; ++i) stars.push_back(star(i, 0));
  std::list<znt_tpen_transition> transitions;
  for (const auto &e : c.edges) transitions.push_back(trans(e.first, e.second));
  // parse_etats and parse_transitions build no components, so update_simple_connexite is the only
  // source of the result.
  d.parse_etats(stars);
  d.parse_transitions(transitions);
  d.update_simple_connexite();
  EXPECT_EQ(d.mes_composantes(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateSimpleConnexite,
    testing::Values(
        ComponentCase{"sources_first", 1, 3, {{2, 0}, {0, 1}}, {{0, 2, 1}}},
        ComponentCase{"isolated_stars", 3, 3, {}, {{0}, {1}, {2}}},
        // from 0: sources of incoming (4 then 3, in transition order), then
        // targets of outgoing (2 then 1)
        ComponentCase{"transition_order", 2, 5, {{0, 2}, {4, 0}, {0, 1}, {3, 0}}, {{0, 4, 3, 2, 1}}},
        // breadth-first, not depth-first
        ComponentCase{"breadth_first", 3, 5, {{0, 1}, {1, 3}, {0, 2}, {2, 4}}, {{0, 1, 2, 3, 4}}},
        // a star queued once even when reached twice
        ComponentCase{"queued_once", 1, 3, {{0, 1}, {0, 2}, {1, 2}, {2, 1}}, {{0, 1, 2}}},
        // components ordered by smallest ident; loops, initial and final
        // transitions and dangling ends link nothing
        ComponentCase{"ignored_ends", 1, 4, {{3, 1}, {0, 0}, {-1, 2}, {2, -1}, {0, 7}},
                      {{0}, {1, 3}, {2}}}),
    [](const testing::TestParamInfo<ComponentCase> &info) { return info.param.name; });

TEST(UpdateSimpleConnexite, NoKindLeavesTheListAsItIs) {
  znt_tpen_fichier d = chart(-1, 2, {});
  // parse_transitions does not touch components, and kind -1 does not recompute them, so the
  // singletons from add_fin_etat remain.
  d.parse_transitions({trans(0, 1)});
  d.update_simple_connexite();
  EXPECT_EQ(d.mes_composantes(), (components{{0}, {1}}));
}

TEST(UpdateSimpleConnexite, BasicAutomatonHasNoComponentsAfterAModelChange) {
  znt_tpen_fichier d = chart(1, 3, {{0, 1}});
  ASSERT_EQ(d.mes_composantes(), (components{{0, 1}, {2}}));
  // Switching to kind 0 does not clear the list itself. The next update does.
  d.def_modele(0);
  d.update_simple_connexite();
  EXPECT_TRUE(d.mes_composantes().empty());
}

TEST(UpdateSimpleConnexite, LongChainLoadsWithoutDeepRecursion) {
  const int n = 100000;
  znt_tpen_fichier d;
  d.def_modele(1);
  // n default-constructed stars.
  std::list<znt_tpen_etat> stars(n);
  std::list<znt_tpen_transition> transitions;
  // The chain runs i→i-1. From star 0, each next star is the source of an incoming transition, so
  // the component reads 0, 1, ..., n-1. A traversal that recursed once per star would go 100000
  // calls deep.
  for (int i = n - 1; i > 0; --i) transitions.push_back(trans(i, i - 1));
  d.parse_etats(stars);
  d.parse_transitions(transitions);
  d.update_simple_connexite();
  ASSERT_EQ(d.mes_composantes().size(), 1u);
  const list_int &c = d.mes_composantes().front();
  ASSERT_EQ(c.size(), static_cast<size_t>(n));
  int expected = 0;
  for (int s : c) ASSERT_EQ(s, expected++);
}

// ---------------------------------------------------------------------------
// Frames and extents

TEST(ComponentFrames, StarsAndTransitionsTouchingTheComponent) {
  znt_tpen_fichier d;
  d.def_modele(1);
  d.add_fin_etat(star(2, 3));
  d.add_fin_etat(star(6, 3));
  d.add_fin_etat(star(20, 20));
  // From star 0 to star 1 with a point below, label "ab" at (4, 1).
  d.add_fin_transition(znt_tpen_transition(0, 1, 1, {4, 8}, 4, 1, 0, "abcdefghijklmnopq", {}));
  // An initial transition into star 2.
  d.add_fin_transition(znt_tpen_transition(-1, 2, 1, {25, 19}, 25, 19, 0, "", {}));
  ASSERT_EQ(d.mes_composantes(), (components{{0, 1}, {2}}));
  using testing::DoubleNear;
  using testing::Pointwise;
  // Stars widen a frame by their radius plus 0.5, and points and labels by 0.5. Star 0 at x 2 with
  // diameter 1 gives xmin 2 - 0.5 - 0.5 = 1. Star 2 at (20, 20) gives xmin 19 and ymax 21. The
  // point (25, 19) gives xmax 25.5 and ymin 18.5. Point (4, 8) gives ymax 8.5.
  EXPECT_THAT(d.SC_xmin(), Pointwise(DoubleNear(1e-9), std::vector<double>{1, 19}));
  EXPECT_THAT(d.SC_xmax(), Pointwise(DoubleNear(1e-9), std::vector<double>{9.5, 25.5}));
  EXPECT_THAT(d.SC_ymin(), Pointwise(DoubleNear(1e-9), std::vector<double>{0.5, 18.5}));
  EXPECT_THAT(d.SC_ymax(), Pointwise(DoubleNear(1e-9), std::vector<double>{8.5, 21}));
}

TEST(ComponentFrames, LargeDiameterWidensTheFrame) {
  znt_tpen_fichier d = chart(1, 1, {});
  d.ma_table_etats()[0].change_mon_diametre(3);
  // A diameter of 3 at (0, 0) gives -1.5 - 0.5 = -2.
  EXPECT_EQ(d.SC_xmin(), std::vector<double>{-2});
  EXPECT_EQ(d.SC_ymax(), std::vector<double>{2});
}

TEST(Extents, LargeurAndHauteurMax) {
  znt_tpen_fichier d;
  // With no stars the width is 10 and the height 0. A star at (-3, -2) changes neither.
  EXPECT_EQ(d.largueur_max(), 10);
  EXPECT_EQ(d.hauteur_max(), 0);
  d.add_fin_etat(star(-3, -2));
  EXPECT_EQ(d.largueur_max(), 10);
  EXPECT_EQ(d.hauteur_max(), 0);
  d.add_fin_etat(star(7, 4));
  d.add_fin_etat(star(5, 9));
  // The rightmost star at x 7 gives a width of 17, and the highest at y 9 gives a height of 9.
  EXPECT_EQ(d.largueur_max(), 17);
  EXPECT_EQ(d.hauteur_max(), 9);
}

// ---------------------------------------------------------------------------
// Diameters

TEST(NormaliseDiametreEtats, RunsWidenStarsOnlyInOrvaneAndSyncCharts) {
  const struct {
    int kind;
    double with_long_run, with_short_run, without_run;
  } cases[] = {{0, 1, 1, 1}, {1, 1, 1, 1}, {-1, 1, 1, 1}, {2, 17 / 3.4, 1, 2.5}, {3, 17 / 3.4, 1, 2.5}};
  for (const auto &c : cases) {
    znt_tpen_fichier d("M", c.kind, {}, {}, {}, {}, {}, {},
                       {znt_declaration_progs(".", "a", "ABCDEFGHIJKLMNOPQ", {}, {}, {}),
                        znt_declaration_progs(".", "b", "AB", {}, {}, {})},
                       {}, {}, {}, {});
    // The run idents are 0 (long name), 1 (short name), none, and 5, which lies beyond the
    // two-entry run table.
    std::list<znt_tpen_etat> stars{star(0, 0, {}, 0), star(0, 0, {}, 1), star(), star(0, 0, {}, 5)};
    // Every star starts at 2.5, so the results show which diameters were reset.
    for (auto &s : stars) s.change_mon_diametre(2.5);
    d.parse_etats(stars);
    d.normalise_diametre_etats();
    const znt_tpen_etat *s = d.ma_table_etats();
    EXPECT_DOUBLE_EQ(s[0].mon_diametre(), c.with_long_run) << "kind " << c.kind;
    EXPECT_DOUBLE_EQ(s[1].mon_diametre(), c.with_short_run) << "kind " << c.kind;
    EXPECT_DOUBLE_EQ(s[2].mon_diametre(), c.without_run) << "kind " << c.kind;
    // a run ident outside the run table is treated as no run
    EXPECT_DOUBLE_EQ(s[3].mon_diametre(), c.without_run) << "kind " << c.kind;
  }
}

// ---------------------------------------------------------------------------
// Self-loop layout

double angle_of(const znt_tpen_transition &t, int point, double x0, double y0) {
  // The angle of point number point around (x0, y0), read from the flat x,y list.
  return std::atan2(t.liste_positions()[2 * point + 1] - y0, t.liste_positions()[2 * point] - x0);
}

znt_tpen_transition loop_at(int s, double x, double y) {
  // A self-loop on star s with points one unit right and above or below, and its label to the
  // right.
  return znt_tpen_transition(s, s, 1, {x + 1, y + 1, x + 1, y - 1}, x + 1, y);
}

TEST(HomogeniseBouclesEtat, SingleLoopSitsRightOfTheStar) {
  znt_tpen_fichier d = chart(3, 2, {{0, 1}});
  d.ma_table_etats()[1].change_mon_diametre(2);
  d.add_fin_transition(loop_at(1, 1, 0));
  d.homogenise_boucles_etat(1);
  const znt_tpen_transition &t = d.ma_table_transitions()[1];
  // With diameter 2, both points end up 2 from the centre, at angles ±6.283/8. The label goes to
  // 1.2 times the diameter, here 2.4, straight to the right.
  EXPECT_NEAR(t.liste_positions()[0], 1 + 2 * std::cos(6.283 / 8), 1e-12);
  EXPECT_NEAR(t.liste_positions()[1], 2 * std::sin(6.283 / 8), 1e-12);
  EXPECT_NEAR(t.liste_positions()[2], 1 + 2 * std::cos(6.283 / 8), 1e-12);
  EXPECT_NEAR(t.liste_positions()[3], -2 * std::sin(6.283 / 8), 1e-12);
  EXPECT_DOUBLE_EQ(t.posx_receptivite(), 1 + 2.4);
  EXPECT_DOUBLE_EQ(t.posy_receptivite(), 0);
  // the other transition is untouched
  EXPECT_TRUE(d.ma_table_transitions()[0].liste_positions().empty());
}

TEST(HomogeniseBouclesEtat, TwoLoopsSpreadAroundTheStar) {
  znt_tpen_fichier d = chart(3, 1, {});
  d.add_fin_transition(loop_at(0, 0, 0));
  d.add_fin_transition(loop_at(0, 0, 0));
  d.homogenise_boucles_etat(0);
  const znt_tpen_transition *t = d.ma_table_transitions();
  // With two loops, the first is centred on angle 0 and the second on 3.1415, each spread ±0.6283.
  // With the default diameter 1, points lie at distance 1 and labels at 1.2.
  EXPECT_NEAR(angle_of(t[0], 0, 0, 0), -0.6283, 1e-12);
  EXPECT_NEAR(angle_of(t[0], 1, 0, 0), 0.6283, 1e-12);
  EXPECT_DOUBLE_EQ(t[0].posx_receptivite(), 1.2);
  EXPECT_DOUBLE_EQ(t[0].posy_receptivite(), 0);
  // atan2 folds angles into (-pi, pi]: 3.7698 reads as 3.7698 - 2 pi.
  EXPECT_NEAR(angle_of(t[1], 0, 0, 0), 2.5132, 1e-12);
  EXPECT_NEAR(angle_of(t[1], 1, 0, 0), 3.7698 - 4 * std::acos(0.0), 1e-12);
  EXPECT_NEAR(t[1].posx_receptivite(), 1.2 * std::cos(3.1415), 1e-12);
  EXPECT_NEAR(t[1].posy_receptivite(), 1.2 * std::sin(3.1415), 1e-12);
  EXPECT_NEAR(std::hypot(t[1].liste_positions()[0], t[1].liste_positions()[1]), 1, 1e-12);
}

TEST(HomogeniseBouclesEtat, LoopWithOnePointGetsTheErrorLines) {
  znt_tpen_fichier d = chart(3, 1, {});
  d.add_fin_transition(znt_tpen_transition(0, 0, 1, {5, 5}, 0, 0));
  testing::internal::CaptureStderr();
  // The loop has a single point, so moving point 1 fails with these lines, while point 0 is still
  // placed.
  d.homogenise_boucles_etat(0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "probleme dans znt_tpen_transition:: modif_coords_point();\npoint 1 non trouve ...\n");
  EXPECT_NEAR(d.ma_table_transitions()[0].liste_positions()[0], std::cos(6.283 / 8), 1e-12);
}

TEST(HomogeniseBouclesEtat, OutOfRangeOrNoLoopDoesNothing) {
  znt_tpen_fichier d = chart(3, 2, {{0, 1}});
  const int signature = d.modif_signature();
  testing::internal::CaptureStderr();
  // Indices 5 and -1 are out of range, and star 0 has no self-loop. All three calls write nothing,
  // move nothing and leave the signature.
  d.homogenise_boucles_etat(5);
  d.homogenise_boucles_etat(-1);
  d.homogenise_boucles_etat(0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(d.modif_signature(), signature);
  EXPECT_TRUE(d.ma_table_transitions()[0].liste_positions().empty());
}

// ---------------------------------------------------------------------------
// Modification signature

TEST(Signature, EveryEditRenewsIt) {
  // Captureless lambdas convert to plain function pointers, so every edit fits one type.
  const std::vector<std::pair<const char *, void (*)(znt_tpen_fichier &)>> edits = {
      {"def_modele", [](znt_tpen_fichier &d) { d.def_modele(1); }},
      {"def_nom_module", [](znt_tpen_fichier &d) { d.def_nom_module("M"); }},
      {"add_type existing", [](znt_tpen_fichier &d) { d.add_type("bool"); }},
      {"add_fin_etat", [](znt_tpen_fichier &d) { d.add_fin_etat(star()); }},
      {"add_fin_transition", [](znt_tpen_fichier &d) { d.add_fin_transition(trans(0, 1)); }},
      {"add_fin_action", [](znt_tpen_fichier &d) { d.add_fin_action("x"); }},
      {"sup_etat", [](znt_tpen_fichier &d) { d.sup_etat(0); }},
      {"sup_transition", [](znt_tpen_fichier &d) { d.sup_transition(0); }},
      {"change_modif_signature", [](znt_tpen_fichier &d) { d.change_modif_signature(); }},
  };
  for (const auto &edit : edits) {
    znt_tpen_fichier d = chart(1, 2, {{0, 1}});
    // The type is added first so the add_type edit finds an existing name. It is also outside the
    // measured window.
    d.add_type("bool");
    const int before = d.modif_signature();
    edit.second(d);
    EXPECT_NE(d.modif_signature(), before) << edit.first;
  }
}

TEST(Signature, DerivedDataUpdatesLeaveIt) {
  znt_tpen_fichier d = chart(3, 2, {{0, 1}, {1, 1}});
  const int before = d.modif_signature();
  // Derived updates, encapsulation and the two parse calls leave the signature alone. Only the
  // edits above renew it.
  d.homogenise_boucles_etat(1);
  d.normalise_diametre_etats();
  d.update_simple_connexite();
  d.raj_pre_post_transitions();
  d.set_encapsulation();
  d.parse_etats({star(), star()});
  d.parse_transitions({trans(0, 1)});
  EXPECT_EQ(d.modif_signature(), before);
}

TEST(Signature, IsTheClockTimeWithinTheYear) {
  // (seconds mod 31536000) * 10^6 + microseconds, wrapped to 32 bits.
  auto expected_at = [](long seconds, long micro) {
    const std::uint32_t bits =
        static_cast<std::uint32_t>(seconds % 31536000) * 1000000u + static_cast<std::uint32_t>(micro);
    // Reinterprets the 32 wrapped bits as a signed int.
    return static_cast<std::int64_t>(bits) - (bits > 0x7fffffffu ? (std::int64_t{1} << 32) : 0);
  };
  timeval before, after;
  gettimeofday(&before, nullptr);
  znt_tpen_fichier d;
  gettimeofday(&after, nullptr);
  // Compare on the unwrapped microsecond scale (mod 2^32) to allow for the
  // call in between.
  const std::uint32_t low = static_cast<std::uint32_t>(expected_at(before.tv_sec, before.tv_usec));
  const std::uint32_t high = static_cast<std::uint32_t>(expected_at(after.tv_sec, after.tv_usec));
  const std::uint32_t got = static_cast<std::uint32_t>(d.modif_signature());
  // Unsigned differences keep the window valid across a wrap. If low is 4294967290 and high wraps
  // to 5, then high - low is 11, and a got of 2 gives got - low = 8, inside the window.
  EXPECT_LE(got - low, high - low);
}

}  // namespace
