#pragma once
// The run-time errors that our routines raise where the program lets an error travel up to its caller's
// own handling. One exception type carries the error kind; its description is the short text the platform
// would give, and every box that shows "the description of the error" takes it from here.
#include <QString>

#include <stdexcept>

namespace model {

enum class ErrorKind {
    InvalidCall,
    Overflow,
    TypeMismatch,
    FileNotFound,
    DeviceIoError,
    PermissionDenied,
    PathNotFound,
    ResourceNotFound,
    SubscriptOutOfRange, // an index outside its table or control array
    ElementNotFound,     // a key that its picture list does not hold
    DivisionByZero,
};

QString errorDescription(ErrorKind kind);

// An error about a file carries the file and the reason in `detail`, on a line of its own after the
// description, so that its one box tells which file it was.
class RunTimeError : public std::runtime_error {
  public:
    explicit RunTimeError(ErrorKind kind, QString detail = QString());
    ErrorKind kind() const { return kind_; }
    QString description() const;
    const QString& detail() const { return detail_; }

  private:
    ErrorKind kind_;
    QString detail_;
};

} // namespace model
