#pragma once
// Readable names for the cases of parameterised tests, so that the test list reads
// ".../800x600_at_least_100x75" instead of ".../2".

#include <string>

// `text` as a test name: letters and digits kept, every other run of characters one "_".
std::string testName(const std::string& text);
