/*
 * Checks a proposed file name against three limits and stops at the first one exceeded, so the
 * user sees one warning at a time. The limits themselves are allowed: a title of 84 characters
 * passes, one of 85 does not.
 */
#include "model/file_name_limits.h"

#include "model/app_identity.h"
#include "model/lang_string.h"
#include "model/undo_folders.h"
#include "platform/forms.h"

namespace model {
namespace {

constexpr int16_t kStringTitleTooLong = 113;
constexpr int16_t kStringPathTooLong = 128;
constexpr int16_t kStringUndoPathTooLong = 129;

bool refuse(int16_t stringId) {
    platform::MsgBox(model::GetLangString(stringId), platform::vbExclamation, model::AppTitle);
    return false;
}

} // namespace

QString measuredUndoFolderPath(const QString& title) {
    // The counter is read, not advanced. With counter 7, "Pump.h53" is measured as "Pump-7" below
    // the root; ".H53" would stay and count.
    QString path = undoRootPath() + u'/' + title + u'-' + QString::number(undoState().UndoFolderCounter);
    return path.remove(QStringLiteral(".h53"), Qt::CaseSensitive);
}

bool acceptFileNameLengths(const QString& title, qsizetype pathLength) {
    if (title.size() > kMaxFileTitleLength)
        return refuse(kStringTitleTooLong);
    if (pathLength > kMaxFilePathLength)
        return refuse(kStringPathTooLong);
    if (measuredUndoFolderPath(title).size() > kMaxUndoFolderPathLength)
        return refuse(kStringUndoPathTooLong);
    return true;
}

} // namespace model
