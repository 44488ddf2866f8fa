#include "model/undo_folders.h"

#include "model/app_identity.h"
#include "model/program_model.h"
#include "platform/forms.h"
#include "platform/regular_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

namespace model {
namespace {

const QString kSnapshotSuffix = QStringLiteral(".undoredo");

constexpr auto kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

std::filesystem::path nativePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// ProgramFileName without its 4-character extension; a shorter title has no base.
std::optional<QString> baseOfTitle(const QString& title) {
    if (title.size() < 4)
        return std::nullopt;
    return title.left(title.size() - 4);
}

QString numberedFolder(const QString& root, const QString& base, int number) {
    return root + u'/' + base + u'-' + QString::number(number);
}

bool isFolder(const QString& path) {
    return QFileInfo(path).isDir();
}

bool containsFolders(const QString& root) {
    return !QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty();
}

enum class FolderClaim { Created, Taken, Failed };

// mkdir is atomic: of two instances creating the same numbered folder at once exactly one succeeds, and the
// other sees the name taken.
FolderClaim claimFolder(const QString& path) {
    if (QDir().mkdir(path, kOwnerOnly))
        return FolderClaim::Created;
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink() ? FolderClaim::Taken : FolderClaim::Failed;
}

void setFolderPaths(UndoState& s, int number) {
    s.UndoFolderPath = numberedFolder(undoRootPath(), s.ProgramFileBaseName, number);
    s.RedoFolderPath = numberedFolder(redoRootPath(), s.ProgramFileBaseName, number);
}

// Tries numbers from the one the search found until the creation of an undo folder succeeds: a number that
// another instance took after the search is skipped. Any other failure is left to CreateFolderPath, which
// reports it.
void claimUndoFolder(UndoState& s) {
    int number = s.UndoFolderCounter;
    for (;;) {
        setFolderPaths(s, number);
        const FolderClaim claim = claimFolder(s.UndoFolderPath);
        if (claim == FolderClaim::Created) {
            s.UndoFolderCounter = 0;
            return;
        }
        if (claim == FolderClaim::Failed || number == std::numeric_limits<int16_t>::max())
            return;
        ++number;
    }
}

QString canonicalFolder(const QString& path) {
    return QFileInfo(path).canonicalFilePath();
}

} // namespace

// One of the history's own folders: an absolute path straight inside the Undo root, or inside the Redo root
// beside it, and a real folder rather than a link to somewhere else.
bool isHistoryFolder(const QString& folder) {
    const QString undoRoot = undoState().UndoRootFolder;
    if (folder.isEmpty() || QDir::isRelativePath(folder) || undoRoot.isEmpty() ||
        QDir::isRelativePath(undoRoot))
        return false;
    const QFileInfo info(QDir::cleanPath(folder));
    if (info.isSymLink() || !info.isDir())
        return false;
    const QString parent = QFileInfo(info.path()).canonicalFilePath();
    if (parent.isEmpty())
        return false;
    const QString redoRoot = QFileInfo(undoRoot).path() + QStringLiteral("/Redo");
    return parent == canonicalFolder(undoRoot) || parent == canonicalFolder(redoRoot);
}

UndoState& undoState() {
    static UndoState state;
    return state;
}

QString undoRootPath() {
    return model::VersionFolderPath() + QStringLiteral("/Undo");
}

QString redoRootPath() {
    return model::VersionFolderPath() + QStringLiteral("/Redo");
}

QString snapshotFilePath(const QString& folder, int slot) {
    return folder + QStringLiteral("/_") + QString::number(slot) + QStringLiteral("_.undoredo");
}

bool hasSnapshotFiles(const QString& folder, QString* error) {
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        return false;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(nativePath(folder), ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code kindError;
        if (it->is_directory(kindError))
            continue;
        if (QFile::decodeName(it->path().filename().c_str()).endsWith(kSnapshotSuffix))
            return true;
    }
    if (ec && ec != std::errc::no_such_file_or_directory && error)
        *error = QString::fromStdString(ec.message());
    return false;
}

bool deleteSnapshotFiles(const QString& folder) {
    if (!isHistoryFolder(folder))
        return false;
    // Regular files only: a link is never followed, whatever it points to.
    const QFileInfoList files = QDir(folder).entryInfoList(
        {u'*' + kSnapshotSuffix}, QDir::Files | QDir::NoSymLinks | QDir::Hidden | QDir::CaseSensitive);
    bool allDeleted = true;
    for (const QFileInfo& file : files)
        allDeleted = QFile::remove(file.filePath()) && allDeleted;
    return allDeleted && !files.isEmpty();
}

bool rebuildUndoFolders() {
    UndoState& s = undoState();
    const QString title = program().ProgramFileName;
    model::FindFreeUndoFolder(title);
    s.ProgramFileBaseName = baseOfTitle(title).value_or(QString());
    s.HistoryOff = false;
    claimUndoFolder(s);
    const bool undoCreated = model::CreateFolderPath(s.UndoFolderPath);
    const bool redoCreated = model::CreateFolderPath(s.RedoFolderPath);
    return undoCreated && redoCreated;
}

void FindFreeUndoFolder(const QString& title) {
    model::UndoState& s = model::undoState();
    s.UndoRootFolder = model::undoRootPath();
    const auto base = model::baseOfTitle(title);
    if (!base || !model::isFolder(s.UndoRootFolder)) {
        platform::MsgBox(QStringLiteral("Error while checking Undo and Redo folders."),
                         platform::vbExclamation, model::AppTitle);
        return;
    }
    if (!model::containsFolders(s.UndoRootFolder))
        return;
    while (model::isFolder(model::numberedFolder(s.UndoRootFolder, *base, s.UndoFolderCounter))) {
        if (s.UndoFolderCounter == std::numeric_limits<int16_t>::max()) {
            platform::MsgBox(QStringLiteral("Error while checking Undo and Redo folders."),
                             platform::vbExclamation, model::AppTitle);
            return;
        }
        ++s.UndoFolderCounter;
    }
}

// Once a folder has been created the caller owns what follows: a later failure is answered without a box.
bool CreateFolderPath(const QString& path) {
    const QString full = path.endsWith(u'/') ? path : path + u'/';
    bool createdAny = false;
    for (qsizetype slash = full.indexOf(u'/'); slash >= 0; slash = full.indexOf(u'/', slash + 1)) {
        const QString folder = full.left(slash + 1);
        if (model::isFolder(folder))
            continue;
        if (QDir().mkdir(folder, model::kOwnerOnly)) {
            model::undoState().UndoFolderCounter = 0;
            createdAny = true;
            continue;
        }
        const int error = errno;
        if (model::isFolder(folder))
            continue;
        if (!createdAny)
            platform::MsgBox(QStringLiteral("Error while Creating Undo and Redo folders.\n") +
                                 platform::problemText(folder, {platform::FileRefusal::WriteFailed, error}),
                             platform::vbExclamation, model::AppTitle);
        return false;
    }
    return true;
}

// The redo folder goes first: the undo folder is what claims the number, so it is released last and no
// other instance can take the number while this one still removes its redo folder.
void DeleteUndoFolders() {
    const model::UndoState& s = model::undoState();
    for (const QString& folder : {s.RedoFolderPath, s.UndoFolderPath}) {
        if (!model::isHistoryFolder(folder))
            continue;
        model::deleteSnapshotFiles(folder);
        QDir().rmdir(folder);
    }
}

} // namespace model
