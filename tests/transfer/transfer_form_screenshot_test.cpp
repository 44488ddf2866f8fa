// The transfer window as a user sees it, idle and in the middle of a transfer: the captions fit their
// buttons, the direction buttons show their pictures, and while a transfer runs only Stop can be
// pressed. QUORVEL_TRANSFER_SCREENSHOT=<file> keeps both pictures (<file> and running-<file>).
#include "comm/device_requests.h"
#include "comm/link.h"
#include "comm_setup/communication_error_dialog.h"
#include "support/test_env.h"
#include "transfer/transfer_form.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

void keep(const QImage& shot, const char* prefix) {
    if (const char* path = std::getenv("QUORVEL_TRANSFER_SCREENSHOT")) {
        const QFileInfo target(QString::fromLocal8Bit(path));
        shot.save(target.absolutePath() + u'/' + QString::fromLatin1(prefix) + target.fileName());
    }
}

bool captionFits(const QPushButton& button) {
    const int iconRoom = button.icon().isNull() ? 0 : button.iconSize().width() + 8;
    return QFontMetrics(button.font()).horizontalAdvance(QString(button.text()).remove(u'&')) + iconRoom <
           button.width();
}

TEST(TransferFormScreenshot, IdleAndRunningWindowsShowWhatTheUserCanDo) {
    comm::resetLink();
    transfer_form form;
    form.show();
    keep(form.grab().toImage(), "");
    for (QPushButton* b : {form.pc_to_leg, form.leg_to_pc, form.Command2, form.Command3})
        EXPECT_TRUE(captionFits(*b)) << b->objectName().toStdString() << ": " << b->text().toStdString();
    EXPECT_FALSE(form.pc_to_leg->icon().isNull());
    EXPECT_FALSE(form.leg_to_pc->icon().isNull());
    EXPECT_FALSE(form.cmd_stop->isVisible());
    EXPECT_FALSE(form.prgBar->isVisible());

    form.EnableControls(false);
    form.Label1->setText(QStringLiteral("Writing Ladder into the device. Please wait..."));
    form.prgBar->setRange(0, 4390);
    form.prgBar->setValue(1800);
    form.prgBar->setVisible(true);
    keep(form.grab().toImage(), "running-");
    EXPECT_TRUE(form.cmd_stop->isVisible());
    EXPECT_TRUE(captionFits(*form.cmd_stop));
    for (QPushButton* b : {form.pc_to_leg, form.leg_to_pc, form.Command2, form.Command3})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_LE(QFontMetrics(form.Label1->font()).horizontalAdvance(form.Label1->text()), form.Label1->width());
    form.EnableControls(true);
}

// The communication error dialog: its whole message shows, long lines wrapped within the label. The
// picture goes beside the transfer window's.
TEST(CommunicationErrorDialogScreenshot, TheWholeMessageShows) {
    comm::resetLink();
    frmCommunicationErrorMsg dialog;
    dialog.show();
    keep(dialog.grab().toImage(), "error-dialog-");
    const QLabel& label = *dialog.lblCommunicationError;
    const int wrap = label.wordWrap() ? Qt::TextWordWrap : 0;
    const QRect needed = QFontMetrics(label.font())
                             .boundingRect(label.rect(), Qt::AlignLeft | Qt::AlignTop | wrap, label.text());
    EXPECT_LE(needed.height(), label.height());
    EXPECT_LE(needed.width(), label.width());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Quorvel Software"));
    dialog.done(QDialog::Rejected);
}

} // namespace
