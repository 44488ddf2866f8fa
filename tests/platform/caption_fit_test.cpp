// A caption as it is drawn where its access key is marked: what a tool tip shows of a menu caption.
#include "platform/caption_fit.h"

#include <gtest/gtest.h>

namespace {

TEST(ShownCaption, TheAccessKeyMarkIsNotShownAndADoubledOneShowsOnce) {
    struct Row {
        const char* caption;
        const char* shown;
    };
    const Row rows[] = {
        {"&New", "New"},      {"With &PC", "With PC"},
        {"F&1", "F1"},        {"Save && Exit", "Save & Exit"},
        {"&&&Open", "&Open"}, {"Trailing &", "Trailing &"},
        {"Plain", "Plain"},   {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(platform::shownCaption(QString::fromUtf8(row.caption)), QString::fromUtf8(row.shown))
            << row.caption;
}

} // namespace
