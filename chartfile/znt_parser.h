// The chart-file parser context: scanner, load log, trace flag and the
// document under construction. The grammar's actions reach it through the
// current parser.
#pragma once

#include <iosfwd>
#include <memory>
#include <string_view>
#include <vector>

#include "chartfile/lex_znt.h"
#include "model/znt_norm.h"

class class_znt_parser {
 public:
  // Reads chart text from input; unmatched bytes go to log. The new context
  // becomes the current parser until it is destroyed.
  class_znt_parser(std::istream &input, std::ostream &log);
  ~class_znt_parser();
  class_znt_parser(const class_znt_parser &) = delete;
  class_znt_parser &operator=(const class_znt_parser &) = delete;

  // Runs zntparse(): 0 on success, 1 on a syntax error, 2 when the parser
  // stack is exhausted. Trace lines go to log when trace_flag is not 0.
  int parse(std::ostream &log, int trace_flag);

  int trace_flag() const { return trace_flag_; }
  std::ostream &log() const { return *log_; }
  zntFlexLexer &scanner() { return scanner_; }
  znt_tpen_fichier *document() const { return document_.get(); }
  void document(std::unique_ptr<znt_tpen_fichier> d) { document_ = std::move(d); }
  std::unique_ptr<znt_tpen_fichier> take_document() { return std::move(document_); }
  // The stars and transitions read so far: the grammar builds each in place
  // here, and the whole table is moved into the document at the end of its
  // section.
  std::vector<znt_tpen_etat> &stars() { return stars_; }
  std::vector<znt_tpen_transition> &transitions() { return transitions_; }

  // Remembers a syntax-error message with the line where the offending token
  // (the last one scanned) starts.
  void record_error(const String &message);
  const String &error_message() const { return error_message_; }
  int error_line() const { return error_line_; }

  // A silent parse prints nothing; its errors are only recorded.
  bool silent() const { return silent_; }
  void silent(bool value) { silent_ = value; }

 private:
  int trace_flag_;
  std::ostream *log_;
  zntFlexLexer scanner_;
  std::unique_ptr<znt_tpen_fichier> document_;
  std::vector<znt_tpen_etat> stars_;
  std::vector<znt_tpen_transition> transitions_;
  class_znt_parser *previous_;
  String error_message_;
  int error_line_ = 0;
  bool silent_ = false;
};

// The context of the parse in progress (nullptr when none).
class_znt_parser *current_znt_parser();

// When flag is not 0, writes "a --> text" (or "a,b --> text" when b is not 1)
// and a line break on stream.
void znt_debuger_law(int a, int b, std::string_view text, int flag, std::ostream &stream);

int zntparse();

// Name of a token code as syntax-error messages show it: "WORD_TOKEN",
// "$end" for the end of input.
const char *znt_token_name(int token);
