// The name a table's row gives its test: every row of our tables has a `name` of letters and
// digits, which GoogleTest puts after the test's name.
#pragma once

#include <string>

namespace testing_support {

struct RowName {
  template <class RowInfo>
  std::string operator()(const RowInfo& row) const {
    return std::string(row.param.name);
  }
};

}  // namespace testing_support
