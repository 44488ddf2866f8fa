#pragma once
// Program files: the writer of the current layout and the reader of all three layouts. The same pair serves
// the user's files, the exit file def.txt, the undo and redo snapshots and the mail attachment.
#include "model/program_model.h"
#include "platform/staged_write.h"

#include <QString>

namespace model {

// Writes the whole program to the file; the file is replaced only once the new content is complete.
// False (after the writer's own message) when the file could not be written.
bool SaveProgramFile(const QString& path);

// Reads the file into the program; true when the whole file was read and its model accepted.
bool LoadProgramFile(const QString& path);

// The same, on a given model: undo and redo read into a scratch copy and commit only on success. Both show
// their messages as SaveProgramFile and LoadProgramFile do; loadProgramFile leaves the windows alone (the
// caller that commits the copy runs model::ApplyModelToUI).
bool saveProgramFile(const ProgramData& data, const QString& path);
// The same, telling `notes` where the new copy lies until it replaces the file.
bool saveProgramFile(const ProgramData& data, const QString& path, const platform::StagedWriteNotes& notes);
bool loadProgramFile(ProgramData& data, const QString& path);

} // namespace model
