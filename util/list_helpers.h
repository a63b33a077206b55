// Generic helpers on ordered lists (std::list of ints, longs, Strings, records).
#pragma once

#include <algorithm>
#include <iostream>
#include <list>

#include "util/Stringpp.h"

using list_int = std::list<int>;
using list_long = std::list<long>;
using list_String = std::list<String>;

// First element; an empty list is a caller error.
template <class T>
T car(const std::list<T> &l) {
  if (l.empty()) {
    std::cerr << "Warning: abnormal use of car(list<T> &)" << std::endl;
    return T();
  }
  return l.front();
}

template <class T>
bool item_in(const std::list<T> &l, const T &value) {
  return std::find(l.begin(), l.end(), value) != l.end();
}

// Newly allocated array of the elements in list order (nullptr for an empty
// list); the caller owns it and frees it with delete[].
template <class T>
T *array_convert(const std::list<T> &l) {
  if (l.empty()) return nullptr;
  T *a = new T[l.size()];
  std::copy(l.begin(), l.end(), a);
  return a;
}
