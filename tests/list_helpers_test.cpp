// Generic helpers on ordered lists.
#include "util/list_helpers.h"

#include <gtest/gtest.h>

namespace {

TEST(Car, GivesTheFirstElement) {
  EXPECT_EQ(car(list_int{4, 5, 6}), 4);
  EXPECT_EQ(car(list_String{"x", "y"}), "x");
}

// car on an empty list prints a warning to stderr. Its return value is not checked here.
TEST(Car, WarnsOnAnEmptyList) {
  ::testing::internal::CaptureStderr();
  car(list_long{});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Warning: abnormal use of car(list<T> &)\n");
}

// item_in compares whole values: the prefix "ou" is not found.
TEST(ItemIn, ComparesByValue) {
  list_String names{"in1", "out"};
  EXPECT_TRUE(item_in(names, String("out")));
  EXPECT_FALSE(item_in(names, String("ou")));
  EXPECT_FALSE(item_in(list_int{}, 0));
}

TEST(ArrayConvert, CopiesInListOrder) {
  list_String names{"c", "a", "b"};
  // The array is allocated with new[] and the caller owns it, hence the delete[] below. An empty
  // list gives nullptr.
  String *a = array_convert(names);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a[0], "c");
  EXPECT_EQ(a[1], "a");
  EXPECT_EQ(a[2], "b");
  delete[] a;
  EXPECT_EQ(array_convert(list_int{}), nullptr);
}

}  // namespace
