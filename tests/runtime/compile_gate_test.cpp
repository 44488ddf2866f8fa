/*
 * Checks the gate in front of running a program: it compiles the ladder, then refuses with a
 * message if the compile failed or the error list holds a row whose kind is exactly "Error". The
 * tests draw a ladder, plant findings in the shared error list, script the message box answers and
 * compare the result and the prompts. A true result from CheckNoProgramErrors means refused, not
 * passed.
 */
#include "runtime/compile_gate.h"

#include "model/app_identity.h"
#include "model/program_model.h"
#include "platform/folders.h"
#include "platform/forms.h"
#include "runtime/compiler.h"
#include "runtime/error_list.h"
#include "support/ladder_drawing.h"
#include "support/shared_state.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace drawing;

// Set as the fallback title, so a box that shows it was opened without a title of its own.
const QString kDefaultTitle = QStringLiteral("(the default title)");
const QString kGateMessage = QStringLiteral(
    "Few errors have been noticed while compiling the program. Please verify the program before "
    "proceeding.");
const QString kNoProgram = QStringLiteral("Error no. : 50\r\nThere is no program to run.");

class CompileGate : public testing::Test {
  protected:
    // A table's rows call SetUp again, so each row starts from the shared state at rest as a test does.
    void SetUp() override {
        testsupport::ResetSharedState();
        clearLadder();
        platform::setDefaultMsgBoxTitle(kDefaultTitle);
        ASSERT_TRUE(platform::ensureFolder(model::ApplicationFolder()));
    }
    // The error list is shared by the whole process, so planted findings must not reach the next
    // test.
    void TearDown() override { runtime::errorList() = runtime::ErrorList{}; }
};

runtime::ErrorRow finding(const char* kind) {
    return {QString::fromLatin1(kind), QStringLiteral("001"), QStringLiteral("Coil"),
            QStringLiteral("a finding")};
}

struct GateCase {
    const char* name;
    bool drawsProgram; // a rung that compiles, or an empty ladder that does not
    std::vector<const char*> findings;
    bool refuses;
    // In the order expected; their number also sets how many OK answers are scripted.
    std::vector<QString> prompts;
};

TEST_F(CompileGate, RefusesOnACompileFailureOrAnErrorFinding) {
    const std::vector<GateCase> cases = {
        {"a clean program that compiles", true, {}, false, {}},
        {"only warnings", true, {"Warning", "Warning"}, false, {}},
        {"an error finding behind a warning", true, {"Warning", "Error"}, true, {kGateMessage}},
        {"the kind must be exactly \"Error\"", true, {"error", "ERROR", "Error "}, false, {}},
        {"a failed compile with an empty panel", false, {}, true, {kNoProgram, kGateMessage}},
        {"a failed compile with warnings only", false, {"Warning"}, true, {kNoProgram, kGateMessage}},
    };
    for (const GateCase& row : cases) {
        SCOPED_TRACE(row.name);
        SetUp();
        if (row.drawsProgram)
            draw(0, rung({model::kCoilStateChange, Q(1)}));
        for (const char* kind : row.findings)
            runtime::errorList().rows.push_back(finding(kind));
        testsupport::ScriptedBoxes boxes;
        for (size_t i = 0; i < row.prompts.size(); ++i)
            boxes.answer(platform::vbOK);

        EXPECT_EQ(runtime::CheckNoProgramErrors(), row.refuses);

        EXPECT_EQ(boxes.prompts(), row.prompts);
        // A prompt mismatch above doesn't end the row, so back() needs the check for an empty
        // list. The gate's message comes last, after the compiler's own error box if there is one.
        if (row.refuses && !boxes.shown().empty()) {
            const platform::MsgBoxRequest& gate = boxes.shown().back();
            EXPECT_EQ(gate.style, platform::vbOKOnly + platform::vbInformation);
            EXPECT_EQ(gate.title, kDefaultTitle);
        }
    }
}

TEST_F(CompileGate, CompilesTheProgramEvenWhenAFindingRefusesIt) {
    draw(0, rung({model::kCoilTrigger, T(2)}));
    runtime::errorList().rows.push_back(finding("Error"));
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);

    EXPECT_TRUE(runtime::CheckNoProgramErrors());
    // T2 is index 1 of the timer table and the only rung is OR3 group 0, so a finished compile
    // stores 0 here even though the gate refuses.
    EXPECT_EQ(runtime::compiledProgram().TimerTriggerSource[1], 0);
}

} // namespace
