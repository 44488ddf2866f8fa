#include "model/run_time_error.h"

namespace model {

QString errorDescription(ErrorKind kind) {
    switch (kind) {
    case ErrorKind::InvalidCall:
        return QStringLiteral("Invalid procedure call or argument");
    case ErrorKind::Overflow:
        return QStringLiteral("Overflow");
    case ErrorKind::TypeMismatch:
        return QStringLiteral("Type mismatch");
    case ErrorKind::FileNotFound:
        return QStringLiteral("File not found");
    case ErrorKind::DeviceIoError:
        return QStringLiteral("Device I/O error");
    case ErrorKind::PermissionDenied:
        return QStringLiteral("Permission denied");
    case ErrorKind::PathNotFound:
        return QStringLiteral("Path not found");
    case ErrorKind::ResourceNotFound:
        return QStringLiteral("Resource not found");
    case ErrorKind::SubscriptOutOfRange:
        return QStringLiteral("Subscript out of range");
    case ErrorKind::ElementNotFound:
        return QStringLiteral("Element not found");
    case ErrorKind::DivisionByZero:
        return QStringLiteral("Division by zero");
    }
    return QStringLiteral("Application-defined or object-defined error");
}

RunTimeError::RunTimeError(ErrorKind kind)
    : std::runtime_error(errorDescription(kind).toStdString()), kind_(kind) {}

} // namespace model
