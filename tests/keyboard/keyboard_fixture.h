#pragma once
// A shown keyboard control that a test clicks as a user would, and the characters its host receives: one
// entry per Click, read through ShowAlpha while the event is handled.
#include "keyboard/keyboard_control.h"

#include <QString>
#include <QTest>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace keyboardtest {

struct HostedKeyboard {
    std::unique_ptr<keyboard::KeyboardControl> control;
    std::vector<QString> typed;
    int backs = 0;

    explicit HostedKeyboard(std::unique_ptr<keyboard::KeyboardControl> c) : control(std::move(c)) {
        QObject::connect(control.get(), &keyboard::KeyboardControl::Click,
                         [this] { typed.push_back(control->ShowAlpha()); });
        QObject::connect(control.get(), &keyboard::KeyboardControl::Back, [this] { ++backs; });
        control->show();
    }
    // Types from the key table installed beside the library.
    HostedKeyboard() : HostedKeyboard(std::make_unique<keyboard::KeyboardControl>()) {}

    keyboard::KeyButton& key(const char* name) const {
        keyboard::KeyButton* k = control->key(QLatin1String(name));
        if (!k)
            throw std::logic_error(std::string("no key named ") + name);
        return *k;
    }
    void press(const char* name) { QTest::mouseClick(&key(name), Qt::LeftButton); }
    // Presses the keys in order and returns what the host typed from them.
    QString pressAll(std::initializer_list<const char*> names) {
        typed.clear();
        for (const char* name : names)
            press(name);
        QString text;
        for (const QString& character : typed)
            text += character;
        return text;
    }
    QString caption(const char* name) const { return key(name).text(); }
    QColor colour(const char* name) const { return key(name).BackColor(); }
};

} // namespace keyboardtest
