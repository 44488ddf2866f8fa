#include "runtime/compile_dump.h"

#include "model/app_identity.h"
#include "platform/codec1252.h"
#include "runtime/compiler.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <charconv>
#include <span>
#include <stdexcept>
#include <string>

namespace {

using runtime::CompiledProgram;
using runtime::NetworkTable;
using runtime::PairTable;

// Text laid out by print-zone rules, so the dump lines up in columns: a number is written with a leading
// blank (or its minus sign) and a trailing blank, and a comma moves on to the next print zone, which start
// every 14 columns; the move always passes the current column, so a comma writes at least one blank. Labels
// are encoded in the code page of the text files; digits and blanks are the same bytes in every code page.
class PrintZones {
  public:
    explicit PrintZones(std::string& out) : out_(out) {}

    PrintZones& item(const QByteArray& label) {
        out_.append(label.constData(), size_t(label.size()));
        column_ += int(label.size());
        return *this;
    }
    PrintZones& item(int value) {
        char digits[8];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        const size_t before = out_.size();
        if (value >= 0)
            out_ += ' ';
        out_.append(digits, end);
        out_ += ' ';
        column_ += int(out_.size() - before);
        return *this;
    }
    PrintZones& comma() {
        const int next = (column_ / kZoneWidth + 1) * kZoneWidth;
        out_.append(size_t(next - column_), ' ');
        column_ = next;
        return *this;
    }
    void endLine() {
        out_ += "\r\n";
        column_ = 0;
    }
    void emptyLines(int count) {
        for (int i = 0; i < count; ++i)
            endLine();
    }

  private:
    static constexpr int kZoneWidth = 14;
    std::string& out_;
    int column_ = 0;
};

QByteArray encoded(const char* label) {
    return platform::toCp1252(QString::fromLatin1(label));
}

const QByteArray kOr1No = encoded("OR1 No: "), kOr2No = encoded("OR2 No: "), kOr3No = encoded("OR3 No: ");
const QByteArray kAnd1No = encoded("AND1 No: "), kAnd2No = encoded("AND2 No: ");
const QByteArray kInputCount = encoded("no of inputs: "), kOutputLine = encoded("Ouput line no: ");
const QByteArray kAnd1Nos = encoded("AND1 Nos: "), kAnd2Nos = encoded("AND2 Nos: ");
const QByteArray kLineNo = encoded("Line No: "), kGroupNo = encoded("OR1  no: "),
                 kSlot = encoded("Dev ID : ");

// A full program's dump is about this long.
constexpr size_t kTypicalDumpBytes = 64 * 1024;

// At most this many groups of an OR stage are listed; its inputs are read on from one group to the next.
constexpr int kListedGroups = 64;

void writeOrGroups(PrintZones& print, const QByteArray& label, const QByteArray& inputsLabel,
                   const NetworkTable& inputCount, const NetworkTable& outputLine,
                   const NetworkTable& inputs) {
    int k = 0;
    for (int g = 0; g < kListedGroups && inputCount[g] != 0; ++g) {
        print.item(label).item(g).comma();
        print.item(kInputCount).item(inputCount[g]).comma();
        print.item(kOutputLine).item(outputLine[g]).comma();
        print.item(inputsLabel);
        for (int i = 0; i < inputCount[g]; ++i)
            print.item(inputs.at(k++));
        print.endLine();
    }
}

void writeAndTerms(PrintZones& print, const QByteArray& label, int16_t count, const NetworkTable& line,
                   const PairTable& pairs) {
    for (int t = 0; t < count; ++t) {
        print.item(label).item(t).comma();
        print.item(kLineNo).item(line.at(t)).comma();
        print.item(kGroupNo).item(pairs.at(2 * t)).comma();
        print.item(kSlot).item(pairs.at(2 * t + 1));
        print.endLine();
    }
}

void writeSourceTable(PrintZones& print, const char* label, std::span<const int16_t> table) {
    print.item(encoded(label)).comma();
    for (int16_t entry : table)
        print.item(entry).comma();
    print.endLine();
}

void writeDump(PrintZones& print, const CompiledProgram& c) {
    writeOrGroups(print, kOr1No, {}, c.Or1InputCount, c.Or1OutputLine, c.Or1Inputs);
    print.emptyLines(3);
    writeAndTerms(print, kAnd1No, c.And1Count, c.And1Line, c.And1Pairs);
    print.emptyLines(3);
    writeOrGroups(print, kOr2No, kAnd1Nos, c.Or2InputCount, c.Or2OutputLine, c.Or2Inputs);
    print.emptyLines(3);
    writeAndTerms(print, kAnd2No, c.And2Count, c.And2Line, c.And2Pairs);
    print.emptyLines(3);
    writeOrGroups(print, kOr3No, kAnd2Nos, c.Or3InputCount, c.Or3OutputLine, c.Or3Inputs);
    print.emptyLines(2);
    writeSourceTable(print, "QD", c.CoilSourceQD);
    writeSourceTable(print, "QP", c.CoilSourceQP);
    writeSourceTable(print, "QS", c.CoilSourceQS);
    writeSourceTable(print, "QR", c.CoilSourceQR);
    print.endLine();
    writeSourceTable(print, "MD", c.CoilSourceMD);
    writeSourceTable(print, "MP", c.CoilSourceMP);
    writeSourceTable(print, "MS", c.CoilSourceMS);
    writeSourceTable(print, "MR", c.CoilSourceMR);
    print.endLine();
    writeSourceTable(print, "TT", c.TimerTriggerSource);
    writeSourceTable(print, "RT", c.TimerResetSource);
    print.endLine();
    writeSourceTable(print, "CC", c.CounterCountSource);
    writeSourceTable(print, "RC", c.CounterResetSource);
    writeSourceTable(print, "DC", c.CounterDirectionSource);
    print.endLine();
    writeSourceTable(print, "EH", c.HourMeterEnableSource);
    writeSourceTable(print, "RH", c.HourMeterResetSource);
    writeSourceTable(print, "AH", c.HourMeterResetAllSource);
}

} // namespace

namespace runtime {

// Tables that a failed compile left inconsistent can send the listing of inputs past the end of its
// table; the dump then ends there, with what it holds so far.
void WriteCompileDump() {
    std::string text;
    text.reserve(kTypicalDumpBytes);
    PrintZones print(text);
    try {
        writeDump(print, runtime::compiledProgram());
    } catch (const std::out_of_range&) {
    }
    QFile file(model::ApplicationFolder() + QStringLiteral("/x.txt"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text.data(), qint64(text.size()));
}

} // namespace runtime
