#include "model/recovery_copies.h"

#include "model/app_identity.h"
#include "model/program_file.h"
#include "model/program_model.h"
#include "platform/file_lock.h"
#include "platform/folders.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace model {
namespace {

const QString kRecordSuffix = QStringLiteral(".rec");
// A record's lines: "program <path> <title> <kind>" first, then "copy <path>" for every copy announced and
// "complete" once the last announced one is whole. Fields are percent-encoded, so no name breaks a line.
const QByteArray kProgramLine = "program";
const QByteArray kCopyLine = "copy";
const QByteArray kCompleteLine = "complete";
const QByteArray kSessionEnded = "session-ended";
const QByteArray kUnfinishedSave = "unfinished-save";

QByteArray field(const QString& text) {
    return text.toUtf8().toPercentEncoding();
}

QString unfield(const QByteArray& text) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
}

// A record made and held by this process: the lock says to every other start that its maker still runs.
class HeldRecord {
  public:
    static std::unique_ptr<HeldRecord> create(CopyKind kind, const QString& programPath,
                                              const QString& programTitle) {
        if (!platform::ensureFolder(recoveryFolder()))
            return nullptr;
        auto record = std::make_unique<HeldRecord>();
        record->path_ = recoveryFolder() + u'/' + QString::number(QCoreApplication::applicationPid()) + u'-' +
                        QString::number(QRandomGenerator::global()->generate(), 36) + kRecordSuffix;
        record->lock_ = platform::FileLock::acquire(record->path_);
        if (!record->lock_.held())
            return nullptr;
        record->append(kProgramLine + ' ' + field(programPath) + ' ' + field(programTitle) + ' ' +
                       (kind == CopyKind::SessionEnded ? kSessionEnded : kUnfinishedSave));
        return record;
    }
    // The record goes; until then it outlives the process, whichever way that ends.
    void forget() { platform::removeLockFile(path_, lock_); }

    // One line in one write: a kill comes before it or after it.
    void append(const QByteArray& line) {
        QFile file(path_);
        if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            file.write(line + '\n');
            file.flush();
        }
    }
    QString basePath() const { return path_.chopped(kRecordSuffix.size()); }

  private:
    QString path_;
    platform::FileLock lock_;
};

void forget(std::unique_ptr<HeldRecord>& record) {
    if (record)
        record->forget();
    record.reset();
}

// The notes through which a staged write keeps the record up to date; `keepFinal` keeps the record once
// the copy has its final name (a copy of its own) instead of forgetting it (the program file).
platform::StagedWriteNotes recordingNotes(std::unique_ptr<HeldRecord>& record, bool keepFinal,
                                          const std::function<std::unique_ptr<HeldRecord>()>& make) {
    platform::StagedWriteNotes notes;
    notes.aboutToMakeCopy = [&record, make](const QString& copy) {
        if (!record)
            record = make();
        if (record)
            record->append(kCopyLine + ' ' + field(copy));
    };
    notes.copyComplete = [&record] {
        if (record)
            record->append(kCompleteLine);
    };
    notes.finished = [&record, keepFinal](bool replaced) {
        if (!record)
            return;
        if (replaced && keepFinal)
            record->append(kCopyLine + ' ' + field(record->basePath() + QStringLiteral(".h53")) + '\n' +
                           kCompleteLine);
        else
            forget(record);
    };
    return notes;
}

std::unique_ptr<HeldRecord>& sessionRecord() {
    static std::unique_ptr<HeldRecord> record;
    return record;
}

// Only a file that a save or this folder made is ever removed: a staged copy ("<name>.XXXXXX") or a copy
// in the recovery folder, never a program file that a record names by mistake.
void removeCopy(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const bool staged = name.size() > 7 && name[name.size() - 7] == u'.';
    const bool ours = QFileInfo(path).absolutePath() == QFileInfo(recoveryFolder()).absoluteFilePath();
    if (staged || ours)
        QFile::remove(path);
}

// What a left record says; nothing when it cannot be read as a record.
std::optional<RecoveryCopy> readRecord(const QString& path, bool& complete) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = file.readAll().split('\n');
    // The last element follows the last line end: a line cut short by a kill, or nothing.
    RecoveryCopy found;
    found.record = path;
    complete = false;
    bool named = false;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QList<QByteArray> words = lines[i].split(' ');
        if (words[0] == kProgramLine && words.size() == 4 && i == 0) {
            found.programPath = unfield(words[1]);
            found.programTitle = unfield(words[2]);
            found.kind = words[3] == kSessionEnded ? CopyKind::SessionEnded : CopyKind::UnfinishedSave;
            named = true;
        } else if (words[0] == kCopyLine && words.size() == 2) {
            found.copy = unfield(words[1]);
            complete = false;
        } else if (words[0] == kCompleteLine) {
            complete = !found.copy.isEmpty();
        }
    }
    if (!named)
        return std::nullopt;
    return found;
}

QDateTime recordTime(const RecoveryCopy& copy) {
    return QFileInfo(copy.record).lastModified();
}

} // namespace

QString recoveryFolder() {
    return ApplicationFolder() + QStringLiteral("/Recovery");
}

bool keepRecoveryCopy() {
    const ProgramData& p = program();
    std::unique_ptr<HeldRecord>& record = sessionRecord();
    dropRecoveryCopy();
    record = HeldRecord::create(CopyKind::SessionEnded, p.ProgramFilePath, p.ProgramFileName);
    if (!record)
        return false;
    const QString copy = record->basePath() + QStringLiteral(".h53");
    const auto keep = [] { return std::unique_ptr<HeldRecord>(); };
    return saveProgramFile(p, copy, recordingNotes(record, true, keep)) && record;
}

void dropRecoveryCopy() {
    std::unique_ptr<HeldRecord>& record = sessionRecord();
    if (record)
        removeCopy(record->basePath() + QStringLiteral(".h53"));
    forget(record);
}

bool SaveUserProgramFile(const QString& path) {
    const ProgramData& p = program();
    std::unique_ptr<HeldRecord> record;
    const auto make = [&p, path] {
        return HeldRecord::create(CopyKind::UnfinishedSave, path, p.ProgramFileName);
    };
    return saveProgramFile(p, path, recordingNotes(record, false, make));
}

std::vector<RecoveryCopy> leftRecoveryCopies() {
    std::vector<RecoveryCopy> copies;
    const QDir folder(recoveryFolder());
    for (const QString& name : folder.entryList({u'*' + kRecordSuffix}, QDir::Files)) {
        const QString path = folder.filePath(name);
        platform::FileLock maker = platform::FileLock::acquireExisting(path);
        if (!maker.held())
            continue;
        bool complete = false;
        const std::optional<RecoveryCopy> found = readRecord(path, complete);
        if (found && complete && QFileInfo(found->copy).isFile()) {
            copies.push_back(*found);
            continue;
        }
        // Nothing whole was left: what the record announced is a part-written copy, or gone already.
        if (found && !complete)
            removeCopy(found->copy);
        platform::removeLockFile(path, maker);
    }
    std::sort(copies.begin(), copies.end(),
              [](const RecoveryCopy& a, const RecoveryCopy& b) { return recordTime(a) > recordTime(b); });
    return copies;
}

void discardRecoveryCopy(const RecoveryCopy& copy) {
    removeCopy(copy.copy);
    platform::FileLock none;
    platform::removeLockFile(copy.record, none);
}

} // namespace model
