// SPDX-License-Identifier: MIT

// Tables of test cases, a row a case. Each row type has a `name`, which
// names the row's test and is what GoogleTest prints for it in a failure.
#pragma once

#include <ostream>
#include <string>

#include <gtest/gtest.h>

// In the unnamed namespace of the file that includes this one, where its row
// types are, so that GoogleTest's printer finds it for them.
namespace {

template <class Row> auto operator<<(std::ostream &os, const Row &row) -> decltype(os << row.name)
{
    return os << row.name;
}

// The name of a row's test, for INSTANTIATE_TEST_SUITE_P.
struct RowName {
    template <class Row> std::string operator()(const testing::TestParamInfo<Row> &info) const
    {
        return info.param.name;
    }
};

} // namespace
