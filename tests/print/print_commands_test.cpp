// Where a printout goes (the print dialog, a PDF file when no printer is installed) and the frame's print
// commands: the four items of File > Print and the four entries of the Print button's drop-down.
#include "editor/ladder_window_fixture.h"
#include "platform/clock.h"
#include "print/comments_print.h"
#include "print/parameters_print.h"
#include "print/print_pages_form.h"
#include "print/printer_setup.h"
#include "print_fixture.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

// Follows a printout from the command that starts it to the place where it lands. PrinterChoice
// calls the print functions with no preset PDF path, so the printer list and the scripted dialogs
// decide the destination. PrintCommands triggers the frame's own commands, mostly with a preset
// PDF path, and reads the written file back with the poppler tools. Scripted answers must be in
// place before a command is started, because the command shows its boxes and dialogs before it
// returns.
class PrinterChoice : public printtest::PrintTest {
  protected:
    void SetUp() override {
        PrintTest::SetUp();
        // PrintTest::SetUp has just preset the PDF path, which would bypass the choice under test.
        // The member pdfPath keeps its value and serves as the file that the scripted dialogs
        // choose.
        platform::setPrintToPdfPath(QString());
        // A contact and a line comment keep the program from being empty; the comment and
        // parameter prints would otherwise stop at their message and never reach the choice of a
        // printer.
        useContact(0, model::kInputI, 1);
        model::program().LineComments[0] = "Start";
    }
};

TEST_F(PrinterChoice, WithoutAPrinterTheMessageSaysSoAndThePdfFileIsWritten) {
    // An empty list stands for a machine without printers. PrintTest::TearDown takes the
    // replacement source away again.
    platform::setPrinterListSource([] { return QStringList(); });
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    testsupport::ScriptedFileDialogs files;
    files.choose(pdfPath);
    // The program gets a folder of its own, different from the one that holds pdfPath, so the
    // check of the dialog's starting folder cannot pass by coincidence.
    const QString programFolder = QFileInfo(pdfPath).absolutePath() + "/plant";
    ASSERT_TRUE(QDir().mkpath(programFolder));
    model::program().ProgramFilePath = programFolder + "/pump.h53";
    print::PrintAllComments();
    EXPECT_EQ(files.shown().at(0).folder, programFolder) << "the PDF goes beside the program unless chosen";
    ASSERT_EQ(boxes.prompts().size(), 1u);
    EXPECT_EQ(boxes.prompts()[0], "No printer is installed. The printout will be saved as a PDF file.");
    EXPECT_EQ(boxes.shown()[0].icon(), platform::vbExclamation);
    ASSERT_EQ(files.shown().size(), 1u);
    EXPECT_EQ(files.shown()[0].kind, platform::FileDialogKind::Save);
    EXPECT_EQ(files.shown()[0].defaultExt, "pdf");
    ASSERT_TRUE(QFile::exists(pdfPath));
    // containsInOrder drops all blanks before comparing, so the spacing that pdftotext gives the
    // columns does not matter, only the order of the texts.
    EXPECT_TRUE(
        printtest::containsInOrder(printtest::pdfLines(pdfPath), {"Inputs", "I1", "Line - 1 : Start"}));
}

TEST_F(PrinterChoice, CancellingTheFileOrThePrintDialogPrintsNothingAndSaysNothing) {
    platform::setPrinterListSource([] { return QStringList(); });
    {
        // These scripts live only in this block, so they are gone before the second half sets up
        // its own for the case with a printer.
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);
        testsupport::ScriptedFileDialogs files;
        files.cancel();
        print::PrintAllComments();
        EXPECT_EQ(boxes.prompts().size(), 1u) << "only the missing printer is told";
    }
    platform::setPrinterListSource([] { return QStringList{"Office"}; });
    // No answer is scripted because no box is expected: a rejected print dialog is the user's own
    // decision and needs no message.
    testsupport::ScriptedBoxes none;
    testsupport::ScriptedModals modals;
    // The returned number is what the print code receives as the dialog's result, so Rejected here
    // plays a user who presses Cancel.
    modals.then([](QDialog& dialog) {
        EXPECT_NE(qobject_cast<QPrintDialog*>(&dialog), nullptr);
        return int(QDialog::Rejected);
    });
    print::PrintAllComments();
    EXPECT_TRUE(none.shown().empty());
    EXPECT_FALSE(QFile::exists(pdfPath));
}

TEST_F(PrinterChoice, ThePrintDialogsChoiceReceivesTheDocumentInTheJobsOrientation) {
    platform::setPrinterListSource([] { return QStringList{"Office"}; });
    testsupport::ScriptedModals modals;
    // The dialog must open in portrait. The script then turns the printer to landscape, as a user
    // could, so a portrait page at the end shows that the job's orientation wins over the
    // dialog's. The output file name makes QPrinter write a PDF instead of using a device.
    modals.then([&](QDialog& dialog) {
        auto& printDialog = dynamic_cast<QPrintDialog&>(dialog);
        EXPECT_EQ(printDialog.printer()->pageLayout().orientation(), QPageLayout::Portrait);
        printDialog.printer()->setPageOrientation(QPageLayout::Landscape);
        printDialog.printer()->setOutputFileName(pdfPath);
        return int(QDialog::Accepted);
    });
    print::PrintParameters();
    ASSERT_TRUE(QFile::exists(pdfPath));
    // Only the proportions matter, so 30 dpi is enough. A failed rendering gives a null image of 0
    // x 0, which fails the comparison below as well.
    const QImage page = printtest::renderPdfPage(pdfPath, 1, 30, testsupport::homeFolder() + "/dialog");
    EXPECT_LT(page.width(), page.height()) << "the text jobs print portrait";
}

// This fixture builds on the ladder in its frame and not on PrintTest, so it keeps a pdfPath of
// its own and must clear the preset path itself.
class PrintCommands : public laddertest::LadderInFrameTest {
  protected:
    void SetUp() override {
        LadderInFrameTest::SetUp();
        pdfPath = testsupport::homeFolder() + "/command.pdf";
        platform::setPrintToPdfPath(pdfPath);
    }
    void TearDown() override {
        platform::setPrintToPdfPath(QString());
        LadderInFrameTest::TearDown();
    }
    QString pdfPath;
};

TEST_F(PrintCommands, EachItemAndDropDownEntryStartsItsPrintout) {
    ASSERT_TRUE(startWith(QString()));
    struct Case {
        const char* item;
        const char* dropDown;
        bool printsAnEmptyProgram; // the short print has no empty check
    };
    const Case cases[] = {
        {"mnuFilePrintShort", "Program In Short", true},
        {"mnuFilePrintDetail", "Program In Detail", false},
        {"mnuPrintParameters", "Parameters", false},
        {"mnuPrintComments", "Comments", false},
    };
    QMenu* dropDown = frame().toolbarButton("Print")->menu();
    for (const Case& c : cases) {
        // Each case runs twice, from the menu item and from the drop-down entry, which is found by
        // its object name, for example toolbarMain.Print.Comments. findChild gives null for an
        // unknown name, so the pointer is checked before its name is read.
        for (QAction* command :
             {frame().item(c.item), dropDown->findChild<QAction*>(QStringLiteral("toolbarMain.Print.") +
                                                                  QString::fromLatin1(c.dropDown))}) {
            ASSERT_NE(command, nullptr) << c.item;
            SCOPED_TRACE(command->objectName().toStdString());
            // The short print writes this file in the first case; left in place, it would make the
            // later commands seem to have printed.
            QFile::remove(pdfPath);
            testsupport::ScriptedBoxes boxes;
            // An answer is scripted only where the message is expected. For the short print the
            // list of prompts must stay empty.
            if (!c.printsAnEmptyProgram)
                boxes.answer(platform::vbOK);
            command->trigger();
            EXPECT_EQ(QFile::exists(pdfPath), c.printsAnEmptyProgram);
            // The blank after the exclamation mark belongs to the message and is compared too.
            EXPECT_EQ(boxes.prompts(), c.printsAnEmptyProgram ? std::vector<QString>{}
                                                              : std::vector<QString>{"Nothing to Print! "});
        }
    }
}

// The footer of every text printout carries the project's date, and today's while the program has none,
// as the detail print's footer panel shows it.
TEST_F(PrintCommands, EveryTextPrintoutsFooterCarriesTheDate) {
    ASSERT_TRUE(startWith(QString()));
    auto& grid = model::program().LadderGrid;
    // A timer contact in the first two cells and a line comment give the parameter and comment
    // prints something to print. Without them both would stop at the empty-program message and
    // write no file.
    grid[0] = model::kTimerT;
    grid[1] = model::kOperandBase;
    model::program().LineComments[0] = QStringLiteral("Start");
    // Fixing the clock at 7 March 2025 makes today's date predictable; it prints as day/month/year
    // without leading zeros, 7/3/2025.
    platform::setFakeClock(QDateTime(QDate(2025, 3, 7), QTime(9, 30)));
    struct Case {
        const char* item;
        const char* stored;
        const char* printed;
    };
    // Three situations are covered: no stored date gives today's, a real date is printed as
    // stored, and 31/2/2024, a day that no calendar has, falls back to today's.
    const Case cases[] = {
        {"mnuFilePrintShort", "", "Date : 7/3/2025"},
        {"mnuPrintParameters", "", "Date : 7/3/2025"},
        {"mnuPrintComments", "", "Date : 7/3/2025"},
        {"mnuFilePrintShort", "5/11/2024", "Date : 5/11/2024"},
        {"mnuPrintParameters", "5/11/2024", "Date : 5/11/2024"},
        {"mnuPrintComments", "31/2/2024", "Date : 7/3/2025"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " with \"" + c.stored + "\"");
        model::program().ProjectInfo[4] = QString::fromLatin1(c.stored);
        QFile::remove(pdfPath);
        frame().item(c.item)->trigger();
        ASSERT_TRUE(QFile::exists(pdfPath));
        const QStringList lines = printtest::pdfLines(pdfPath);
        const auto dated = std::find_if(lines.begin(), lines.end(),
                                        [](const QString& line) { return line.contains("Date :"); });
        ASSERT_NE(dated, lines.end()) << lines.join(u'\n').toStdString();
        // The end of the line is compared because the label may not open it: the short print sets
        // version and date side by side on one line.
        EXPECT_TRUE(dated->endsWith(QString::fromLatin1(c.printed))) << dated->toStdString();
    }
    EXPECT_EQ(model::program().ProjectInfo[4], "31/2/2024") << "printing stores nothing";
    platform::useRealClock();
}

// A printout that cannot reach its PDF file is told once, with the file and the reason, by every print
// command: a full disk (/dev/full stands in for one) and a folder that does not exist.
TEST_F(PrintCommands, APrintoutThatCannotBeWrittenNamesItsFileAndTheReason) {
    ASSERT_TRUE(startWith(QString()));
    // An input contact and a line comment carry the three commands that check for an empty program
    // past that check, so each of them gets as far as its file.
    laddertest::setCell(0, 0, model::kInputI);
    laddertest::setCell(0, 1, model::kOperandBase);
    model::program().LineComments[0] = "Start";
    struct Target {
        QString path;
        const char* reason;
    };
    // The two paths fail at different moments: /dev/full can be opened and refuses the data when
    // it is written, while a file in a missing folder cannot even be opened.
    const Target targets[] = {
        {QStringLiteral("/dev/full"), "No space left on device"},
        {testsupport::homeFolder() + "/no-such-folder/out.pdf", "No such file or directory"},
    };
    struct Command {
        const char* item;
        bool asksForPages;
    };
    const Command commands[] = {
        {"mnuFilePrintShort", false},
        {"mnuFilePrintDetail", true},
        {"mnuPrintParameters", false},
        {"mnuPrintComments", false},
    };
    for (const Target& target : targets) {
        platform::setPrintToPdfPath(target.path);
        for (const Command& command : commands) {
            SCOPED_TRACE(std::string(command.item) + " to " + target.path.toStdString());
            testsupport::ScriptedBoxes boxes;
            boxes.answer(platform::vbOK);
            testsupport::ScriptedModals modals;
            if (command.asksForPages)
                modals.then([](QDialog& dialog) {
                    // Clicking the form's own button lets its handler set the result, and the
                    // script passes that on. The dynamic_cast to a reference throws if another
                    // dialog turns up.
                    dynamic_cast<print_pages_form&>(dialog).Command3->click();
                    return dialog.result();
                });
            frame().item(command.item)->trigger();
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].prompt,
                      "The printout could not be written to " + target.path + ": " + target.reason);
            EXPECT_EQ(boxes.shown()[0].icon(), platform::vbCritical);
        }
    }
    // The failed print must not create the missing folder on its way.
    EXPECT_FALSE(QFileInfo::exists(testsupport::homeFolder() + "/no-such-folder"));
}

} // namespace

namespace {

TEST_F(PrintCommands, APrintPauseRunsOnTheFramesPrintTimerUntilItsTick) {
    ASSERT_TRUE(startWith(QString()));
    QTimer* timer = frame().tmrPrint;
    QElapsedTimer clock;
    clock.start();
    // The call returns only after the pause, so the elapsed time can be measured around it. The
    // lower bound is 35 and not 40 because a coarse QTimer may tick slightly early.
    print::waitForPrintTimer(40);
    EXPECT_GE(clock.elapsed(), 35);
    EXPECT_EQ(timer->interval(), 40);
    EXPECT_FALSE(timer->isActive()) << "one tick per enabling";
    // The flag that marks a running wait must be down again once the call has returned.
    EXPECT_FALSE(print::printState().PrintTimerWait);
}

} // namespace

namespace {

// Every printout, started from its menu item as a user does, sets its text at a size a person reads on
// paper. pdftotext reports each word's box, whose height is the font's full height (ascender to
// descender, about 1.15 em): 7 to 12 points of box hold text of about 6 to 10.5 points. The detail print
// is the window's picture: its text prints at the window's font height divided by the picture's
// resolution on the paper.
TEST_F(PrintCommands, EveryPrintoutSetsItsTextAtAReadableSize) {
    ASSERT_TRUE(startWith(QString()));
    auto& p = model::program();
    // Each of the two lines gets an input contact and a timer coil with the same element number, 1
    // on the first line and 2 on the second. With the comments below, this gives every printout
    // real text to measure.
    for (int line : {0, 1}) {
        laddertest::setCell(line, 0, model::kInputI);
        laddertest::setCell(line, 1, int16_t(model::kOperandBase + line));
        laddertest::setCell(line, model::kCoilFunctionCell, model::kCoilLevelNonRetentive);
        laddertest::setCell(line, model::kCoilCodeCell, model::kTimerT);
        laddertest::setCell(line, model::kCoilOperandCell, int16_t(model::kOperandBase + line));
    }
    p.Comments.InputCommentsI[0] = "Start button";
    p.Comments.TimerComments[0] = "Fan delay";
    p.LineComments[0] = "Starts the fan after a delay";
    p.ProjectInfo[0] = "Boiler room";
    // The cells and comments were written straight into the model. The detail print is a picture
    // of the window, so the window must be brought up to date first.
    editor::RefreshLadderPage(0);
    model::ProgramModified() = false;

    struct Case {
        const char* item;
        bool text; // a text printout, or the window's picture
    };
    const Case cases[] = {{"mnuFilePrintShort", true},
                          {"mnuPrintParameters", true},
                          {"mnuPrintComments", true},
                          {"mnuFilePrintDetail", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        QFile::remove(pdfPath);
        testsupport::ScriptedModals modals;
        if (!c.text)
            modals.then([](QDialog& dialog) {
                dynamic_cast<print_pages_form&>(dialog).Command3->click();
                return dialog.result();
            });
        frame().item(c.item)->trigger();
        ASSERT_TRUE(QFile::exists(pdfPath));
        const std::vector<printtest::PdfWord> words = printtest::pdfWords(pdfPath);
        if (c.text) {
            // This guard also protects the next step: on an empty list minmax_element returns the
            // end, which must not be dereferenced.
            ASSERT_GT(words.size(), 10u);
            // The smallest and the largest box bound all the others, so two comparisons cover
            // every word.
            const auto [lowest, highest] = std::minmax_element(
                words.begin(), words.end(), [](const auto& a, const auto& b) { return a.height < b.height; });
            EXPECT_GE(lowest->height, 7.0) << "\"" << lowest->text.toStdString() << "\"";
            EXPECT_LE(highest->height, 12.0) << "\"" << highest->text.toStdString() << "\"";
        } else {
            const std::vector<double> ppis = printtest::pdfPicturePpis(pdfPath);
            ASSERT_EQ(ppis.size(), 1u);
            const double labelPixels = QFontMetricsF(ladder().Lab_coil[0]->font()).height();
            // Pixels divided by pixels per inch give inches, and 72 points make an inch: a label
            // 16 pixels high at 120 ppi prints 9.6 points high. A picture holds no words for
            // pdftotext, hence this route.
            EXPECT_GE(labelPixels / ppis[0] * 72, 7.0)
                << "a comment label of " << labelPixels << " pixels at " << ppis[0] << " ppi";
        }
    }
}

} // namespace
