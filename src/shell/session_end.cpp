/*
 * Connects two sources, the platform's end signal and Qt's session manager, to one way of closing
 * the frame. A changed program is copied before the close, which may ask questions and be
 * cancelled. On a later start the copies left behind are offered one by one, and the answer
 * decides whether a copy is opened before it is discarded.
 */
#include "shell/session_end.h"

#include "editor/program_open_save.h"
#include "model/app_identity.h"
#include "model/program_model.h"
#include "model/recovery_copies.h"
#include "platform/forms.h"
#include "platform/session_end.h"
#include "shell/frm_main.h"

#include <QGuiApplication>
#include <QSessionManager>

namespace {

QString offerText(const model::RecoveryCopy& copy) {
    const QString program = copy.programPath.isEmpty() ? copy.programTitle : copy.programPath;
    const QString what =
        copy.kind == model::CopyKind::SessionEnded
            ? QStringLiteral(
                  "The changes to %1 were not saved when the program last ended. A copy of them was "
                  "kept in %2.")
            : QStringLiteral("The last save of %1 did not finish. Its new content was kept in %2.");
    // The two-argument form fills both places in one pass, so a path that itself contains "%2" is
    // not taken for a placeholder.
    return what.arg(program, copy.copy) +
           QStringLiteral("\r\nDo you want to open it? If you answer No, the copy is deleted.");
}

} // namespace

namespace shell {

void WatchSessionEnd(frmMain& frame) {
    // The frame is also the context object: Qt drops the connection when it is destroyed, so the
    // captured reference is not used afterwards.
    QObject::connect(&platform::SessionEnd::instance(), &platform::SessionEnd::ending, &frame,
                     [&frame](int) { EndOfSession(frame); });
    // A session manager that lets the program ask gets the frame's questions, and a Cancel among them
    // cancels the logout; one that does not let it ask still finds the changes kept.
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, &frame,
                     [&frame](QSessionManager& manager) {
                         // Without permission to interact no question may appear, so the frame
                         // stays open and only the copy is made.
                         if (!manager.allowsInteraction()) {
                             if (model::ProgramModified())
                                 model::keepRecoveryCopy();
                             return;
                         }
                         if (!EndOfSession(frame))
                             manager.cancel();
                     });
}

bool EndOfSession(frmMain& frame) {
    // Reporting true keeps a repeated request from cancelling the logout while the first close is
    // still under way.
    if (frame.closing())
        return true;
    if (model::ProgramModified())
        model::keepRecoveryCopy();
    return frame.close();
}

void OfferRecoveryCopies() {
    for (const model::RecoveryCopy& copy : model::leftRecoveryCopies()) {
        const int answer =
            platform::MsgBox(offerText(copy), platform::vbYesNo + platform::vbQuestion, model::AppTitle);
        if (answer == platform::vbYes) {
            editor::OpenRecoveredProgram(copy.copy, copy.programPath);
            model::discardRecoveryCopy(copy);
            // Only one program is opened, so the first Yes ends the offers; the copies after it
            // are neither asked about nor discarded here.
            return;
        }
        model::discardRecoveryCopy(copy);
    }
}

} // namespace shell
