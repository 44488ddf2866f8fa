#pragma once
// Copies of a program that a later start offers to open, so that no ending of the process loses a change:
// the changed program kept when the session ends before its save question is answered, and a save's new
// file that a kill left complete beside the old one before the rename. Each copy has a record in the
// per-user folder, locked for as long as the process that made it runs, so a start offers only the copies
// of processes that have ended. A record is only ever appended to, one line at a time, so a kill between
// two lines leaves it telling the truth up to the last whole line.
#include <QString>

#include <vector>

namespace model {

enum class CopyKind { SessionEnded, UnfinishedSave };

struct RecoveryCopy {
    CopyKind kind = CopyKind::SessionEnded;
    QString copy;        // the copy's file
    QString programPath; // the program file the copy belongs to; empty for an untitled program
    QString programTitle;
    QString record;
};

// <per-user folder>/Recovery
QString recoveryFolder();

// Writes the program into the recovery folder and records it for the next start; true when the copy is
// complete on the disk. A process keeps one such copy.
bool keepRecoveryCopy();
// Forgets the copy kept by keepRecoveryCopy: the changes were saved, or the user let them go.
void dropRecoveryCopy();

// Writes the program to the user's file as SaveProgramFile does, and records the new copy for as long as it
// lies beside the old file under a name of its own.
bool SaveUserProgramFile(const QString& path);

// The complete copies left by processes that have ended, newest first. Records whose copy never became
// complete, or is already the program file, are removed on the way, with what they left.
std::vector<RecoveryCopy> leftRecoveryCopies();
// The copy was opened or declined: its file and record go.
void discardRecoveryCopy(const RecoveryCopy& copy);

} // namespace model
