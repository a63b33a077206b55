// Declaration records, the run instance's renamings and internal names.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "model/znt_norm.h"

namespace {

// Variable, constant, function and program records start with "?" placeholders, pres start with
// empty names, and a run instance starts with ident -1 and no renaming.
TEST(DeclarationRecords, DefaultsAreTheDocumentedPlaceholders) {
  znt_declaration_variables v;
  EXPECT_EQ(v.typev(), "?");
  EXPECT_EQ(v.nom(), "?");
  znt_declaration_constants c;
  EXPECT_EQ(c.typev(), "?");
  EXPECT_EQ(c.name(), "?");
  // A constant holds nb_slots value slots, all empty until set.
  for (int i = 0; i < znt_declaration_constants::nb_slots; ++i) EXPECT_EQ(c.value(i), "");
  znt_declaration_functions f;
  EXPECT_EQ(f.name(), "?");
  EXPECT_EQ(f.result(), "?");
  EXPECT_TRUE(f.arguments().empty());
  znt_declaration_progs p;
  EXPECT_EQ(p.nom_module(), "?");
  EXPECT_EQ(p.nom_fichier(), "?");
  EXPECT_EQ(p.chemin(), "?");
  znt_declaration_pres pre;
  EXPECT_EQ(pre.prename(), "");
  EXPECT_EQ(pre.actualname(), "");
  EXPECT_EQ(pre.initialname(), "");
  znt_run_instance run;
  EXPECT_EQ(run.ident(), -1);
  EXPECT_EQ(run.renaming(), "");
}

// operator< compares names first and types only on equal names. "integer a" < "boolean b" because
// a < b, while "boolean a" < "integer a" by type.
TEST(DeclarationVariables, EqualityAndOrderByNameThenType) {
  const znt_declaration_variables int_a("integer", "a"), bool_b("boolean", "b"),
      bool_a("boolean", "a");
  EXPECT_TRUE(int_a < bool_b);
  EXPECT_FALSE(bool_b < int_a);
  EXPECT_TRUE(bool_a < int_a);  // same name: by type
  EXPECT_EQ(int_a, znt_declaration_variables("integer", "a"));
  EXPECT_NE(int_a, bool_a);

  // The std::set orders by that operator<, so it yields both a's, boolean first, and then b.
  std::set<znt_declaration_variables> sorted{bool_b, int_a, bool_a};
  std::vector<String> names;
  for (const auto &v : sorted) names.push_back(v.typev() + " " + v.nom());
  EXPECT_EQ(names, (std::vector<String>{"boolean a", "integer a", "boolean b"}));
}

// The loader takes (slot, text) pairs. Slots 7 and -1 lie outside the slots 0..5 used here and are
// ignored, leaving the other slots empty.
TEST(DeclarationConstants, LoaderPairsSetSlotsIgnoringUnknownIndexes) {
  const znt_declaration_constants c("integer", "N", {{0, "1"}, {3, "TRUE"}, {7, "x"}, {-1, "y"}});
  EXPECT_EQ(c.value(0), "1");
  EXPECT_EQ(c.value(3), "TRUE");
  for (int i : {1, 2, 4, 5}) EXPECT_EQ(c.value(i), "") << "slot " << i;

  // When a slot appears twice, the later pair wins.
  const znt_declaration_constants later("integer", "N", {{2, "first"}, {2, "second"}});
  EXPECT_EQ(later.value(2), "second");
}

TEST(DeclarationConstants, SettingASlot) {
  znt_declaration_constants c("float", "PI");
  c.value(5, "3.14");
  EXPECT_EQ(c.value(5), "3.14");
  EXPECT_EQ(c.value(0), "");
}

TEST(DeclarationConstants, OutOfRangeSlotsReportAndChangeNothing) {
  znt_declaration_constants c("integer", "N", {{0, "1"}});
  for (int bad : {-1, 6}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.value(bad), "???");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "internal error in znt_declaration_constants::value(int)! \n");

    testing::internal::CaptureStderr();
    c.value(bad, "z");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "internal error in znt_declaration_constants::value(int,String)! \n");
  }
  // The final loop shows that the rejected writes left every slot as it was, with only slot 0 set.
  for (int i = 0; i < znt_declaration_constants::nb_slots; ++i)
    EXPECT_EQ(c.value(i), i == 0 ? "1" : "") << "slot " << i;
}

// Equality compares only the directory, file and module. The three signal lists differ between a
// and b, yet a == b, while any change to the first three arguments breaks equality.
TEST(DeclarationProgs, EqualityIgnoresTheSignalLists) {
  const znt_declaration_progs a("../runs", "counter", "COUNTER",
                                {znt_declaration_variables("boolean", "tick")}, {}, {});
  const znt_declaration_progs b("../runs", "counter", "COUNTER", {},
                                {znt_declaration_variables("boolean", "s")},
                                {znt_declaration_variables("integer", "n")});
  EXPECT_EQ(a, b);
  EXPECT_NE(a, znt_declaration_progs(".", "counter", "COUNTER", {}, {}, {}));
  EXPECT_NE(a, znt_declaration_progs("../runs", "counter2", "COUNTER", {}, {}, {}));
  EXPECT_NE(a, znt_declaration_progs("../runs", "counter", "OTHER", {}, {}, {}));
  // The fifth constructor argument becomes my_sensors_list and the sixth becomes my_outputs_list.
  EXPECT_EQ(b.my_sensors_list().size(), 1u);
  EXPECT_EQ(b.my_outputs_list().front().nom(), "n");
}

// The two-name constructor stores "---" as the initial name, and the three-name constructor stores
// the name it is given.
TEST(DeclarationPres, TwoNameConstructorHasNoInitialValue) {
  const znt_declaration_pres p("pre_a", "a");
  EXPECT_EQ(p.prename(), "pre_a");
  EXPECT_EQ(p.actualname(), "a");
  EXPECT_EQ(p.initialname(), "---");
  EXPECT_EQ(znt_declaration_pres("pre_a", "a", "ZERO").initialname(), "ZERO");
}

struct RenamingCase {
  const char *renaming;
  const char *signal;
  const char *expected;
};

class RenamingSignal : public testing::TestWithParam<RenamingCase> {};

// The renaming is a comma-separated list of actual\formal pairs. renaming_signal returns the
// actual name of the pair whose formal matches the signal, or the signal itself when none matches.
TEST_P(RenamingSignal, GivesTheActualName) {
  const RenamingCase &c = GetParam();
  EXPECT_EQ(znt_run_instance(0, c.renaming).renaming_signal(c.signal), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenamingSignal,
    testing::Values(RenamingCase{"a\\x,b\\y", "y", "b"}, RenamingCase{"a\\x,b\\y", "x", "a"},
                    RenamingCase{"a\\x,b\\y", "z", "z"}, RenamingCase{"", "y", "y"},
                    // blanks around the actual name are kept
                    RenamingCase{" a \\x, b \\ y", "y", " b "},
                    // only whole words match
                    RenamingCase{"a\\xy", "x", "x"},
                    // the signal at the very start has no pair before it
                    RenamingCase{"y", "y", "y"},
                    // a signal that is only an actual name is not renamed
                    RenamingCase{"y\\x,x\\z", "y", "y"},
                    // swapped names: each formal finds its own actual
                    RenamingCase{"y\\x,x\\y", "y", "x"},
                    RenamingCase{"y\\x,x\\y", "x", "y"},
                    // an empty actual name leaves the signal unchanged
                    RenamingCase{"\\x", "x", "x"}));

// Each name is 16 capital letters, and two successive calls give different names.
TEST(GenereNom, SixteenCapitalLettersAndFreshEachTime) {
  const String a = znt_norm_genere_nom(), b = znt_norm_genere_nom();
  for (const String &name : {a, b}) {
    ASSERT_EQ(name.size(), 16u);
    EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; }))
        << name;
  }
  EXPECT_NE(a, b);
}

TEST(GenereNom, SequenceFollowsTheUnseededGenerator) {
  // Restarting the generator at its default seed restarts the sequence, so
  // every run of the program generates the same names.
  std::srand(1);
  const String first = znt_norm_genere_nom(), second = znt_norm_genere_nom();
  // Reseeding with the same value also keeps the comparison independent of the names that earlier
  // tests drew.
  std::srand(1);
  EXPECT_EQ(znt_norm_genere_nom(), first);
  EXPECT_EQ(znt_norm_genere_nom(), second);
}

}  // namespace
