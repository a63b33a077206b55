// Byte-string, number and path helpers shared by every subsystem.
#pragma once

#include <string>

using String = std::string;

// Mechanical helpers.
char *Stoa(const String &s);  // caller frees with delete[]
int Stoi(const String &s);
double Stod(const String &text, char separator);
bool contains(const String &s, const String &part);
bool ends_with(const String &s, const String &tail);
int find(const String &s, const String &part);
int char_occurences(const String &s, char c);
bool est_lc(char c);
bool checkuint(const String &s);
String unslong2S(unsigned long n);
String my_before(const String &s, int count);
String my_after(const String &s, int position);
String my_at(const String &s, int from, int to);
String substitute_char(const String &s, char c, const String &replacement);
String substitute_char(const String &s, char c, char replacement);
String cancel_begin_end_spaces(const String &s);
String clever_substitute_space(const String &s, char c);
String my_current_directory();

// Helpers whose exact behaviour callers depend on.
bool checkvarname_with_pre_underscore(const String &name);
int find_token(const String &text, const String &token);
bool contains_token(const String &text, const String &token);
String next_Stringtoken(const String &text, char separator, String &rest);
// The token next_Stringtoken would split off the text from position on;
// position moves past it (to the end of text when nothing is left). Reading a
// whole text this way costs its length, not its length squared.
String next_Stringtoken_at(const String &text, char separator, std::size_t &position);
String next_record(const String &text, char separator, String &rest);
String last_record(const String &text, char separator, String &rest);
String supress_filename_extension(const String &path);
// The folder part of a file path: "a/b/c.znt" gives "a/b", "/c.znt" gives
// "/", and a bare file name gives "" (the working directory).
String directory_of(const String &path);
// One name for one file, however the path reaches it (links, ".", "..");
// the path itself when it names no file.
String real_path(const String &path);
String relative_directory_path(const String &target, const String &base);
