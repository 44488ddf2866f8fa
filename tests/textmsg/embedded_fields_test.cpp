#include "textmsg/embedded_fields.h"

#include "model/program_model.h"

#include <gtest/gtest.h>

namespace {

TEST(EmbeddedFields, OnlyTheNamedBlocksFieldsAreBlanked) {
    model::program() = model::ProgramData{};
    auto& messages = model::program().TextMessageData;
    const auto field = [](auto& message, int at, uint8_t kind, uint8_t number) {
        message[at] = 96, message[at + 1] = kind, message[at + 2] = number, message[at + 3] = 7;
    };
    field(messages[0], 0, 1, 3);  // timer T3
    field(messages[0], 10, 1, 4); // timer T4 stays
    field(messages[5], 32, 1, 3); // the last cell a field may start at
    field(messages[9], 4, 2, 3);  // counter C3 stays
    messages[3][20] = 96;         // a marker of another field's number
    messages[3][21] = 1;
    messages[3][22] = 30;
    textmsg::ClearEmbeddedFields(1, 3, 0);
    EXPECT_EQ((std::array<uint8_t, 4>{messages[0][0], messages[0][1], messages[0][2], messages[0][3]}),
              (std::array<uint8_t, 4>{32, 32, 32, 32}));
    EXPECT_EQ(messages[0][10], 96);
    EXPECT_EQ(messages[5][32], 32);
    EXPECT_EQ(messages[5][35], 32);
    EXPECT_EQ(messages[9][4], 96);
    EXPECT_EQ(messages[3][20], 96);
}

} // namespace
