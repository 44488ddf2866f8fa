// The update window without a controller: what a pick of each kind of file leaves in the window, the
// help panel, and the window as a user sees it.
#include "update_fixture.h"

#include "firmware/update_firmware_window.h"
#include "platform/folders.h"
#include "platform/forms.h"
#include "support/planted_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>

#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

using namespace updatetest;
using firmware::frmUpdateFirmware;

// One pick and what it must leave behind. The image comes from a function, so it is built only
// when its row runs. The box is matched by its beginning alone: a row that expects a single
// quotation mark accepts whatever text follows it.
struct PickCase {
    const char* name;
    std::function<QByteArray()> file;
    bool accepted;
    const char* boxStart; // the box the pick shows, or nullptr for none
};

TEST_F(UpdateTest, PickingAFileShowsItsFieldsAndEnablesStartOnlyWhenItIsWhole) {
    // The two accepted rows check that both formats pass, and each refused row starts from an
    // image that would otherwise be whole. A new row for a refusal should likewise spoil one
    // thing, so that the box it gets can have only one cause.
    const PickCase cases[] = {
        {"whole new-format image", [] { return newFormatImage(); }, true, nullptr},
        {"whole old-format image", [] { return oldFormatImage(3000); }, true, nullptr},
        {"compatibility byte refused",
         [] {
             return newFormatImage("06.01.002", {0, 1, 0, 0});
         },
         false, "Selected .QZVX files's Firmware Version is 06.01.002."},
        {"new-format image cut short", [] { return newFormatImage().left(106000); }, false, "\""},
        {"damaged record",
         [] {
             QByteArray f = newFormatImage();
             // The offset works out to 64 + 82800 + 10 = 82874, well inside the 106000 bytes that
             // the row above keeps. Flipping one bit leaves the length as it was, so only a check
             // of the content can refuse this image.
             f[64 + 138 * 600 + 10] ^= 0x01;
             return f;
         },
         false, "\""},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a new window, so an enabled Start button or a filled field cannot carry
        // over from the row before.
        frmUpdateFirmware window;
        const QString path = writeFile(QStringLiteral("pick.qzvx"), c.file());
        testsupport::ScriptedFileDialogs dialogs;
        dialogs.choose(path);
        AnsweringBoxes boxes;
        window.BrowseBinFile_Click();
        EXPECT_EQ(window.WriteHexFileButton->isEnabled(), c.accepted);
        if (c.boxStart) {
            // The fatal form is needed because the next line indexes the list. It also leaves the
            // whole test, so later rows do not run after a missing or a second box.
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_TRUE(boxes.shown[0].startsWith(QString::fromLatin1(c.boxStart)))
                << boxes.shown[0].toStdString();
        } else {
            EXPECT_TRUE(boxes.shown.empty());
        }
        if (c.accepted) {
            EXPECT_EQ(window.txtBinFile->text(), path);
            // The parts of the date and time are shown without leading zeros: five minutes past
            // nine is 9:5, not 09:05.
            EXPECT_EQ(window.lblDateTime->text(), QStringLiteral("21/7/14 9:5:30"));
            EXPECT_TRUE(QFileInfo::exists(firmware::ExtractedImageFile()));
        }
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].filter, QStringLiteral("(*.QZVX)|*.qzvx"));
    }
}

TEST_F(UpdateTest, RefusedPickEmptiesTheFileBoxAndCancelChangesNothing) {
    // One window serves all three picks, because the test is about what a later pick does to the
    // fields an earlier one filled.
    frmUpdateFirmware window;
    const QString good = writeFile(QStringLiteral("good.qzvx"), newFormatImage());
    {
        testsupport::ScriptedFileDialogs dialogs;
        // The answers are used in the order given: the first click gets the good file, the second
        // a cancelled dialog. The braces end this script before the next one is set up.
        dialogs.choose(good).cancel();
        window.BrowseBinFile_Click();
        window.BrowseBinFile_Click();
    }
    EXPECT_EQ(window.txtBinFile->text(), good);
    EXPECT_EQ(window.lblVersion->text(), QStringLiteral("06.01.002"));
    EXPECT_TRUE(window.WriteHexFileButton->isEnabled());

    // This image carries the same version text as the good one, so the empty label below shows
    // that the field was cleared and not merely left without a new value.
    const QString refused =
        writeFile(QStringLiteral("refused.qzvx"), newFormatImage("06.01.002", {245, 1, 0, 0}));
    testsupport::ScriptedFileDialogs dialogs;
    dialogs.choose(refused);
    AnsweringBoxes boxes;
    window.BrowseBinFile_Click();
    EXPECT_TRUE(window.txtBinFile->text().isEmpty());
    EXPECT_TRUE(window.lblVersion->text().isEmpty());
    EXPECT_TRUE(window.lblDateTime->text().isEmpty());
    EXPECT_FALSE(window.WriteHexFileButton->isEnabled());
}

// A pick the window cannot read (a FIFO, a device, a folder, a link to nothing or to one of them, a file
// without the right to read it) gives one box that names the file and the reason, and never holds the
// window; a file or a link to a file is read and judged by its content.
TEST_F(UpdateTest, AnUnreadablePickGivesOneBoxNamingTheFileAndNeverWaits) {
    struct Case {
        const char* name;
        std::function<void(const QString& path, const QString& others)> make;
        const char* reason; // nullptr: read, and refused for its content
    };
    std::vector<Case> cases;
    // The planted cases must come first and in their own order: the loop below uses the same index
    // for this list and for kPlantedCases. Rows with a make function of their own are appended
    // after them and never reach that lookup.
    for (const testsupport::PlantedCase& c : testsupport::kPlantedCases) {
        const bool readable =
            c.kind == testsupport::Planted::RegularFile || c.kind == testsupport::Planted::LinkToFile;
        cases.push_back({c.name, nullptr, readable ? nullptr : "Cannot read"});
    }
    cases.push_back(
        {"a folder", [](const QString& path, const QString&) { QDir().mkpath(path); }, "Cannot read"});
    // Root reads a file whatever its permission bits say, so under root this row would find a
    // readable image and fail.
    if (::geteuid() != 0)
        cases.push_back({"a file without the right to read it",
                         [](const QString& path, const QString&) {
                             // The content is a whole image, so the missing read permission is the
                             // only thing that can make the pick fail.
                             testsupport::PlantedName::writeFile(path, newFormatImage());
                             QFile::setPermissions(path, QFileDevice::WriteOwner);
                         },
                         "Cannot read"});
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // One folder holds the picked name, the other whatever that name leads to. Both are
        // declared before the planted name, so they are destroyed after it.
        QTemporaryDir mine, others;
        const QString path = mine.filePath(QStringLiteral("pick.qzvx"));
        std::unique_ptr<testsupport::PlantedName> planted;
        if (c.make)
            c.make(path, others.path());
        else
            planted = std::make_unique<testsupport::PlantedName>(path, others.path(),
                                                                 testsupport::kPlantedCases[i].kind);
        // A kind that could not be planted here is passed over. Rows with their own make function
        // have no planted object and go on.
        if (planted && !planted->planted())
            continue;
        frmUpdateFirmware window;
        testsupport::ScriptedFileDialogs dialogs;
        dialogs.choose(path);
        AnsweringBoxes boxes;

        // Opening a FIFO that has no writer blocks a plain reader, so a window that simply opened
        // the pick would never come back from this click.
        window.BrowseBinFile_Click();

        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(boxes.shown[0].contains(path)) << boxes.shown[0].toStdString();
        if (c.reason) {
            EXPECT_TRUE(boxes.shown[0].startsWith(QLatin1String(c.reason))) << boxes.shown[0].toStdString();
            EXPECT_TRUE(window.txtBinFile->text().isEmpty());
        }
        EXPECT_FALSE(window.WriteHexFileButton->isEnabled());
        if (planted)
            planted->expectOthersUntouched(c.name);
    }
}

// The scratch file that the old-format payload goes to is the program's own: a pick takes a name planted
// in its place away (a link goes, never what it names) and writes a file of its own.
TEST_F(UpdateTest, ThePayloadIsNeverWrittenThroughANamePlantedAsTheScratchFile) {
    const QString image = writeFile(QStringLiteral("old.qzvx"), oldFormatImage(3000));
    for (const testsupport::PlantedCase& c : testsupport::kPlantedCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir others;
        // The name can only be planted in a folder that exists, and in the first round no pick has
        // run that could have created it.
        ASSERT_TRUE(platform::ensureFolder(QFileInfo(firmware::ExtractedImageFile()).absolutePath()));
        testsupport::PlantedName planted(firmware::ExtractedImageFile(), others.path(), c.kind);
        if (!planted.planted())
            continue;
        frmUpdateFirmware window;
        testsupport::ScriptedFileDialogs dialogs;
        dialogs.choose(image);
        AnsweringBoxes boxes;

        window.BrowseBinFile_Click();

        EXPECT_TRUE(window.WriteHexFileButton->isEnabled());
        EXPECT_TRUE(boxes.shown.empty());
        const QFileInfo scratch(firmware::ExtractedImageFile());
        // isFile follows links and would also be true for a link to a file, so the second half is
        // needed to show that the name itself was replaced.
        EXPECT_TRUE(scratch.isFile() && !scratch.isSymLink());
        planted.expectOthersUntouched(c.name);
    }
}

TEST_F(UpdateTest, HelpUnfoldsThePanelWithTheKeyOfTheModel) {
    frmUpdateFirmware window;
    window.show();
    // The folded height is the base for both later comparisons: unfolding must add to it, and
    // folding again must return to exactly this value.
    const double folded = platform::geometryTwips(window).height;
    // Folded, the client area ends where the panel begins: no strip of the panel shows below the buttons.
    EXPECT_LE(window.height(), window.RichTextBox1->y());
    EXPECT_GE(window.height(), window.Check1->geometry().bottom());
    EXPECT_FALSE(window.RichTextBox1->isVisible());
    window.Check1->click();
    // A twip is 1/1440 inch, so the panel adds about 2.44 inches. The comparison allows only
    // floating-point noise, so a height rounded to some other unit on the way would show up here.
    EXPECT_DOUBLE_EQ(platform::geometryTwips(window).height, folded + 3520);
    EXPECT_TRUE(window.RichTextBox1->isVisible());
    EXPECT_LE(window.RichTextBox1->geometry().bottom(), window.height());
    window.Check1->click();
    EXPECT_DOUBLE_EQ(platform::geometryTwips(window).height, folded);
    EXPECT_FALSE(window.RichTextBox1->isVisible());

    EXPECT_TRUE(
        window.RichTextBox1->toPlainText().contains(QStringLiteral("4.  Press OK key on the device")));
    // The other variant of the text goes through an editor of its own, which strips the markup, so
    // the checks compare the words a user reads and not the HTML.
    QTextEdit ledOnly;
    ledOnly.setHtml(firmware::InstructionsHtml(false));
    EXPECT_TRUE(ledOnly.toPlainText().contains(QStringLiteral("5.  Keep the RUN/STOP key pressed")));
    EXPECT_FALSE(ledOnly.toPlainText().contains(QStringLiteral("OK key")));
}

// The window as a user first sees it, help unfolded. QUORVEL_SCREENSHOT=<file> keeps the picture.
TEST_F(UpdateTest, WindowShowsItsControlsTranslated) {
    frmUpdateFirmware window;
    const QString path = writeFile(QStringLiteral("Firmware 06.01.002.qzvx"), newFormatImage());
    testsupport::ScriptedFileDialogs dialogs;
    dialogs.choose(path);
    window.BrowseBinFile_Click();
    window.Check1->click();
    window.show();
    const QImage shot = window.grab().toImage();
    // Without the variable nothing is written. The result of the save is not checked, so a path
    // that cannot be written does not fail the test.
    if (const char* keep = std::getenv("QUORVEL_SCREENSHOT"))
        shot.save(QString::fromLocal8Bit(keep));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Update Firmware"));
    EXPECT_EQ(window.Label8->text(), QStringLiteral("QZVX File"));
    // text() returns the caption with its ampersand, which marks the shortcut letter. The
    // translated captions have to keep it.
    EXPECT_EQ(window.BrowseBinFile->text(), QStringLiteral("&Browse"));
    EXPECT_EQ(window.WriteHexFileButton->text(), QStringLiteral("&Start"));
    EXPECT_EQ(window.Frame2->title(), QStringLiteral("Information"));
    EXPECT_FALSE(window.StopButton->isEnabled());
    // bottom() is the last pixel row of the panel, and two pixels of slack are allowed: a panel
    // that ends at row 500 needs a picture at least 499 pixels high.
    EXPECT_GT(shot.height(), window.RichTextBox1->geometry().bottom() - 2) << "the unfolded panel is drawn";
}

} // namespace
