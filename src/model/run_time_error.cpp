/*
 * Maps each error kind to a fixed English text and builds the exception that carries it. The
 * constructor and description() share one helper that joins the text and the optional detail, so
 * what() and the displayed text agree.
 */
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
    // Reached only by a value outside the listed enumerators, as the switch has no default.
    return QStringLiteral("Application-defined or object-defined error");
}

namespace {

// An empty detail adds no line break.
QString descriptionWith(ErrorKind kind, const QString& detail) {
    return detail.isEmpty() ? errorDescription(kind)
                            : errorDescription(kind) + QStringLiteral("\r\n") + detail;
}

} // namespace

// The base class is initialised before the members, so the helper reads the detail before the move
// empties it.
RunTimeError::RunTimeError(ErrorKind kind, QString detail)
    : std::runtime_error(descriptionWith(kind, detail).toStdString()), kind_(kind),
      detail_(std::move(detail)) {}

// Rebuilt from the stored QString, which spares decoding what() from UTF-8.
QString RunTimeError::description() const {
    return descriptionWith(kind_, detail_);
}

} // namespace model
