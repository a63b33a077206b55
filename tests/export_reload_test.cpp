// A chart exports the same whether it was built edit by edit or saved and
// loaded again: the derived data the exports read (components, diameters)
// follows one rule in both ways.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "chartfile/parse_znt.h"
#include "model/znt_norm.h"
#include "test_support.h"

namespace {

using test_support::read_file;
using test_support::TempDir;

// Two unconnected parts, as the editor builds them: a -> b and c alone.
std::unique_ptr<znt_tpen_fichier> edited_chart(int kind) {
  // The chart is built only through add_fin_etat and add_fin_transition. It skips the
  // update_simple_connexite and raj_pre_post_transitions calls that the chart helpers in the other
  // files make, so any components or diameters the exports read must be derived by the same rule
  // as after parsing. Transitions with source -1 lead into a and c from their control points.
  auto d = std::make_unique<znt_tpen_fichier>("m", kind, list_String{"pure"},
                                              std::list<znt_declaration_variables>{{"pure", "go"}},
                                              std::list<znt_declaration_variables>{},
                                              std::list<znt_declaration_variables>{},
                                              std::list<znt_declaration_variables>{},
                                              std::list<znt_declaration_variables>{},
                                              std::list<znt_declaration_progs>{},
                                              std::list<znt_declaration_functions>{},
                                              std::list<znt_declaration_constants>{},
                                              std::list<znt_declaration_pres>{}, list_String{});
  d->add_fin_etat(znt_tpen_etat(1, "a", 1, 1, znt_run_instance()));
  d->add_fin_etat(znt_tpen_etat(1, "b", 3, 1, znt_run_instance()));
  d->add_fin_etat(znt_tpen_etat(1, "c", 6, 1, znt_run_instance()));
  d->add_fin_transition(znt_tpen_transition(-1, 0, 0, {0.5, 0.5}, 0.5, 0.5, 0, "", {}));
  d->add_fin_transition(znt_tpen_transition(0, 1, 0, {}, 2, 1.5, 0, "go", {}));
  d->add_fin_transition(znt_tpen_transition(-1, 2, 0, {5.5, 0.5}, 5.5, 0.5, 0, "", {}));
  return d;
}

// The full text of the three export files, kept as strings so a later export into the same
// directory can overwrite the files without losing them.
struct Exports {
  std::string svg, fig, ov;
};

// Stdout and stderr are captured so the exporters' messages stay out of the test log. The captured
// text is fetched only to end the capture and is then dropped.
Exports exports_of(const znt_tpen_fichier &d, const TempDir &dir) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  d.put_inkscape(dir.file("out.svg"), "m");
  d.put_xfig(dir.file("out.fig"), "m");
  d.put_ov(dir.file("out.ov"), "m");
  testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  return {read_file(dir.file("out.svg")), read_file(dir.file("out.fig")),
          read_file(dir.file("out.ov"))};
}

TEST(ExportAfterReload, EveryKindExportsTheSameBuiltOrLoaded) {
  // All four model kinds, each with a fresh directory, so one kind's files never feed the next.
  for (int kind : {0, 1, 2, 3}) {
    TempDir dir;
    const std::unique_ptr<znt_tpen_fichier> edited = edited_chart(kind);
    const Exports before = exports_of(*edited, dir);
    // The reload path: save as .znt, then parse that file. Its stdout is captured like the
    // exports'.
    ASSERT_TRUE(edited->put_znt(dir.file("chart.znt"), "m"));
    testing::internal::CaptureStdout();
    const std::unique_ptr<znt_tpen_fichier> loaded = parse(dir.file("chart.znt"));
    testing::internal::GetCapturedStdout();
    // ASSERT leaves the whole test, so the kinds after a failing one are not checked.
    ASSERT_TRUE(loaded) << "kind " << kind;
    const Exports after = exports_of(*loaded, dir);
    EXPECT_EQ(before.svg, after.svg) << "kind " << kind;
    EXPECT_EQ(before.fig, after.fig) << "kind " << kind;
    EXPECT_EQ(before.ov, after.ov) << "kind " << kind;
    // A basic automaton is one automaton: no component frame in its SVG.
    const bool framed = before.svg.find("stroke-dasharray") != std::string::npos;
    // This also rules out both exports agreeing only because neither drew a frame: kinds 1 to 3
    // must show the dashed frames of the two parts.
    EXPECT_EQ(framed, kind != 0) << "kind " << kind;
  }
}

}  // namespace
