/*
 * Checks that what() joins the message, a colon and a space, and the detail, even when the detail
 * is empty, and that std::exception gives the same text.
 */
#include <gtest/gtest.h>

#include "host/Exception.h"

TEST(Exception, TextJoinsMessageAndDetail) {
    const struct { const char* detail; const char* text; } cases[] = {
        {"blend", "Previous build failure: blend"},
        {"", "Previous build failure: "},
    };
    for (const auto& c : cases) {
        const ZQ::Exception e("Previous build failure", c.detail);
        EXPECT_STREQ(e.what(), c.text);
        const std::exception& base = e;
        EXPECT_STREQ(base.what(), c.text);
    }
}
