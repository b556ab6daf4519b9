#pragma once
// Readable names for the cases of parameterised tests, so that the test list reads
// ".../NotPdf" instead of ".../0  # GetParam() = 56-byte object <...>".

#include <gtest/gtest.h>

#include <string>

// `text` as a test name: letters and digits kept, every other run of characters one "_".
std::string testName(const std::string& text);

// Names each case after its `name` member.
struct ByCaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return testName(info.param.name);
    }
};
