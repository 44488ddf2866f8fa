#pragma once
// Whole-file reads of the files the program keeps (programs, settings, snapshots). Only a regular file is
// read: a FIFO, a device or a link to one could block the program before its window or feed it without end.
// A file larger than the caller's bound is refused before any of it is read.
#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

enum class ReadRefusal {
    CannotOpen, // missing, or not open to this user
    NotRegular, // a folder, FIFO, socket or device, also through a link
    TooLarge,   // longer than the bound, also one that grew while it was read
    ReadFailed,
};

// The bytes of the file, or nothing with the reason in `why` (when given).
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, ReadRefusal* why = nullptr);

} // namespace platform
