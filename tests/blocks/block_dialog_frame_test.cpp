// What every block dialog has from its frame, opened as the opener shows it: for editing OK and Cancel with
// the block list and Locked free; beside a run Update (off until an edit) and Close, the block list and
// Locked fixed and the Current Status shown; in both the design font and a size the user cannot change.
#include "block_fixture.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

using blocks::BlockDialogFrame;

using BlockDialogFrames = blocktest::BlockDialogTest;

TEST_F(BlockDialogFrames, EveryDialogShowsItsFrameForEditingAndBesideARun) {
    for (const auto& [kind, name] : blocktest::kEveryBlockDialog)
        for (bool inRun : {false, true}) {
            SCOPED_TRACE(std::string(name) + (inRun ? " beside a run" : " for editing"));
            runtime::runState().SimulationRunning = inRun;
            blocks::ShowBlockDialog(kind, false, nullptr);
            BlockDialogFrame* f = openDialog(kind);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->okButton->text(), QString::fromLatin1(inRun ? "&Update" : "&OK"));
            EXPECT_EQ(f->cancelButton->text(), QString::fromLatin1(inRun ? "&Close" : "Ca&ncel"));
            EXPECT_EQ(f->okButton->isEnabled(), !inRun) << "beside a run Update waits for an edit";
            EXPECT_TRUE(f->okButton->isDefault());
            EXPECT_TRUE(f->cancelButton->isEnabled());
            EXPECT_EQ(f->blockList->isEnabled(), !inRun);
            for (QRadioButton* answer : f->lockedOptions)
                EXPECT_EQ(answer->isEnabled(), !inRun);
            EXPECT_EQ(f->currentStatus->isVisible(), inRun);
            EXPECT_EQ(f->font().family(), "MS Sans Serif");
            EXPECT_EQ(f->commentBox->font().family(), "MS Sans Serif") << "the controls take the design font";
            EXPECT_EQ(f->minimumSize(), f->maximumSize());
            EXPECT_EQ(f->size(), f->minimumSize());
            blocks::UnloadAllBlockDialogs();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    runtime::runState().SimulationRunning = false;
}

} // namespace
