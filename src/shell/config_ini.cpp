#include "shell/config_ini.h"

#include "comm/comm_parameters.h"
#include "comm/comm_settings.h"
#include "model/app_identity.h"
#include "model/app_state.h"
#include "model/number_text.h"
#include "model/run_time_error.h"
#include "platform/codec1252.h"
#include "platform/folders.h"
#include "platform/forms.h"
#include "platform/regular_file.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <array>
#include <optional>

namespace shell {
namespace {

using model::ErrorKind;
using model::RunTimeError;

const QString kSectionLine = QStringLiteral("[APPLICATION SETTINGS]");
const QString kLineEnd = QStringLiteral("\r\n");

void showError(const QString& description) {
    platform::MsgBox(description, platform::vbCritical, model::AppTitle);
}

void showError(const RunTimeError& error) {
    showError(error.description());
}

// A value that cannot be converted ends the reading; its box names the file and the key, since the error's
// own description ("Overflow") tells neither.
struct UnreadableValue {
    QString description;
};

// What the platform reports when a file cannot be opened: its folder is missing, or the file, or the
// file is there but cannot be used.
ErrorKind openFailureOf(const QString& path, bool forOutput) {
    const QFileInfo info(path);
    if (!info.dir().exists())
        return ErrorKind::PathNotFound;
    if (!forOutput && !info.exists())
        return ErrorKind::FileNotFound;
    return ErrorKind::PermissionDenied;
}

// ---- Reading ------------------------------------------------------------------------------------------

// Lines end at CR LF (a lone CR or LF, as an editor on this system may leave, ends one too); a comma
// ends a record as a line end does.
QStringList recordsOf(const QString& text) {
    QStringList records;
    QString record;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n' || c == u',') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            records.append(record);
            record.clear();
        } else {
            record.append(c);
        }
    }
    if (!record.isEmpty())
        records.append(record);
    return records;
}

QString trimBlanks(const QString& text) {
    qsizetype start = 0, end = text.size();
    while (start < end && text[start] == u' ')
        ++start;
    while (end > start && text[end - 1] == u' ')
        --end;
    return text.mid(start, end - start);
}

QString keyName(const QString& key) {
    return trimBlanks(key.left(key.indexOf(QStringLiteral(":="))));
}

// The value starts two characters after the first ":=": the blank that follows it is not part of it.
QString valueOfRecord(const QString& record) {
    const qsizetype mark = record.indexOf(QStringLiteral(":="));
    return mark < 0 ? QString() : record.mid(mark + 3);
}

double numberOf(const QString& value) {
    return model::LeadingNumber(value);
}

void setDefaultsBeforeReading() {
    auto& comm = comm::commSettings();
    auto& shell = model::appState();
    comm.CommPortNumber = 1;
    comm.ModbusId = comm::kDefaultModbusId;
    comm.ConfigByteOrderFlag = true;
    shell.LanguageDialogDone = 0;
    shell.LanguageOffset = 0;
}

struct KeyRule {
    QString key;
    void (*store)(const QString& value);
};

// The keys in the order they are looked up; each store converts as its variable needs.
const std::array<KeyRule, 14>& keysInReadOrder() {
    static const std::array<KeyRule, 14> rules = {{
        {QStringLiteral("Port:="),
         [](const QString& v) { comm::commSettings().CommPortNumber = model::ToInt16(numberOf(v)); }},
        {QStringLiteral("Ethernet Port:= "),
         [](const QString& v) { comm::commSettings().TcpPortNumber = model::ToInt32(numberOf(v)); }},
        {QStringLiteral("IP Address:= "), [](const QString& v) { comm::commSettings().IpAddressText = v; }},
        {QStringLiteral("Endian:="),
         [](const QString& v) { comm::commSettings().ConfigByteOrderFlag = numberOf(v) != 0; }},
        {QStringLiteral("ModbusID:="),
         [](const QString& v) {
             const uint8_t id = model::ToByte(numberOf(v));
             comm::commSettings().ModbusId = id == 0 ? 1 : id;
         }},
        {QStringLiteral("Language:="),
         [](const QString& v) { model::appState().LanguageOffset = model::ToInt16(numberOf(v)); }},
        {QStringLiteral("LanguageDlg:="),
         [](const QString& v) { model::appState().LanguageDialogDone = model::ToByte(numberOf(v)); }},
        {QStringLiteral("Value:= "),
         [](const QString& v) { comm::commSettings().UsbDriverFirstRun = model::ToInt16(numberOf(v)); }},
        {QStringLiteral("BaudRate:= "),
         [](const QString& v) {
             const uint8_t index = model::ToByte(numberOf(v));
             comm::commSettings().BaudIndex = (index >= 1 && index <= 5) ? index : 0;
         }},
        {QStringLiteral("StrBaudRate:= "), [](const QString& v) { comm::commSettings().BaudRateText = v; }},
        {QStringLiteral("Parity:= "),
         [](const QString& v) {
             const uint8_t index = model::ToByte(numberOf(v));
             comm::commSettings().ParityIndex = (index == 1 || index == 2) ? index : 0;
         }},
        {QStringLiteral("StrParity:= "), [](const QString& v) { comm::commSettings().ParityText = v; }},
        {QStringLiteral("StopBit:= "),
         [](const QString& v) {
             const uint8_t index = model::ToByte(numberOf(v));
             comm::commSettings().StopBitsIndex = index == 1 ? index : 0;
         }},
        {QStringLiteral("StrStopBit:= "), [](const QString& v) { comm::commSettings().StopBitsText = v; }},
    }};
    return rules;
}

// Far above any hand-edited settings file; a larger one is not Config.ini.
constexpr qint64 kLargestConfigFile = 1024 * 1024;

// The file's bytes. A FIFO or a device is refused as a file that cannot be used, a file beyond any
// settings file as unreadable; the box names the file and the reason.
QByteArray configFileContent(const QString& path) {
    platform::FileProblem why;
    std::optional<QByteArray> bytes = platform::readRegularFile(path, kLargestConfigFile, &why);
    if (bytes)
        return *std::move(bytes);
    const QString detail = platform::problemText(path, why);
    switch (why.refusal) {
    case platform::FileRefusal::CannotOpen:
    case platform::FileRefusal::NotRegular:
    case platform::FileRefusal::DanglingLink:
    case platform::FileRefusal::Link:
        throw RunTimeError(openFailureOf(path, false), detail);
    case platform::FileRefusal::TooLarge:
    case platform::FileRefusal::ReadFailed:
    case platform::FileRefusal::WriteFailed:
        break;
    }
    throw RunTimeError(ErrorKind::DeviceIoError, detail);
}

void readSettings(const QString& path) {
    QByteArray content = configFileContent(path);
    QBuffer file(&content);
    file.open(QIODevice::ReadOnly);
    QString key = kSectionLine;
    QString value;
    if (!FindConfigKey(file, key, value))
        return;
    for (const KeyRule& rule : keysInReadOrder()) {
        key = rule.key;
        if (!FindConfigKey(file, key, value))
            continue;
        try {
            rule.store(value);
        } catch (const RunTimeError& error) {
            throw UnreadableValue{error.description() + kLineEnd + path + QStringLiteral(" (key ") +
                                  keyName(rule.key) + u')'};
        }
    }
}

// ---- Writing ------------------------------------------------------------------------------------------

// The file as blocks of lines; each block is followed by an empty line.
QList<QStringList> configBlocks() {
    const auto& comm = comm::commSettings();
    const auto& shell = model::appState();
    const auto number = [](qint64 n) { return QString::number(n); };
    return {
        {"// Comments are written like this", "", "// This is a header do not delete this line",
         kSectionLine},
        {"// Language Dialog box option", "// 0 - If language dialog box is not shown at first run",
         "// 1 - If language dialog box is shown at first run",
         "LanguageDlg:= " + number(shell.LanguageDialogDone)},
        {"// Language Option", "// 0 - English", "// 900 - Portuguese", "// 1800 - Polish",
         "// 2700 - Spanish", "Language:= " + number(shell.LanguageOffset)},
        {"// Endian Option", "// 0 - Little endian", "// 1 - Big endian",
         QStringLiteral("Endian:= ") + (comm.ConfigByteOrderFlag ? "1" : "0")},
        {"// Modbus ID option", "// Modbus ID from 1 to 247", "ModbusID:= " + number(comm.ModbusId)},
        {"// Communication Port number", "// 128 - USB to serial interface cable is used.",
         "// 1 - 20 - Serial communication Port.", "// 1000 - Ethernet communication.",
         "Port:= " + number(comm.CommPortNumber)},
        {"// Ethernet Communication Port Number", "Ethernet Port:= " + number(comm.TcpPortNumber)},
        {"// IP Address", "IP Address:= " + comm.IpAddressText},
        {"// First Time USB Driver Installation Setting ", "// 0 - Driver are not Install First Time ",
         "// 1 - Drivers are Install On First Run ", "Value:= " + number(comm.UsbDriverFirstRun)},
        {"// Baud Rate", "BaudRate:= " + number(comm.BaudIndex), "StrBaudRate:= " + comm.BaudRateText},
        {"// Parity", "Parity:= " + number(comm.ParityIndex), "StrParity:= " + comm.ParityText},
        {"// StopBit", "StopBit:= " + number(comm.StopBitsIndex), "StrStopBit:= " + comm.StopBitsText},
    };
}

QByteArray configFileBytes() {
    QString text;
    for (const QStringList& block : configBlocks())
        text += block.join(kLineEnd) + kLineEnd + kLineEnd;
    return platform::toCp1252(text);
}

// The new text goes to a file beside the old one and takes its name only once it is whole, so a crash or
// a kill during the write leaves the old settings as they were. The reader takes a link to a regular file
// (a user may keep the file among other settings of theirs) and refuses anything else, and so does the
// writer: the new text never takes the place of a FIFO or a device.
void writeSettings(const QString& path) {
    // No installer creates the user's folder of Config.ini, so the first write makes it.
    if (!platform::ensureFolder(QFileInfo(path).absolutePath()))
        throw RunTimeError(ErrorKind::PathNotFound, path + QStringLiteral(": its folder cannot be made"));
    if (const std::optional<platform::FileProblem> problem = platform::userFileProblem(path))
        throw RunTimeError(ErrorKind::PermissionDenied, platform::problemText(path, *problem));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw RunTimeError(openFailureOf(path, true), path + QStringLiteral(": ") + file.errorString());
    const QByteArray bytes = configFileBytes();
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw RunTimeError(ErrorKind::DeviceIoError, path + QStringLiteral(": ") + file.errorString());
}

} // namespace

// No installer makes the user's folder or puts a Config.ini in it, so a first start finds neither: the
// folder is made and the defaults stand, without a word. A file that is there and cannot be read is an
// error the user hears of.
void ReadConfigFile() {
    setDefaultsBeforeReading();
    const QString path = model::ConfigFilePath();
    platform::ensureFolder(QFileInfo(path).absolutePath());
    const QFileInfo file(path);
    if (!file.exists() && !file.isSymLink())
        return;
    try {
        readSettings(path);
    } catch (const RunTimeError& error) {
        showError(error);
    } catch (const UnreadableValue& error) {
        showError(error.description);
    }
}

void WriteConfigFile() {
    try {
        writeSettings(model::ConfigFilePath());
    } catch (const RunTimeError& error) {
        showError(error);
        return;
    }
    if (!comm::commSettings().EthernetMode)
        comm::ApplySerialSettings();
}

bool FindConfigKey(QIODevice& file, QString& key, QString& value) {
    key = key.toLower();
    file.seek(0);
    for (const QString& record : recordsOf(platform::fromCp1252(file.readAll()))) {
        if (record.isEmpty())
            continue;
        const QString trimmed = trimBlanks(record);
        if (trimmed.startsWith(QStringLiteral("//")))
            continue;
        const QString lowered = trimmed.toLower();
        if (lowered.contains(key)) {
            value = valueOfRecord(lowered);
            return true;
        }
    }
    return false;
}

} // namespace shell
