// Names each case of a parameterised test after its `name`, so that the test list and a
// failure say which case it is.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace driver {

struct CaseName {
    template <class Case> std::string operator()(const ::testing::TestParamInfo<Case>& test) const {
        return test.param.name;
    }
};

} // namespace driver
