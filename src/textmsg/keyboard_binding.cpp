// Late binding of the keyboard control: one library handle for the process, methods called through
// Qt's meta-object system by their names.
#include "textmsg/keyboard_binding.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QMetaObject>
#include <QWidget>

namespace textmsg {

namespace {

using CreateControlFunction = QWidget* (*)(const char*, QWidget*);

// Created on first use; while it is empty, the application's own folder is searched.
std::optional<QString>& libraryFolderOverride() {
    static std::optional<QString> folder;
    return folder;
}

CreateControlFunction createControlEntry() {
    static QLibrary library;
    const QString folder = libraryFolderOverride().value_or(QCoreApplication::applicationDirPath());
    const QString path = folder + QStringLiteral("/clavo");
    if (library.fileName() != path || !library.isLoaded()) {
        library.setFileName(path);
        // A failure is not remembered, so the next request tries to load again.
        if (!library.load())
            return nullptr;
    }
    // Gives null when the library has no such entry, which CreateKeyboardControl turns into a null
    // control.
    return reinterpret_cast<CreateControlFunction>(library.resolve("CreateControl"));
}

} // namespace

QWidget* CreateKeyboardControl(QWidget* parent) {
    const CreateControlFunction create = createControlEntry();
    return create ? create("clavo.KeyboardControl", parent) : nullptr;
}

// Takes effect at the next CreateKeyboardControl; std::nullopt goes back to the application's
// folder.
void setKeyboardLibraryFolder(std::optional<QString> folder) {
    libraryFolderOverride() = std::move(folder);
}

QString KeyboardShowAlpha(QObject& control) {
    QString character;
    // The direct call finishes before the return, so the result is ready to hand back. If the
    // control has no such method, the string stays empty.
    QMetaObject::invokeMethod(&control, "ShowAlpha", Qt::DirectConnection, Q_RETURN_ARG(QString, character));
    return character;
}

void KeyboardSetControlAccordingToResolution(QObject& control) {
    QMetaObject::invokeMethod(&control, "Set_Control_According_To_Resolution", Qt::DirectConnection);
}

} // namespace textmsg
