// Message windows: the "Messages" report window, the toolkit's message box
// and input dialog behind the String helpers, and the browser helpers.
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "editor/formspp.h"
#include "editor_driver.h"
#include "test_support.h"

namespace {

using test_support::file_exists;
using test_support::read_file;
using test_support::TempDir;
using test_support::dialog_script;
using test_support::find_widget;

// Browser lines are numbered from 1 to size(), so the loop is 1-based and inclusive.
std::vector<String> browser_lines(Fl_Browser *browser) {
  std::vector<String> lines;
  for (int i = 1; i <= browser->size(); ++i) lines.push_back(browser->text(i));
  return lines;
}

class Messages : public ::testing::Test {
 protected:
  // Hooks set by one test (choose_file, message) are cleared so they never reach the next test's
  // dialogs.
  void TearDown() override { fl_reset_dialog_hooks(); }
};

TEST_F(Messages, ReportWindowShowsOneLinePerLineFeed) {
  const struct {
    const char *text;
    std::vector<String> lines;
  } cases[] = {
      {"a\nb\n", {"a", "b"}},
      {"a\n\nb", {"a", "", "b"}},
      {"single", {"single"}},
      {"x\n\n\n", {"x", "", ""}},
  };
  for (const auto &c : cases) {
    std::vector<String> shown;
    dialog_script script([&](Fl_Window *w) {
      ASSERT_NE(w, nullptr);
      EXPECT_STREQ(w->label(), "Messages");
      // The lines are read before Quit is pressed, since Quit ends the window.
      if (Fl_Browser *browser = find_widget<Fl_Browser>(w)) shown = browser_lines(browser);
      find_widget<Fl_Button>(w, "Quit")->do_callback();
    });
    fl_show_Sbigmessages(c.text, 80);
    EXPECT_TRUE(script.ran);
    EXPECT_FALSE(script.rescued);
    EXPECT_EQ(shown, c.lines) << c.text;
  }
}

// For a width argument of 80 the window is 490 by 570: a 480-wide browser at x 5 leaves 5 pixels
// on each side, with the buttons below it at y 530.
TEST_F(Messages, ReportWindowLayoutFollowsTheWidth) {
  dialog_script script([](Fl_Window *w) {
    EXPECT_EQ(w->w(), 490);
    EXPECT_EQ(w->h(), 570);
    EXPECT_TRUE(w->modal());
    Fl_Browser *browser = find_widget<Fl_Browser>(w);
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->type(), FL_MULTI_BROWSER);
    EXPECT_EQ(browser->x(), 5);
    EXPECT_EQ(browser->y(), 10);
    EXPECT_EQ(browser->w(), 480);
    EXPECT_EQ(browser->h(), 500);
    Fl_Button *quit = find_widget<Fl_Button>(w, "Quit");
    Fl_Button *save = find_widget<Fl_Button>(w, "save");
    ASSERT_NE(quit, nullptr);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(quit->x(), 250);
    EXPECT_EQ(save->x(), 80);
    EXPECT_EQ(save->y(), 530);
    quit->do_callback();
  });
  fl_show_Sbigmessages("report\n", 80);
  EXPECT_FALSE(script.rescued);
}

TEST_F(Messages, SaveWritesTheWholeReportAndKeepsTheWindowOpen) {
  TempDir dir;
  const String report = "first line\n\nthird line\n";
  std::vector<String> titles;
  // Answers are used front to back: the empty first one stands for a cancelled chooser, and the
  // second gives the path.
  std::vector<String> answers = {"", dir.file("report.txt")};  // cancelled, then a path
  fl_dialog_hooks().choose_file = [&](const String &title, const String &pattern,
                                      const String &proposed) {
    titles.push_back(title + "|" + pattern + "|" + proposed);
    String answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  };
  dialog_script script([](Fl_Window *w) {
    Fl_Button *save = find_widget<Fl_Button>(w, "save");
    save->do_callback();  // cancelled: nothing written
    save->do_callback();
    find_widget<Fl_Button>(w, "Quit")->do_callback();
  });
  fl_show_Sbigmessages(report, 80);
  EXPECT_FALSE(script.rescued);
  // Both presses get the same title and "*.txt" pattern, with no proposed name.
  EXPECT_EQ(titles, (std::vector<String>{"save message|*.txt|", "save message|*.txt|"}));
  // The file holds the report exactly as given, including its empty line and final line feed.
  EXPECT_EQ(read_file(dir.file("report.txt")), report);
}

// A report that cannot be written is not lost silently: the user is told
// why, and an old file at that path stays as it was.
TEST_F(Messages, SaveToAnUnwritablePathSaysWhy) {
  TempDir dir;
  // The folder "missing" does not exist, so the file cannot be opened and the reason shown is the
  // system's "No such file or directory".
  const String target = dir.file("missing/report.txt");
  fl_dialog_hooks().choose_file = [&](const String &, const String &, const String &) {
    return target;
  };
  std::vector<String> shown;
  fl_dialog_hooks().message = [&](const String &text) { shown.push_back(text); };
  dialog_script script([](Fl_Window *w) {
    find_widget<Fl_Button>(w, "save")->do_callback();
    find_widget<Fl_Button>(w, "Quit")->do_callback();
  });
  ::testing::internal::CaptureStderr();
  fl_show_Sbigmessages("lost\n", 80);
  // The failure goes to the user through the message hook, with nothing printed on stderr.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(script.rescued);
  EXPECT_FALSE(file_exists(target));
  EXPECT_EQ(shown,
            std::vector<String>{"\nFILE NOT WRITTEN: " + target + ": No such file or directory\n"});
}

TEST_F(Messages, ClosingTheReportWindowEndsIt) {
  // FL_CLOSE is what a window-manager close delivers; after it no toolkit window remains open.
  dialog_script script([](Fl_Window *w) { Fl::handle(FL_CLOSE, w); });
  fl_show_Sbigmessages("closed by the window manager\n", 80);
  EXPECT_TRUE(script.ran);
  EXPECT_FALSE(script.rescued);
  EXPECT_EQ(Fl::first_window(), nullptr);
}

TEST_F(Messages, MessageBoxShowsTheTextVerbatim) {
  // The percent signs check that the text is shown as given and never read as a format.
  const String text = "100% sure: %s stays\nsecond line";
  bool found = false;
  dialog_script script([&](Fl_Window *w) {
    found = find_widget<Fl_Widget>(w, text.c_str()) != nullptr;
    find_widget<Fl_Button>(w, "Close")->do_callback();
  });
  fl_show_Smessages(text);
  EXPECT_TRUE(found);
  EXPECT_FALSE(script.rescued);
}

TEST_F(Messages, ThreeLineMessageJoinsItsLines) {
  std::vector<String> shown;
  fl_dialog_hooks().message = [&](const String &text) { shown.push_back(text); };
  // The three parts are always joined by line feeds, even when empty: "", "FILE NOT FOUND!", ""
  // gives "\nFILE NOT FOUND!\n".
  fl_show_Smessage3("", "FILE NOT FOUND!", "");
  fl_show_Smessage3("a", "b", "c");
  EXPECT_EQ(shown, (std::vector<String>{"\nFILE NOT FOUND!\n", "a\nb\nc"}));
}

TEST_F(Messages, InputDialogProposesTheTextAndReturnsTheAnswer) {
  String proposed;
  dialog_script script([&](Fl_Window *w) {
    Fl_Input *input = find_widget<Fl_Input>(w);
    ASSERT_NE(input, nullptr);
    proposed = input->value();
    input->value("typed name");
    find_widget<Fl_Button>(w, "OK")->do_callback();
  });
  // The second argument is put into the input field, and OK returns whatever the field holds by
  // then.
  EXPECT_EQ(fl_show_Sinput("New module name", "old name"), "typed name");
  EXPECT_EQ(proposed, "old name");
  EXPECT_FALSE(script.rescued);
}

TEST_F(Messages, CancelledInputDialogGivesTheEmptyString) {
  dialog_script script([](Fl_Window *w) { find_widget<Fl_Button>(w, "Cancel")->do_callback(); });
  // Cancel gives the empty string, the same result as an empty answer.
  EXPECT_EQ(fl_show_Sinput("New module name", "old name"), "");
  EXPECT_FALSE(script.rescued);
}

TEST_F(Messages, BrowserLineIsAddedOnlyWhenNew) {
  Fl_Hold_Browser browser(0, 0, 100, 100);
  // The result is 1 when the line was added and 0 when an equal line exists; the match is exact,
  // so "A" and "a " both count as new.
  EXPECT_EQ(fl_add_browser_Sline_if_new(&browser, "a"), 1);
  EXPECT_EQ(fl_add_browser_Sline_if_new(&browser, "a"), 0);
  EXPECT_EQ(fl_add_browser_Sline_if_new(&browser, "A"), 1);
  EXPECT_EQ(fl_add_browser_Sline_if_new(&browser, "a "), 1);
  // fl_add_browser_Sline adds "a" again although it is already listed.
  fl_add_browser_Sline(&browser, "a");  // the plain helper always appends
  EXPECT_EQ(browser_lines(&browser), (std::vector<String>{"a", "A", "a ", "a"}));
}

TEST_F(Messages, SetSinputSetsTheValue) {
  Fl_Input input(0, 0, 100, 20);
  // The helper takes a String, so the value is given as the string itself, spaces included.
  fl_set_Sinput(&input, "value with spaces");
  EXPECT_STREQ(input.value(), "value with spaces");
}

}  // namespace
