/*
 * Prints the comments of the elements the program uses, one section per kind of element, and then
 * the comments of the program lines. Each element section describes its families by a letter, a
 * view of the comments and a test for use, and one shared routine prints the elements that pass.
 * The line count and page number go by reference through the sections, so each continues where the
 * last stopped. The used bits must be marked first, because several tests read them.
 */
#include "print/comments_print.h"

#include "editor/grid_operations.h"
#include "model/app_identity.h"
#include "model/block_usage.h"
#include "model/lang_string.h"
#include "model/program_model.h"
#include "platform/forms.h"
#include "print/page_model.h"
#include "print/printer_setup.h"

#include <algorithm>
#include <functional>
#include <span>
#include <vector>

namespace print {

namespace {

constexpr int16_t kNothingToPrint = 4208;
constexpr int kCommentWrap = 55;

// One family of elements in a section: its text on the page, its comments, and whether element n (0-based)
// counts as used.
struct Family {
    QString text;
    // A view, not a copy: the comment array has to stay alive while the section prints. Its size
    // also sets how many elements are tested, so `used` has to accept each n below it.
    std::span<const QString> comments;
    std::function<bool(int n)> used;
};

// An element is found in the grid when a cell holds its code (or the normally-closed code) and the next
// cell its operand.
std::function<bool(int)> foundInGrid(int16_t code) {
    // The program is fetched inside the lambda, so each test scans the grid afresh, as it stands
    // at that moment.
    return [code](int n) {
        const auto& grid = model::program().LadderGrid;
        // The scan stops one cell early because a match also reads cell i + 1. For n = 2 it looks
        // for the plain or closed code followed directly by kOperandBase + 2.
        for (int i = 0; i + 1 < model::kLadderCells; ++i)
            if ((grid[i] == code || grid[i] == code + model::kClosedOffset) &&
                grid[i + 1] == model::kOperandBase + n)
                return true;
        return false;
    };
}

// Tests the used bit in entry 0 of row n. The table is captured by reference, so it must outlive
// the returned function and have a row for each comment of its family.
template <typename Table> std::function<bool(int)> usedBitOf(const Table& table) {
    return [&table](int n) { return (table[n][0] & model::kBlockUsedBit) != 0; };
}

void printElementSection(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber, const QString& title,
                         const std::vector<Family>& families) {
    bool started = false;
    for (const Family& family : families)
        for (int n = 0; n < int(family.comments.size()); ++n) {
            if (!family.used(n))
                continue;
            // The title waits for the first used element, so a section without one prints nothing
            // at all. `started` spans the families, which gives I, J, K and L one title between
            // them.
            if (!started)
                PrintSectionTitle(lineCount, printer, pageNumber, title);
            started = true;
            PrintTextLine(lineCount, printer, pageNumber,
                          tabs(4) + family.text + QString::number(n + 1) + u'\t' + QStringLiteral(" - ") +
                              tabs(2) + family.comments[n]);
        }
}

const model::ElementComments& comments() {
    return model::program().Comments;
}

} // namespace

void PrintInputComments(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber) {
    printElementSection(lineCount, printer, pageNumber, QStringLiteral("Inputs                 "),
                        {{QStringLiteral("I"), comments().InputCommentsI, foundInGrid(model::kInputI)},
                         {QStringLiteral("J"), comments().InputCommentsJ, foundInGrid(model::kInputJ)},
                         {QStringLiteral("K"), comments().InputCommentsK, foundInGrid(model::kInputK)},
                         {QStringLiteral("L"), comments().InputCommentsL, foundInGrid(model::kInputL)}});
}

void PrintOutputComments(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber) {
    printElementSection(lineCount, printer, pageNumber, QStringLiteral("Outputs              "),
                        {{QStringLiteral("Q"), comments().OutputCommentsQ, foundInGrid(model::kOutputQ)},
                         {QStringLiteral("U"), comments().OutputCommentsU, foundInGrid(model::kOutputU)},
                         {QStringLiteral("V"), comments().OutputCommentsV, foundInGrid(model::kOutputV)},
                         {QStringLiteral("W"), comments().OutputCommentsW, foundInGrid(model::kOutputW)}});
}

void PrintAuxRelayComments(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber) {
    printElementSection(lineCount, printer, pageNumber, QStringLiteral("Auxiliary Relay      "),
                        {{QStringLiteral("M"), comments().AuxRelayComments, foundInGrid(model::kAuxRelayM)}});
}

void PrintTimerComments(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber) {
    printElementSection(
        lineCount, printer, pageNumber, QStringLiteral("Timers               "),
        {{QStringLiteral("T"), comments().TimerComments, usedBitOf(model::program().TimerParams)}});
}

void PrintCounterComments(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber) {
    printElementSection(
        lineCount, printer, pageNumber, QStringLiteral("Counters             "),
        {{QStringLiteral("C"), comments().CounterComments, usedBitOf(model::program().CounterParams)}});
}

void PrintCompareComments(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber) {
    printElementSection(
        lineCount, printer, pageNumber, QStringLiteral("Compare Counters     "),
        {{QStringLiteral("P"), comments().CompareComments, usedBitOf(model::program().CompareParams)}});
}

void PrintAnalogComments(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber) {
    printElementSection(
        lineCount, printer, pageNumber, QStringLiteral("Analog Function      "),
        {{QStringLiteral("A"), comments().AnalogComments, usedBitOf(model::program().AnalogParams)}});
}

void PrintTimeSwitchComments(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber) {
    printElementSection(lineCount, printer, pageNumber, QStringLiteral("Time Switch          "),
                        {{QStringLiteral("RTC"), comments().TimeSwitchComments,
                          usedBitOf(model::program().TimeSwitchParams)}});
}

// A text message counts as used only when its flag is exactly 1; neither the grid nor a used bit
// is consulted.
void PrintTextMessageComments(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber) {
    printElementSection(lineCount, printer, pageNumber, QStringLiteral("Soft Text Message Box"),
                        {{QStringLiteral("X"), comments().TextComments,
                          [](int n) { return model::program().TextMessageFlags[n] == 1; }}});
}

void PrintZKeyComments(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber) {
    printElementSection(lineCount, printer, pageNumber, QStringLiteral("Z - Keys             "),
                        {{QStringLiteral("Z"), comments().ZKeyComments, foundInGrid(model::kZKey)}});
}

void PrintHourMeterComments(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber) {
    printElementSection(
        lineCount, printer, pageNumber, QStringLiteral("Hour Meter             "),
        {{QStringLiteral("H"), comments().HourMeterComments, usedBitOf(model::program().HourMeterParams)}});
}

// Unlike the element sections, this one prints its title even when no line has a comment.
void PrintLineComments(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber) {
    PrintSectionTitle(lineCount, printer, pageNumber, QStringLiteral("Program Lines           "));
    const auto& lineComments = model::program().LineComments;
    for (int line = 0; line < model::kLadderLines; ++line) {
        if (lineComments[line].isEmpty())
            continue;
        // The label is part of the text that gets wrapped: "Line - 3 : " takes 11 of the 55
        // characters, so 44 are left for the comment on the first printed line.
        const QString text = QStringLiteral("Line - ") + QString::number(line + 1) + QStringLiteral(" : ") +
                             lineComments[line];
        // Line breaks inside the comment are kept by wrapping each part on its own; an empty part
        // still gives one blank line.
        for (const QString& part : text.split(QStringLiteral("\r\n")))
            for (const QString& wrapped : wrappedLines(part, kCommentWrap, QString()))
                PrintTextLine(lineCount, printer, pageNumber, tabs(4) + wrapped);
        PrintTextLine(lineCount, printer, pageNumber, QString());
    }
}

void printCommentSections(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber) {
    PrintInputComments(lineCount, printer, pageNumber);
    PrintOutputComments(lineCount, printer, pageNumber);
    PrintAuxRelayComments(lineCount, printer, pageNumber);
    PrintTimerComments(lineCount, printer, pageNumber);
    PrintCounterComments(lineCount, printer, pageNumber);
    PrintCompareComments(lineCount, printer, pageNumber);
    PrintAnalogComments(lineCount, printer, pageNumber);
    PrintTimeSwitchComments(lineCount, printer, pageNumber);
    PrintTextMessageComments(lineCount, printer, pageNumber);
    PrintZKeyComments(lineCount, printer, pageNumber);
    PrintHourMeterComments(lineCount, printer, pageNumber);
    PrintLineComments(lineCount, printer, pageNumber);
}

void PrintAllComments() {
    const auto& lineComments = model::program().LineComments;
    const bool anyLineComment =
        std::any_of(lineComments.begin(), lineComments.end(), [](const QString& c) { return !c.isEmpty(); });
    // A line comment is enough to print even when no rung is used; only a program with neither is
    // turned away, before the printer setup.
    if (editor::LastUsedRung() == 0 && !anyLineComment) {
        platform::MsgBox(model::GetLangString(kNothingToPrint), platform::vbExclamation, model::AppTitle);
        return;
    }
    std::unique_ptr<PrintSurface> printer;
    if (!SetupPrinter(printer, kPortrait))
        return;
    // The blocks are marked inside the job, ahead of the sections that read the bits, so an
    // exception from the marking is caught and shown by runTextJob like one from the printing.
    runTextJob(*printer, [](int16_t& lineCount, PrintSurface& surface, int16_t& pageNumber) {
        model::MarkUsedBlocks();
        printCommentSections(lineCount, surface, pageNumber);
    });
}

} // namespace print
