// The mail client is reached through xdg-email with an argument list, never a shell, so no name or path
// of the program can change what is run. xdg-email names the attachment after its file, hence the copy
// under the program's own name beside the attachment file.
#include "editor/program_mail.h"

#include "editor/program_open_save.h"
#include "model/app_identity.h"
#include "model/program_file.h"
#include "model/program_model.h"
#include "platform/forms.h"
#include "platform/process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace editor {
namespace {

const QString kMailer = QStringLiteral("xdg-email");
const QString kSubject = QStringLiteral("Your message subject");
const QString kBody = QStringLiteral("    \r\n");
const QString kUntitled = QStringLiteral("Untitled.h53");

QString attachmentFolder() {
    return model::VersionFolderPath() + QStringLiteral("/Attachment");
}

// The program's name as a plain file name: a name with folders in it keeps only its last part.
QString attachmentName(const QString& programFileName) {
    const QString name = QFileInfo(programFileName).fileName();
    return name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..") ? kUntitled : name;
}

bool copyUnderProgramName(const QString& source, const QString& target) {
    if (!QDir().mkpath(QFileInfo(target).path()))
        return false;
    QFile::remove(target);
    return QFile::copy(source, target);
}

void tellSendFailed(const QString& why = QStringLiteral("Unable to complete the current operation.")) {
    platform::MsgBox(why, platform::vbCritical, model::AppTitle);
}

// xdg-email ends with 3 when it finds no mail program to hand the message to.
constexpr int kNoMailProgram = 3;

} // namespace

QString MailAttachmentFile() {
    return attachmentFolder() + QStringLiteral("/Attachment.h53");
}

QString MailAttachmentCopy(const QString& programFileName) {
    return attachmentFolder() + QStringLiteral("/Named/") + attachmentName(programFileName);
}

int16_t SendProgramByMail() {
    const QString attachment = MailAttachmentFile();
    if (!model::SaveProgramFile(attachment))
        return 0;
    const QString copy = MailAttachmentCopy(model::program().ProgramFileName);
    if (!copyUnderProgramName(attachment, copy)) {
        tellSendFailed();
        return 0;
    }
    const QStringList arguments{QStringLiteral("--subject"), kSubject, QStringLiteral("--body"), kBody,
                                QStringLiteral("--attach"),  copy};
    if (platform::programOnPath(kMailer).isEmpty()) {
        tellSendFailed(QStringLiteral("The program cannot be sent: xdg-email was not found. Install the "
                                      "xdg-utils package and try again."));
        return 0;
    }
    const int ended = platform::runProgram(kMailer, arguments);
    if (ended == kNoMailProgram)
        tellSendFailed(QStringLiteral("The program cannot be sent: no mail program is set on this desktop. "
                                      "Choose one and try again."));
    else if (ended != 0)
        tellSendFailed();
    return 0;
}

void mnuFileSend_Click() {
    Save_File_BeforeSend();
    SendProgramByMail();
}

} // namespace editor
