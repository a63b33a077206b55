// The declaration dialogs, driven through their widgets (each step of a
// script runs at the start of one pass of the dialog's loop), and the view's
// declaration commands that replace the chart's tables with their results.
#include <FL/Fl.H>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include "editor/formspp.h"
#include "editor/visu.h"
#include "editor/visu_dialogs.h"
#include "dialog_script.h"
#include "test_support.h"

namespace {

void select_line(OFD_table_form &f, int line) { f.list()->select(line); }

// Casts a script step's dialog to the form the step drives. A reference dynamic_cast throws
// std::bad_cast when the running dialog is another form, so a step run against the wrong dialog
// fails loudly instead of touching the wrong widgets.
template <class Form>
Form &as(OFD_dialog &d) {
  return dynamic_cast<Form &>(d);
}

// Types name into the name input and presses add.
template <class Form>
Step add_name(const String &name) {
  // The name is captured by value, so the step stays valid after the caller's argument is gone,
  // since it runs later inside the dialog's loop.
  return [name](OFD_dialog &d) {
    as<Form>(d).name_input()->value(name.c_str());
    press(as<Form>(d).add_button());
  };
}

template <class Form>
Step press_ok() {
  // A stateless step that ends the dialog through its OK button, after which activation() returns
  // 1 in the tests below.
  return [](OFD_dialog &d) { press(as<Form>(d).ok_button()); };
}

// A chart file with a module name, one input and one output.
String chart_text(const String &module, const String &input, const String &output) {
  // The text holds every section a chart file is read with, each closed by ";" and most left
  // empty. Only the module name, one boolean input and one boolean output vary, and these are what
  // the run tests read back from the file.
  return "Name: " + module +
         " : synccharts_model:;\n\nType:\nboolean\n;\n\nInput:\n" + input +
         ": boolean\n;\n\nSensor:\n;\n\nOutput:\n" + output +
         ": boolean\n;\n\nLocal:\n;\n\nVariable:\n;\n\nRun:\n;\n\nFunction:\n;\n\n"
         "Constant:\n;\n\nPre:\n;\n\nAction:\n;\n\nStar:\n;\n\nTransition:\n;\n";
}

// Shared fixture: the message hook is replaced by one that records each text, so refusals can be
// compared word for word with no dialog on screen.
class Declarations : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set in SetUp so that refusals raised while a form is built or run all land in messages.
    fl_dialog_hooks().message = [this](const String &text) { messages.push_back(text); };
  }
  // Restores the hooks, so the recording lambda, which captures this fixture, does not outlive it.
  void TearDown() override { fl_reset_dialog_hooks(); }
  std::vector<String> messages;
};

// ---------------------------------------------------------------------------
// Signals and variables

using SignalsDialog = Declarations;

// Kinds 2 and 3 put "pure" before the given types, kinds 0 and 1 list the types alone, and in
// every kind the first entry starts selected.
TEST_F(SignalsDialog, TypeChoiceStartsWithPureOnlyInOrvaneAndSyncCharts) {
  const String types[] = {"bool", "integer"};
  const struct {
    int kind;
    std::vector<String> items;
  } cases[] = {{0, {"bool", "integer"}},
               {1, {"bool", "integer"}},
               {2, {"pure", "bool", "integer"}},
               {3, {"pure", "bool", "integer"}}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.kind);
    OFD_IO_form form(nullptr, c.kind, "INPUTS", 0, nullptr, 2, types);
    std::vector<String> items;
    // size() of an FLTK choice also counts the menu's closing null item, hence size() - 1 real
    // entries.
    for (int i = 0; i < form.type_choice()->size() - 1; ++i) items.push_back(form.nom_type_signal(i));
    EXPECT_EQ(items, c.items);
    EXPECT_EQ(form.type_choice()->value(), 0);
    // An index outside the choice gives an empty name rather than failing.
    EXPECT_EQ(form.nom_type_signal(-1), "");
  }
}

TEST_F(SignalsDialog, AddedNamesAreTrimmedCheckedAndComeBackAsRecords) {
  const String types[] = {"integer"};
  const znt_declaration_variables table[] = {{"integer", "X"}};
  // Kind 2, so type index 0 is "pure" and index 1 the single given type "integer"; the table's one
  // entry is shown first.
  OFD_IO_form form(nullptr, 2, "OUTPUTS", 1, table, 1, types);
  EXPECT_STREQ(form.title_box()->label(), "OUTPUTS monitor");
  // "  A " is trimmed and added as pure, and the field is left empty. With type 1 chosen, "A"
  // again is no duplicate because its line "integer: A" differs from "pure: A". " x1 " shows that
  // names may be lowercase with digits.
  Script script({add_name<OFD_IO_form>("  A "),
                 [](OFD_dialog &d) {
                   EXPECT_STREQ(as<OFD_IO_form>(d).name_input()->value(), "");
                   as<OFD_IO_form>(d).type_choice()->value(1);
                 },
                 add_name<OFD_IO_form>("A"), add_name<OFD_IO_form>(" x1 "), press_ok<OFD_IO_form>()});
  ASSERT_EQ(form.activation(), 1);
  EXPECT_EQ(form.lines(),
            (std::vector<String>{"integer: X", "pure: A", "integer: A", "integer: x1"}));
  // value() gives the records in list order, the prefilled entry first.
  EXPECT_EQ(form.value(), (std::list<znt_declaration_variables>{
                              {"integer", "X"}, {"pure", "A"}, {"integer", "A"}, {"integer", "x1"}}));
  EXPECT_TRUE(messages.empty());
}

// Types name into the focused name input and presses Enter, as the toolkit
// delivers the key.
template <class Form>
Step enter_name(const String &name) {
  // Fakes the key event FLTK would deliver. The focus goes to the name field first so the key
  // reaches it, then the key's symbol, text and length are set and the event is handed to the
  // dialog's window through Fl::handle.
  return [name](OFD_dialog &d) {
    Fl_Input *input = as<Form>(d).name_input();
    input->take_focus();
    input->value(name.c_str());
    Fl::e_keysym = FL_Enter;
    // e_text is a non-const char pointer; the cast only lets it point at the literal.
    Fl::e_text = const_cast<char *>("\r");
    Fl::e_length = 1;
    Fl::handle(FL_KEYBOARD, d.form());
  };
}

// Enter adds the name and leaves the focus in the name field, ready for the
// next one; so does the add button.
TEST_F(SignalsDialog, EnterAddsTheNameAndKeepsTheFocusInTheField) {
  const String types[] = {"integer"};
  OFD_IO_form form(nullptr, 3, "INPUTS", 0, nullptr, 1, types);
  // Checked after each add: the focus is still in the name field, and the field was cleared for
  // the next name.
  auto focus_in_name = [](OFD_dialog &d) {
    EXPECT_EQ(Fl::focus(), as<OFD_IO_form>(d).name_input());
    EXPECT_STREQ(as<OFD_IO_form>(d).name_input()->value(), "");
  };
  // Kind 3 lists "pure" first, so every name comes back as pure, whether added by Enter or by the
  // add button.
  Script script({enter_name<OFD_IO_form>("car"), focus_in_name, enter_name<OFD_IO_form>("tick"),
                 focus_in_name, add_name<OFD_IO_form>("z"), focus_in_name,
                 press_ok<OFD_IO_form>()});
  ASSERT_EQ(form.activation(), 1);
  EXPECT_EQ(form.lines(), (std::vector<String>{"pure: car", "pure: tick", "pure: z"}));
  EXPECT_TRUE(messages.empty());
}

// Each dialog lives in its own block, so it is destroyed before the next one runs its loop.
TEST_F(SignalsDialog, EnterAddsInTheOtherDeclarationDialogs) {
  const String types[] = {"integer"};
  {
    OFD_TYPE_form form(nullptr, 0, nullptr);
    Script script({enter_name<OFD_TYPE_form>("T1"), enter_name<OFD_TYPE_form>("T2"),
                   press_ok<OFD_TYPE_form>()});
    ASSERT_EQ(form.activation(), 1);
    EXPECT_EQ(form.lines(), (std::vector<String>{"T1", "T2"}));
  }
  {
    // A function added by Enter takes the first type as its result and has no parameters, shown as
    // "integer f()".
    OFD_FUNCTION_form form(nullptr, 3, 0, nullptr, 1, types);
    Script script({enter_name<OFD_FUNCTION_form>("f"), press_ok<OFD_FUNCTION_form>()});
    ASSERT_EQ(form.activation(), 1);
    EXPECT_EQ(form.lines(), (std::vector<String>{"integer f()"}));
  }
  {
    OFD_CONSTANT_form form(nullptr, 3, 0, nullptr, 1, types);
    Script script({enter_name<OFD_CONSTANT_form>("N"), press_ok<OFD_CONSTANT_form>()});
    ASSERT_EQ(form.activation(), 1);
    // A constant line shows its six value slots, each after " = ". All are empty here, hence the
    // run of bare separators.
    EXPECT_EQ(form.lines(), (std::vector<String>{"integer N =  =  =  =  =  = "}));
  }
  EXPECT_TRUE(messages.empty());
}

// Invalid names stay in the field as typed, so they can be corrected. A duplicate empties the
// field. A blank name adds nothing and gives no message.
TEST_F(SignalsDialog, InvalidAndDuplicateNamesAreRefusedWithTheirMessages) {
  const String types[] = {"bool"};
  OFD_IO_form form(nullptr, 0, "INPUTS", 0, nullptr, 1, types);
  // "1x" starts with a digit and "x_" ends with an underscore; both get the invalid-name message.
  Script script({add_name<OFD_IO_form>("1x"),
                 [](OFD_dialog &d) {
                   EXPECT_STREQ(as<OFD_IO_form>(d).name_input()->value(), "1x");
                 },
                 add_name<OFD_IO_form>("x_"), add_name<OFD_IO_form>("a"),
                 add_name<OFD_IO_form>("a"),
                 [](OFD_dialog &d) { EXPECT_STREQ(as<OFD_IO_form>(d).name_input()->value(), ""); },
                 add_name<OFD_IO_form>("   "), press_ok<OFD_IO_form>()});
  ASSERT_EQ(form.activation(), 1);
  // The duplicate message quotes the whole line "bool: a", not the bare name; "   " gave no
  // message at all.
  EXPECT_EQ(messages, (std::vector<String>{"\"1x\"\n is not a correct variable name",
                                           "\"x_\"\n is not a correct variable name",
                                           "\"bool: a\"\n is already defined..."}));
  EXPECT_EQ(form.lines(), std::vector<String>{"bool: a"});
}

TEST_F(SignalsDialog, DelSignalRemovesTheSelectedLineOnly) {
  const String types[] = {"bool"};
  const znt_declaration_variables table[] = {{"bool", "a"}, {"bool", "b"}, {"bool", "c"}};
  OFD_IO_form form(nullptr, 0, "INPUTS", 3, table, 1, types);
  Script script({[](OFD_dialog &d) { press(as<OFD_IO_form>(d).del_button()); },  // no selection
                 [](OFD_dialog &d) {
                   select_line(as<OFD_IO_form>(d), 2);
                   press(as<OFD_IO_form>(d).del_button());
                 },
                 press_ok<OFD_IO_form>()});
  ASSERT_EQ(form.activation(), 1);
  EXPECT_EQ(form.value(), (std::list<znt_declaration_variables>{{"bool", "a"}, {"bool", "c"}}));
}

// ---------------------------------------------------------------------------
// Types

TEST_F(Declarations, TypesDialogAddsDeletesAndRefuses) {
  const String types[] = {"bool"};
  OFD_TYPE_form form(nullptr, 1, types);
  Script script({add_name<OFD_TYPE_form>(" T1 "), add_name<OFD_TYPE_form>("bool"),
                 [](OFD_dialog &d) { EXPECT_STREQ(as<OFD_TYPE_form>(d).name_input()->value(), ""); },
                 add_name<OFD_TYPE_form>("9t"),
                 [](OFD_dialog &d) {
                   EXPECT_STREQ(as<OFD_TYPE_form>(d).name_input()->value(), "9t");
                   select_line(as<OFD_TYPE_form>(d), 1);
                   press(as<OFD_TYPE_form>(d).del_button());
                 },
                 press_ok<OFD_TYPE_form>()});
  ASSERT_EQ(form.activation(), 1);
  EXPECT_EQ(form.value(), list_String{"T1"});
  EXPECT_EQ(messages, (std::vector<String>{"\"bool\"\n is already defined...",
                                           "\"9t\"\n is not a correct type name"}));
}

// ---------------------------------------------------------------------------
// Functions

using FunctionsDialog = Declarations;

// Parameters are added to whichever line is selected, with the type chosen in the parameter
// choice. A selection made in one step lasts into the next.
TEST_F(FunctionsDialog, ParametersAreAddedToTheSelectedLineAndParsedBack) {
  const String types[] = {"bool", "int"};
  const znt_declaration_functions table[] = {{"bool", "g", {"int", "int"}}};
  OFD_FUNCTION_form form(nullptr, 3, 1, table, 2, types);
  // An alias used after the script, outside the lambdas, which name their own f.
  auto &f = form;
  Script script({[](OFD_dialog &d) {
                   auto &f = as<OFD_FUNCTION_form>(d);
                   // " f " trims to "f". Return type index 1 is "int", and it stays chosen for the
                   // later "h".
                   f.name_input()->value(" f ");
                   f.return_type_choice()->value(1);
                   press(f.add_function_button());
                 },
                 [](OFD_dialog &d) {
                   auto &f = as<OFD_FUNCTION_form>(d);
                   EXPECT_EQ(f.lines().back(), "int f()");
                   // With nothing selected, the parameter button changes no line.
                   press(f.add_param_button());  // no selection: nothing
                 },
                 [](OFD_dialog &d) {
                   auto &f = as<OFD_FUNCTION_form>(d);
                   select_line(f, 2);
                   press(f.add_param_button());
                 },
                 [](OFD_dialog &d) {
                   auto &f = as<OFD_FUNCTION_form>(d);
                   f.param_type_choice()->value(1);
                   press(f.add_param_button());
                 },
                 [](OFD_dialog &d) {
                   // The line is rewritten in place as "int f(bool,int)", keeping its place before
                   // h.
                   EXPECT_EQ(as<OFD_FUNCTION_form>(d).lines()[1], "int f(bool,int)");
                   as<OFD_FUNCTION_form>(d).name_input()->value("h");
                   press(as<OFD_FUNCTION_form>(d).add_function_button());
                 },
                 press_ok<OFD_FUNCTION_form>()});
  ASSERT_EQ(f.activation(), 1);
  EXPECT_EQ(form.lines(), (std::vector<String>{"bool g(int,int)", "int f(bool,int)", "int h()"}));
  // value() parses the lines back into records in list order, g's two parameters included.
  std::list<znt_declaration_functions> result = form.value();
  ASSERT_EQ(result.size(), 3u);
  auto it = result.begin();
  EXPECT_EQ(it->arguments(), (list_String{"int", "int"}));
  ++it;
  EXPECT_EQ(it->result(), "int");
  EXPECT_EQ(it->name(), "f");
  EXPECT_EQ(it->arguments(), (list_String{"bool", "int"}));
  ++it;
  // Without parameters a function comes back with one empty argument.
  EXPECT_EQ(it->name(), "h");
  // The parsed argument list of a function with no parameters holds one empty string, not nothing,
  // and code reading it must allow for that.
  EXPECT_EQ(it->arguments(), list_String{""});
}

// Each delete drops the last parameter: (bool,int) becomes (bool), then (). A third delete on ()
// leaves the line as it is.
TEST_F(FunctionsDialog, DelParamRemovesTheLastParameterOfTheSelectedLine) {
  const String types[] = {"bool", "int"};
  const znt_declaration_functions table[] = {{"int", "f", {"bool", "int"}}};
  OFD_FUNCTION_form form(nullptr, 3, 1, table, 2, types);
  std::vector<String> seen;
  auto del = [&](OFD_dialog &d) {
    auto &f = as<OFD_FUNCTION_form>(d);
    select_line(f, 1);
    press(f.del_param_button());
  };
  auto look = [&](OFD_dialog &d) { seen.push_back(as<OFD_FUNCTION_form>(d).lines()[0]); };
  Script script({del, look, del, look, del, look, press_ok<OFD_FUNCTION_form>()});
  ASSERT_EQ(form.activation(), 1);
  EXPECT_EQ(seen, (std::vector<String>{"int f(bool)", "int f()", "int f()"}));
}

// "f-" is refused as a name. The second "f" is refused as a duplicate, quoted with its whole line
// "int f()".
TEST_F(FunctionsDialog, InvalidAndDuplicateFunctionsAreRefused) {
  const String types[] = {"int"};
  OFD_FUNCTION_form form(nullptr, 3, 0, nullptr, 1, types);
  Script script({[](OFD_dialog &d) {
                   as<OFD_FUNCTION_form>(d).name_input()->value("f-");
                   press(as<OFD_FUNCTION_form>(d).add_function_button());
                 },
                 [](OFD_dialog &d) {
                   as<OFD_FUNCTION_form>(d).name_input()->value("f");
                   press(as<OFD_FUNCTION_form>(d).add_function_button());
                 },
                 [](OFD_dialog &d) {
                   as<OFD_FUNCTION_form>(d).name_input()->value("f");
                   press(as<OFD_FUNCTION_form>(d).add_function_button());
                 },
                 press_ok<OFD_FUNCTION_form>()});
  ASSERT_EQ(form.activation(), 1);
  EXPECT_EQ(messages, (std::vector<String>{"\"f-\"\n is not a correct function name",
                                           "\"int f()\"\n is already defined..."}));
}

// ---------------------------------------------------------------------------
// Constants

using ConstantsDialog = Declarations;

// Only slot 0 gets a value, and " 3 " is trimmed to "3". Adding clears both the name field and the
// value field.
TEST_F(ConstantsDialog, LineWithEmptyValuesComesBackWithEmptySlots) {
  const String types[] = {"bool", "integer"};
  OFD_CONSTANT_form form(nullptr, 3, 0, nullptr, 2, types);
  Script script({[](OFD_dialog &d) {
                   auto &f = as<OFD_CONSTANT_form>(d);
                   f.type_choice()->value(1);
                   f.name_input()->value("N");
                   f.value_input(0)->value(" 3 ");
                   press(f.add_button());
                 },
                 [](OFD_dialog &d) {
                   auto &f = as<OFD_CONSTANT_form>(d);
                   EXPECT_STREQ(f.name_input()->value(), "");
                   EXPECT_STREQ(f.value_input(0)->value(), "");
                   EXPECT_EQ(f.lines(), std::vector<String>{"integer N = 3 =  =  =  =  = "});
                   press(f.ok_button());
                 }});
  ASSERT_EQ(form.activation(), 1);
  const std::list<znt_declaration_constants> result = form.value();
  ASSERT_EQ(result.size(), 1u);
  const znt_declaration_constants &c = result.front();
  EXPECT_EQ(c.typev(), "integer");
  EXPECT_EQ(c.name(), "N");
  EXPECT_EQ(c.value(0), "3");
  // Slots 1 to 5 come back as empty strings.
  for (int slot = 1; slot < 6; ++slot) EXPECT_EQ(c.value(slot), "") << slot;
}

// All six value slots, set before the form is built, are shown in order on one line and parsed
// back unchanged.
TEST_F(ConstantsDialog, EveryLanguageValueRoundTrips) {
  const String types[] = {"bool"};
  // A constant built with its type and name only; the loop below fills slots 0 to 5.
  znt_declaration_constants full("bool", "T");
  const char *values[] = {"1", "true", "'1'", "TRUE", "true", "1"};
  for (int slot = 0; slot < 6; ++slot) full.value(slot, values[slot]);
  OFD_CONSTANT_form form(nullptr, 3, 1, &full, 1, types);
  Script script({[](OFD_dialog &d) {
    EXPECT_EQ(as<OFD_CONSTANT_form>(d).lines()[0], "bool T = 1 = true = '1' = TRUE = true = 1");
    press(as<OFD_CONSTANT_form>(d).ok_button());
  }});
  ASSERT_EQ(form.activation(), 1);
  ASSERT_EQ(form.value().size(), 1u);
  for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(form.value().front().value(slot), values[slot]);
}

// A constant needs a name: an empty one adds nothing, whatever the values.
TEST_F(ConstantsDialog, EmptyOrInvalidNamesAddNothing) {
  // With a value but no name, add gives no record and no message. An invalid name gets a message,
  // and the value already typed stays in its field.
  const String types[] = {"bool"};
  OFD_CONSTANT_form form(nullptr, 3, 0, nullptr, 1, types);
  Script script({[](OFD_dialog &d) {
                   as<OFD_CONSTANT_form>(d).value_input(0)->value("7");
                   press(as<OFD_CONSTANT_form>(d).add_button());
                 },
                 add_name<OFD_CONSTANT_form>("2N"),
                 [](OFD_dialog &d) {
                   EXPECT_STREQ(as<OFD_CONSTANT_form>(d).value_input(0)->value(), "7");
                   press(as<OFD_CONSTANT_form>(d).ok_button());
                 }});
  ASSERT_EQ(form.activation(), 1);
  EXPECT_TRUE(form.value().empty());
  EXPECT_EQ(messages,
            std::vector<String>{"\"2N\"\n is not a correct variable name for a constant"});
}

// Functions and constants refuse to open without types.
TEST_F(Declarations, FunctionsAndConstantsNeedTypes) {
  // With zero types each form refuses: form() is null and activation() returns 0, with no script
  // given. Each form adds one message.
  OFD_FUNCTION_form functions(nullptr, 3, 0, nullptr, 0, nullptr);
  OFD_CONSTANT_form constants(nullptr, 3, 0, nullptr, 0, nullptr);
  EXPECT_EQ(functions.form(), nullptr);
  EXPECT_EQ(functions.activation(), 0);
  EXPECT_EQ(constants.activation(), 0);
  EXPECT_EQ(messages, (std::vector<String>{"\nDEFINE TYPES FIRST!\n", "\nDEFINE TYPES FIRST!\n"}));
}

// ---------------------------------------------------------------------------
// Pre signals

using PresDialog = Declarations;

// Signal choices list inputs, then outputs, then locals. The constant choice lists the constants,
// then "---", which stands for no initial value.
TEST_F(PresDialog, ChoicesListSignalsThenConstantsAndNoInitialValue) {
  const znt_declaration_variables in[] = {{"pure", "I"}}, out[] = {{"pure", "O"}},
                                  loc[] = {{"pure", "L"}};
  const znt_declaration_constants consts[] = {{"integer", "C"}};
  OFD_PRE_form form(nullptr, 0, nullptr, 1, in, 1, out, 1, loc, 1, consts);
  // The three signal entries read "I", "O" and "L", in that order.
  EXPECT_EQ(form.nom_signal_select(0) + form.nom_signal_select(1) + form.nom_signal_select(2), "IOL");
  EXPECT_EQ(form.nom_constant_select(0), "C");
  // The entry past the last constant is "---". An index of -1 gives "", as in the signal type
  // choice.
  EXPECT_EQ(form.nom_constant_select(1), "---");
  EXPECT_EQ(form.nom_signal_select(-1), "");
  // Signal 2 is the local L. The add with an empty name is refused with a message, unlike a blank
  // name in the signals form.
  Script script({[](OFD_dialog &d) {
                   auto &f = as<OFD_PRE_form>(d);
                   f.signal_choice()->value(2);
                   press(f.add_button());  // empty name
                 },
                 add_name<OFD_PRE_form>(" P "),
                 [](OFD_dialog &d) {
                   auto &f = as<OFD_PRE_form>(d);
                   f.signal_choice()->value(0);
                   // I, with no initial value. The second "P" is then refused on the pre name
                   // alone, whatever its signal.
                   f.constant_choice()->value(1);
                 },
                 add_name<OFD_PRE_form>("P"), add_name<OFD_PRE_form>("Q"),
                 press_ok<OFD_PRE_form>()});
  ASSERT_EQ(form.activation(), 1);
  EXPECT_EQ(form.lines(), (std::vector<String>{"P : L $ C", "Q : I $ ---"}));
  EXPECT_EQ(messages, (std::vector<String>{"\"\"\n is not a correct name",
                                           "\"P\"\n is already defined..."}));
  // Each line "name : signal $ initial" is split back into its three names.
  std::list<znt_declaration_pres> result = form.value();
  ASSERT_EQ(result.size(), 2u);
  EXPECT_EQ(result.front().prename(), "P");
  EXPECT_EQ(result.front().actualname(), "L");
  EXPECT_EQ(result.front().initialname(), "C");
  EXPECT_EQ(result.back().initialname(), "---");
}

// Lines pushed straight into the list are parsed only on OK. One without " : " gives internal
// error 1 and one without "$" gives internal error 2. Both are dropped, while the prefilled line
// is kept.
TEST_F(PresDialog, UnreadableLinesAreLeftOutWithAnInternalError) {
  const znt_declaration_pres table[] = {{"P", "A", "---"}};
  OFD_PRE_form form(nullptr, 1, table, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr);
  Script script({[](OFD_dialog &d) {
    auto &f = as<OFD_PRE_form>(d);
    f.list()->add("no separator");
    f.list()->add("R : B without dollar");
    press(f.ok_button());
  }});
  // Capture starts before activation(), because the lines are parsed as the dialog ends.
  testing::internal::CaptureStderr();
  ASSERT_EQ(form.activation(), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "internal error 1 in \"OFD_PRE_form::activation()\"\n"
            "internal error 2 in \"OFD_PRE_form::activation()\"\n");
  ASSERT_EQ(form.value().size(), 1u);
  EXPECT_EQ(form.value().front().actualname(), "A");
}

// ---------------------------------------------------------------------------
// Runs: they read their chart files, so these tests run in a temporary folder.

class RunsDialog : public Declarations {
 protected:
  // The dialog loads each run's chart file relative to the working folder. Each test therefore
  // moves into its own temporary folder, where SUB.znt is written with input a and output b.
  void SetUp() override {
    Declarations::SetUp();
    // old_dir is kept so TearDown can go back. A fatal failure here ends SetUp, and the test body
    // is skipped.
    ASSERT_NE(getcwd(old_dir, sizeof old_dir), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    test_support::write_file(dir.file("SUB.znt"), chart_text("SUB", "a", "b"));
  }
  // Goes back to the saved folder first, so later tests do not run inside this test's folder.
  void TearDown() override {
    if (chdir(old_dir) != 0) ADD_FAILURE() << "cannot go back to " << old_dir;
    Declarations::TearDown();
  }
  // Fills the three fields and presses add. The values are captured by value, as in add_name,
  // because the step runs later.
  static Step add_run(const String &module, const String &file, const String &path) {
    return [=](OFD_dialog &d) {
      auto &f = as<OFD_PROG_form>(d);
      f.module_input()->value(module.c_str());
      f.file_input()->value(file.c_str());
      f.path_input()->value(path.c_str());
      press(f.add_button());
    };
  }
  // Built with the fixture, before SetUp moves into it.
  test_support::TempDir dir;
  // Holds the saved working folder. getcwd fails rather than overflowing when the path is longer.
  char old_dir[4096] = {};
};

// " SUB " is trimmed. With file and path empty, the file defaults to the module name and the path
// to ".", shown as "module --> path:file".
TEST_F(RunsDialog, RunWithoutFileAndPathLoadsModuleDotZntHere) {
  OFD_PROG_form form(nullptr, "EXTERNAL RUNS", 0, nullptr);
  Script script({add_run(" SUB ", "", ""),
                 [](OFD_dialog &d) {
                   auto &f = as<OFD_PROG_form>(d);
                   EXPECT_EQ(f.lines(), std::vector<String>{"SUB --> .:SUB"});
                   EXPECT_STREQ(f.module_input()->value(), "");
                 },
                 press_ok<OFD_PROG_form>()});
  ASSERT_EQ(form.activation(), 1);
  EXPECT_TRUE(messages.empty());
  // The record carries the signals read from ./SUB.znt: input a, output b and no sensor.
  const std::list<znt_declaration_progs> result = form.value();
  ASSERT_EQ(result.size(), 1u);
  const znt_declaration_progs &run = result.front();
  EXPECT_EQ(run.chemin(), ".");
  EXPECT_EQ(run.nom_fichier(), "SUB");
  EXPECT_EQ(run.nom_module(), "SUB");
  EXPECT_EQ(run.my_inputs_list(), std::list<znt_declaration_variables>(1, {"boolean", "a"}));
  EXPECT_EQ(run.my_outputs_list(), std::list<znt_declaration_variables>(1, {"boolean", "b"}));
  EXPECT_TRUE(run.my_sensors_list().empty());
}

// " my sub " trims to "my sub", and its inner blank becomes "_"; " lib " trims to "lib". The
// second add makes the same line and is refused as defined. "M-2" is refused as a run name.
TEST_F(RunsDialog, FileNameBlanksBecomeUnderscoresAndRefusalsHaveMessages) {
  mkdir(dir.file("lib").c_str(), 0700);
  test_support::write_file(dir.file("lib/my_sub.znt"), chart_text("M", "i", "o"));
  OFD_PROG_form form(nullptr, "EXTERNAL RUNS", 0, nullptr);
  Script script({add_run("M", " my sub ", " lib "), add_run("M", "my_sub", "lib"),
                 add_run("M-2", "", ""), press_ok<OFD_PROG_form>()});
  ASSERT_EQ(form.activation(), 1);
  EXPECT_EQ(form.lines(), std::vector<String>{"M --> lib:my_sub"});
  EXPECT_EQ(messages, (std::vector<String>{"\"M --> lib:my_sub\"\n is already defined...",
                                           "\"M-2\"\n is not a correct RUN name"}));
  ASSERT_EQ(form.value().size(), 1u);
  // The input comes from lib/my_sub.znt, whose module is M.
  EXPECT_EQ(form.value().front().my_inputs_list().front().nom(), "i");
}

// A run of the table whose chart does not load now is shown as missing and
// kept as it was; new lines that are no run or whose chart does not load are
// left out with a message.
TEST_F(RunsDialog, MissingRunsAreKeptAndMarkedNewOnesThatDoNotLoadAreLeftOut) {
  // No MISSING.znt exists in the folder, so that row cannot be reloaded. It must come back
  // identical, signal lists included.
  const znt_declaration_progs table[] = {
      {".", "SUB", "SUB", {}, {}, {}},
      {".", "MISSING", "MISSING", {{"boolean", "i"}}, {{"boolean", "s"}}, {{"boolean", "o"}}}};
  OFD_PROG_form form(nullptr, "EXTERNAL RUNS", 2, table);
  Script script({[](OFD_dialog &d) {
                   auto &f = as<OFD_PROG_form>(d);
                   EXPECT_EQ(f.lines(), (std::vector<String>{"SUB --> .:SUB",
                                                             "MISSING --> .:MISSING  [missing]"}));
                   // The stray line is inserted at list position 1, before the existing lines.
                   // NEW, added next, has no NEW.znt to load.
                   f.list()->insert(1, "not a run line");
                 },
                 add_run("NEW", "", ""), press_ok<OFD_PROG_form>()});
  // Capture covers activation(), where the lines are read back.
  testing::internal::CaptureStderr();
  ASSERT_EQ(form.activation(), 1);
  String err = testing::internal::GetCapturedStderr();
  // The test only needs the error text to appear; other output on stderr is allowed.
  EXPECT_NE(err.find("error in \"OFD_PROG_form::activation()\"\n"), String::npos);
  EXPECT_EQ(messages,
            (std::vector<String>{
                "\"not a run line\"\n is not a run line (module --> path:file)\n"
                "  cancelling in Run Table ...",
                "Parsing Error about file: ./NEW.znt !\n  cancelling in Run Table ..."}));
  // Only SUB and the kept MISSING row remain; the stray line and NEW are left out.
  const std::list<znt_declaration_progs> result = form.value();
  ASSERT_EQ(result.size(), 2u);
  EXPECT_EQ(result.front().nom_module(), "SUB");
  const znt_declaration_progs &kept = result.back();
  EXPECT_EQ(kept, table[1]);
  EXPECT_EQ(kept.my_inputs_list(), table[1].my_inputs_list());
  EXPECT_EQ(kept.my_sensors_list(), table[1].my_sensors_list());
  EXPECT_EQ(kept.my_outputs_list(), table[1].my_outputs_list());
}

TEST_F(RunsDialog, BrowseFillsPathFileAndModuleFromTheChosenChart) {
  mkdir(dir.file("lib").c_str(), 0700);
  test_support::write_file(dir.file("lib/timer.znt"), chart_text("TIMER", "start", "elapsed"));
  std::vector<String> asked;
  // An absolute path inside the temporary folder; the form shows its folder relative to the
  // working one, as "lib".
  String answer = dir.file("lib/timer.znt");
  // The file chooser hook records what it is asked and returns answer. Because answer is captured
  // by reference, changing it changes what the next browse gets.
  fl_dialog_hooks().choose_file = [&](const String &title, const String &pattern, const String &) {
    asked.push_back(title + " " + pattern);
    return answer;
  };
  OFD_PROG_form form(nullptr, "EXTERNAL RUNS", 0, nullptr);
  // Browse fills path, file and module from the chosen chart. The module name comes from the
  // chart's "Name:" line, here TIMER.
  Script script({[](OFD_dialog &d) { press(as<OFD_PROG_form>(d).browse_button()); },
                 [](OFD_dialog &d) {
                   auto &f = as<OFD_PROG_form>(d);
                   EXPECT_STREQ(f.path_input()->value(), "lib");
                   EXPECT_STREQ(f.file_input()->value(), "timer");
                   EXPECT_STREQ(f.module_input()->value(), "TIMER");
                   press(f.add_button());
                 },
                 [&](OFD_dialog &d) {
                   // A file that does not load gives its file name as module name.
                   test_support::write_file(dir.file("bad.znt"), "not a chart");
                   // The chosen file exists but is no chart. Its file stem becomes the module, and
                   // its folder, the working one, becomes the path ".".
                   answer = dir.file("bad.znt");
                   press(as<OFD_PROG_form>(d).browse_button());
                 },
                 [](OFD_dialog &d) {
                   auto &f = as<OFD_PROG_form>(d);
                   EXPECT_STREQ(f.path_input()->value(), ".");
                   EXPECT_STREQ(f.module_input()->value(), "bad");
                   // Cancel makes activation() return 0, yet the list keeps the TIMER line added
                   // before.
                   press(f.cancel_button());
                 }});
  EXPECT_EQ(form.activation(), 0);
  EXPECT_EQ(form.lines(), std::vector<String>{"TIMER --> lib:timer"});
  // Each browse asks once, with the same title and pattern.
  EXPECT_EQ(asked, (std::vector<String>{"znt file selection *.znt", "znt file selection *.znt"}));
}

// ---------------------------------------------------------------------------
// The view's declaration commands

class Commands : public Declarations {
 protected:
  void SetUp() override {
    Declarations::SetUp();
    // Model 2 makes "pure" the first signal type, as the first test below checks.
    view.def_modele(2);
    view.def_nom_module("m");
  }
  visusynccharts view;
};

TEST_F(Commands, OkReplacesTheTableAndRenewsTheSignature) {
  // The test compares modif_signature before and after a command to see whether the command
  // changed the chart.
  int before = view.modif_signature();
  Script script({[](OFD_dialog &d) {
                   auto &f = as<OFD_IO_form>(d);
                   EXPECT_EQ(f.nom_type_signal(0), "pure");
                   f.name_input()->value("A");
                   press(f.add_button());
                 },
                 press_ok<OFD_IO_form>()});
  // Runs the inputs dialog, whose loop plays the script, then stores the result in the chart.
  view.inputs_handling();
  EXPECT_NE(view.modif_signature(), before);
  ASSERT_EQ(view.nbr_inputs(), 1);
  EXPECT_EQ(view.ma_table_inputs()[0], znt_declaration_variables("pure", "A"));
  EXPECT_EQ(view.nbr_outputs(), 0);
  // One undo step.
  ASSERT_TRUE(view.undo());
  EXPECT_EQ(view.nbr_inputs(), 0);
  EXPECT_FALSE(view.undo());
}

// Each command edits its own table, under its own title.
TEST_F(Commands, EachCommandEditsItsTable) {
  using Count = int (znt_tpen_fichier::*)() const;
  // Member pointers pair each command with its title, the form its add step drives, and the count
  // it changes, so one loop covers seven commands.
  const struct {
    void (visusynccharts::*command)();
    const char *title;
    Step add;
    Count count;
  } cases[] = {
      {&visusynccharts::inputs_handling, "INPUTS monitor", add_name<OFD_IO_form>("N"),
       &znt_tpen_fichier::nbr_inputs},
      {&visusynccharts::outputs_handling, "OUTPUTS monitor", add_name<OFD_IO_form>("N"),
       &znt_tpen_fichier::nbr_outputs},
      {&visusynccharts::locals_handling, "LOCALS monitor", add_name<OFD_IO_form>("N"),
       &znt_tpen_fichier::nbr_locals},
      {&visusynccharts::variables_handling, "VARIABLES monitor", add_name<OFD_IO_form>("N"),
       &znt_tpen_fichier::nbr_variables},
      {&visusynccharts::sensors_handling, "SENSORS monitor", add_name<OFD_IO_form>("N"),
       &znt_tpen_fichier::nbr_sensors},
      {&visusynccharts::types_handling, "Types monitor", add_name<OFD_TYPE_form>("N"),
       &znt_tpen_fichier::nbr_types},
      {&visusynccharts::pres_handling, "Pres monitor", add_name<OFD_PRE_form>("N"),
       &znt_tpen_fichier::nbr_pres},
  };
  // A fresh view for each case keeps the counts apart; before is read from that view, so it is 1
  // for the inputs case.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.title);
    // One input: a pre needs a signal.
    visusynccharts v(znt_tpen_fichier("m", 3, {}, {{"pure", "I"}}, {}, {}, {}, {}, {}, {}, {}, {},
                                      {}));
    const int before = (v.*c.count)();
    // The title is checked before anything is added, so a command that opens another table's
    // dialog fails here.
    Script script({[&](OFD_dialog &d) {
                     EXPECT_STREQ(dynamic_cast<OFD_table_form &>(d).title_box()->label(), c.title);
                   },
                   c.add,
                   [](OFD_dialog &d) { press(dynamic_cast<OFD_table_form &>(d).ok_button()); }});
    (v.*c.command)();
    // Each command adds exactly one line, so its count grows by one.
    EXPECT_EQ((v.*c.count)(), before + 1);
  }
}

// Two ways out without OK, the cancel button and closing the window, are tried on two dialogs.
// Then a view without types is refused functions and constants.
TEST_F(Commands, CancelCloseAndMissingTypesLeaveChartAndSignatureUntouched) {
  // One type, so the types count below stays 1 after the cancelled types dialogs.
  view.add_type("integer");
  int before = view.modif_signature();
  const std::function<void(OFD_dialog &)> endings[] = {
      [](OFD_dialog &d) { press(dynamic_cast<OFD_table_form &>(d).cancel_button()); },
      close_window};
  for (const auto &end : endings) {
    // A fresh script for each dialog. The name typed is lost with the dialog.
    Script script({add_name<OFD_IO_form>("A"), end});
    view.inputs_handling();
    Script script2({add_name<OFD_TYPE_form>("T"), end});
    view.types_handling();
  }
  EXPECT_EQ(view.modif_signature(), before);
  EXPECT_EQ(view.nbr_inputs(), 0);
  EXPECT_EQ(view.nbr_types(), 1);

  // No type at all: both commands give the message and change nothing, so the signature stays.
  visusynccharts bare;
  bare.def_modele(2);
  int bare_before = bare.modif_signature();
  bare.functions_handling();
  bare.constants_handling();
  EXPECT_EQ(bare.modif_signature(), bare_before);
  // Only the two refusals reached the hook; cancelling and closing gave no message.
  EXPECT_EQ(messages, (std::vector<String>{"\nDEFINE TYPES FIRST!\n", "\nDEFINE TYPES FIRST!\n"}));
}

TEST_F(Commands, FunctionsAndConstantsCommandsStoreTheirResults) {
  // Both commands need a type, so one is given first; each OK then stores its one new record.
  view.add_type("int");
  Script script({[](OFD_dialog &d) {
                   as<OFD_FUNCTION_form>(d).name_input()->value("f");
                   press(as<OFD_FUNCTION_form>(d).add_function_button());
                 },
                 press_ok<OFD_FUNCTION_form>()});
  view.functions_handling();
  ASSERT_EQ(view.nbr_functions(), 1);
  EXPECT_EQ(view.ma_table_functions()[0].name(), "f");

  // The constant gets the first type and empty values; only its name is checked.
  Script script2({add_name<OFD_CONSTANT_form>("K"), press_ok<OFD_CONSTANT_form>()});
  view.constants_handling();
  ASSERT_EQ(view.nbr_constants(), 1);
  EXPECT_EQ(view.ma_table_constants()[0].name(), "K");
}

// Stars keep their run at its new index, or lose it when it is deleted.
class RunCommand : public RunsDialog {
 protected:
  void SetUp() override {
    RunsDialog::SetUp();
    // OTHER.znt is added so both of the chart's runs load. The stars use run 0, run 1 with a
    // parameter renaming, and no run.
    test_support::write_file(dir.file("OTHER.znt"), chart_text("OTHER", "x", "y"));
    znt_tpen_fichier doc("m", 2, {}, {}, {}, {}, {}, {},
                         {{".", "SUB", "SUB", {}, {}, {}},
                          {".", "OTHER", "OTHER", {{"boolean", "x"}}, {}, {{"boolean", "y"}}}},
                         {},
                         {}, {}, {});
    doc.parse_etats({znt_tpen_etat(1, "uses_sub", 0, 0, znt_run_instance(0, "")),
                     znt_tpen_etat(1, "uses_other", 3, 0, znt_run_instance(1, "p\\x")),
                     znt_tpen_etat(1, "plain", 6, 0, znt_run_instance(-1, ""))});
    // The view is built after the files are written, from a chart with SUB at index 0 and OTHER at
    // index 1.
    view.reset(new visusynccharts(doc));
  }
  // The run index of the given star, where -1 means no run.
  int run_of(int star) const { return view->ma_table_etats()[star].mon_ident_run(); }
  std::unique_ptr<visusynccharts> view;
};

TEST_F(RunCommand, DeletedRunLeavesItsStarsWithoutRunAndOthersFollowTheirIndex) {
  Script script({[](OFD_dialog &d) {
                   auto &f = as<OFD_PROG_form>(d);
                   EXPECT_EQ(f.lines(), (std::vector<String>{"SUB --> .:SUB", "OTHER --> .:OTHER"}));
                   select_line(f, 1);
                   press(f.del_button());
                 },
                 press_ok<OFD_PROG_form>()});
  view->progs_handling();
  ASSERT_EQ(view->nbr_progs_externes(), 1);
  EXPECT_EQ(view->ma_table_progs_externes()[0].nom_module(), "OTHER");
  // OTHER's signals survive from the chart's row.
  EXPECT_EQ(view->ma_table_progs_externes()[0].my_inputs_list().front().nom(), "x");
  EXPECT_EQ(run_of(0), -1);
  EXPECT_EQ(run_of(1), 0);
  EXPECT_EQ(view->ma_table_etats()[1].mes_renomages_param_run(), "p\\x");
  EXPECT_EQ(run_of(2), -1);
  // The table and the stars' runs come back in one undo step.
  ASSERT_TRUE(view->undo());
  EXPECT_EQ(view->nbr_progs_externes(), 2);
  EXPECT_EQ(run_of(0), 0);
  EXPECT_EQ(run_of(1), 1);
  EXPECT_FALSE(view->undo());
}

// SUB is deleted and then added again in the same dialog. It comes back last, at index 1, and its
// star follows it there instead of losing its run, while OTHER's star moves to 0.
TEST_F(RunCommand, RunDeletedAndAddedAgainKeepsItsStars) {
  Script script({[](OFD_dialog &d) {
                   select_line(as<OFD_PROG_form>(d), 1);
                   press(as<OFD_PROG_form>(d).del_button());
                 },
                 add_run("SUB", "SUB", "."), press_ok<OFD_PROG_form>()});
  view->progs_handling();
  ASSERT_EQ(view->nbr_progs_externes(), 2);
  EXPECT_EQ(view->ma_table_progs_externes()[1].nom_module(), "SUB");
  EXPECT_EQ(run_of(0), 1);
  EXPECT_EQ(run_of(1), 0);
}

// A run whose chart file no longer loads is kept with its stars: "OK"
// without an edit changes nothing.
TEST_F(RunCommand, RunWhoseFileFailsToLoadIsKeptWithItsStars) {
  // With SUB.znt gone, SUB is shown as missing. OK without an edit keeps both runs and their
  // stars, gives no message and leaves the signature as it was.
  std::remove(dir.file("SUB.znt").c_str());
  const int signature = view->modif_signature();
  Script script({[](OFD_dialog &d) {
                   EXPECT_EQ(as<OFD_PROG_form>(d).lines(),
                             (std::vector<String>{"SUB --> .:SUB  [missing]", "OTHER --> .:OTHER"}));
                 },
                 press_ok<OFD_PROG_form>()});
  view->progs_handling();
  ASSERT_EQ(view->nbr_progs_externes(), 2);
  EXPECT_EQ(run_of(0), 0);
  EXPECT_EQ(run_of(1), 1);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(view->modif_signature(), signature);
}

}  // namespace
