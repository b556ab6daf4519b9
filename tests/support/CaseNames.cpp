/*
 * Keeps ASCII letters and digits and turns each other run into one underscore, none at either end:
 * "800x600, at least 100x75" gives "800x600_at_least_100x75".
 */
#include "support/CaseNames.h"

std::string testName(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (plain)
            out += c;
        else if (!out.empty() && out.back() != '_')
            out += '_';
    }
    while (!out.empty() && out.back() == '_')
        out.pop_back();
    // Text with no letter or digit, such as "--", gives "case".
    return out.empty() ? std::string("case") : out;
}
