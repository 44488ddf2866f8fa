#pragma once
// File > Send: the program in memory goes to the desktop's mail client as an attachment, and the user
// addresses and sends the mail in the client's own window.
#include <QString>

#include <cstdint>

namespace editor {

// The file every send writes the program to: <version folder>/Attachment/Attachment.h53.
QString MailAttachmentFile();
// The copy the mail carries, named as the program is so the recipient sees its name.
QString MailAttachmentCopy(const QString& programFileName);

// Writes the attachment and hands it to the mail client; always 0. A program that could not be written is
// not mailed (the writer has told why), and a mail client that fails is told in a message box.
int16_t SendProgramByMail();

// File > Send as the menu runs it: the save before the send, then the send.
void mnuFileSend_Click();

} // namespace editor
