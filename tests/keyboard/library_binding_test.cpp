// A host that binds the library by name, as the text-message editor does: it loads libclavo from the
// install folder, creates the control by its programmatic identifier, handles Click and Back by name and
// calls the control's methods late-bound.
#include "keyboard/control_folders.h"

#include <QLibrary>
#include <QMetaObject>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using CreateControlFunction = QWidget* (*)(const char*, QWidget*);

// Gives nullptr both when the library cannot be loaded and when it exports no such function. The
// pointer stays usable after the local QLibrary is destroyed, because its destructor does not
// unload the library.
CreateControlFunction resolveCreateControl() {
    QLibrary library(keyboard::controlFolder() + QStringLiteral("/clavo"));
    if (!library.load())
        return nullptr;
    return reinterpret_cast<CreateControlFunction>(library.resolve("CreateControl"));
}

// A return value needs a direct call, which runs before invokeMethod comes back. If the method is
// not found, the character stays empty.
QString showAlpha(QObject& control) {
    QString character;
    QMetaObject::invokeMethod(&control, "ShowAlpha", Qt::DirectConnection, Q_RETURN_ARG(QString, character));
    return character;
}

class Recorder : public QObject {
    Q_OBJECT
  public:
    QObject* control = nullptr;
    QStringList events;
  public slots:
    // Asks for the character while Click is being handled, so each entry pairs the event with its
    // own character.
    void onClick() { events << QStringLiteral("Click:") + showAlpha(*control); }
    void onBack() { events << QStringLiteral("Back"); }
};

TEST(KeyboardLibrary, AHostCreatesTheControlByItsIdentifierAndTypesThroughIt) {
    const CreateControlFunction create = resolveCreateControl();
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create("clavo.Keyboard", nullptr), nullptr);
    EXPECT_EQ(create(nullptr, nullptr), nullptr);

    QWidget host;
    // The host window becomes the parent and so deletes the control; the test must not.
    QWidget* control = create("clavo.KeyboardControl", &host);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parent(), &host);
    EXPECT_EQ(control->property("TypeName").toString(), "KeyboardControl");

    Recorder recorder;
    recorder.control = control;
    // Signals and slots named as text are matched at run time, so a wrong name shows only in the
    // result of connect.
    ASSERT_TRUE(QObject::connect(control, SIGNAL(Click()), &recorder, SLOT(onClick())));
    ASSERT_TRUE(QObject::connect(control, SIGNAL(Back()), &recorder, SLOT(onBack())));
    ASSERT_TRUE(QMetaObject::invokeMethod(control, "Set_Control_According_To_Resolution"));
    host.show();

    // Shift covers h08 alone, which is why i09 arrives in lower case.
    for (const char* name : {"cmdShift", "h08", "i09", "cmdBack", "n01"})
        QTest::mouseClick(control->findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
    EXPECT_EQ(recorder.events, QStringList({"Click:H", "Click:i", "Back", "Click:1"}));
}

} // namespace

#include "library_binding_test.moc"
