/*
 * Checks that empty arguments are dropped and the others keep their order: five entries become
 * three, "3" moving from index 4 to 2.
 */
#include "base/entry.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLineArgumentsTest, EmptyArgumentsMakeNoArgument) {
  char program[] = "pelorane";
  char empty[] = "";
  char world[] = "mon monde.wrl";
  char client[] = "3";
  char* argv[] = {program, empty, world, empty, client};
  EXPECT_EQ(base::CommandLineArguments(5, argv),
            std::vector<std::string>({"pelorane", "mon monde.wrl", "3"}));
}

}  // namespace
