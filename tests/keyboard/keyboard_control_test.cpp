// The keyboard as its host sees it: the keys and their captions, the character each key types in every
// state of Shift and Caps, the Click and Back events, and the pressed colour.
#include "keyboard_fixture.h"

#include "keyboard/key_layout.h"

#include <QGroupBox>
#include <QMetaObject>

#include <gtest/gtest.h>

#include <set>

namespace {

using keyboard::kPressedColour;
using keyboard::kRestingColour;
using keyboardtest::HostedKeyboard;

// expectDisplay takes the expected caption from the first character of each name, so a name has to
// begin with the letter its key types.
const char* const kLetters[] = {"a01", "b02", "c03", "d04", "e05", "f06", "g07", "h08", "i09",
                                "j10", "k11", "l12", "m13", "n14", "o15", "p16", "q17", "r18",
                                "s19", "t20", "u21", "v22", "w23", "x24", "y25", "z26"};
// The space bar s12 stays out of this list because its resting caption is empty and is checked by
// itself. These 21 names, the 26 letters and s12 make up the 48 rows of kEveryKey.
const char* const kDigitRowAndSymbols[] = {"s01", "n01", "n02", "n03", "n04", "n05", "n06",
                                           "n07", "n08", "n09", "n00", "s02", "s03", "s04",
                                           "s05", "s06", "s07", "s08", "s09", "s10", "s11"};

// What one key types in each latch state: no latch, Shift, Caps, Shift and Caps.
struct TypedCharacters {
    const char* key;
    const char* plain;
    const char* shift;
    // Caps reaches letters only: a01 gives A, while n01 still gives 1.
    const char* caps;
    // For a letter the two latches cancel, so a01 gives a; for a digit or symbol only Shift
    // counts, so n01 gives !.
    const char* shiftAndCaps;
};

constexpr TypedCharacters kEveryKey[] = {
    {"a01", "a", "A", "A", "a"}, {"b02", "b", "B", "B", "b"},   {"c03", "c", "C", "C", "c"},
    {"d04", "d", "D", "D", "d"}, {"e05", "e", "E", "E", "e"},   {"f06", "f", "F", "F", "f"},
    {"g07", "g", "G", "G", "g"}, {"h08", "h", "H", "H", "h"},   {"i09", "i", "I", "I", "i"},
    {"j10", "j", "J", "J", "j"}, {"k11", "k", "K", "K", "k"},   {"l12", "l", "L", "L", "l"},
    {"m13", "m", "M", "M", "m"}, {"n14", "n", "N", "N", "n"},   {"o15", "o", "O", "O", "o"},
    {"p16", "p", "P", "P", "p"}, {"q17", "q", "Q", "Q", "q"},   {"r18", "r", "R", "R", "r"},
    {"s19", "s", "S", "S", "s"}, {"t20", "t", "T", "T", "t"},   {"u21", "u", "U", "U", "u"},
    {"v22", "v", "V", "V", "v"}, {"w23", "w", "W", "W", "w"},   {"x24", "x", "X", "X", "x"},
    {"y25", "y", "Y", "Y", "y"}, {"z26", "z", "Z", "Z", "z"},   {"n01", "1", "!", "1", "!"},
    {"n02", "2", "@", "2", "@"}, {"n03", "3", "#", "3", "#"},   {"n04", "4", "$", "4", "$"},
    {"n05", "5", "%", "5", "%"}, {"n06", "6", "^", "6", "^"},   {"n07", "7", "&", "7", "&"},
    {"n08", "8", "*", "8", "*"}, {"n09", "9", "(", "9", "("},   {"n00", "0", ")", "0", ")"},
    {"s01", "`", "~", "`", "~"}, {"s02", "-", "_", "-", "_"},   {"s03", "=", "+", "=", "+"},
    {"s04", "[", "{", "[", "{"}, {"s05", "]", "}", "]", "}"},   {"s06", "\\", "|", "\\", "|"},
    {"s07", ";", ":", ";", ":"}, {"s08", "'", "\"", "'", "\""}, {"s09", ",", "<", ",", "<"},
    {"s10", ".", ">", ".", ">"}, {"s11", "/", "?", "/", "?"},   {"s12", " ", " ", " ", " "},
};

// Each call builds its own keyboard, so no latch carries over from one row or state to the next.
// The latches are pressed in the order given, before the key.
QString typedIn(std::initializer_list<const char*> latches, const char* key) {
    HostedKeyboard keyboard;
    for (const char* latch : latches)
        keyboard.press(latch);
    // pressAll empties the record before it presses, so the result holds what this key typed and
    // nothing from the latch presses.
    return keyboard.pressAll({key});
}

TEST(KeyboardCharacters, EveryKeyTypesItsCharacterInEveryLatchState) {
    // A set counts a character once even if two keys type it, so a duplicate in the table would
    // bring the total below 95.
    std::set<QString> distinct;
    for (const TypedCharacters& row : kEveryKey) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(typedIn({}, row.key), QString::fromLatin1(row.plain));
        EXPECT_EQ(typedIn({"cmdShift"}, row.key), QString::fromLatin1(row.shift));
        EXPECT_EQ(typedIn({"cmdCaps"}, row.key), QString::fromLatin1(row.caps));
        // This state uses the second Shift key and the one above uses the first, so both are tried
        // with every row.
        EXPECT_EQ(typedIn({"cmdCaps", "cmdShift2"}, row.key), QString::fromLatin1(row.shiftAndCaps));
        distinct.insert(QString::fromLatin1(row.plain));
        distinct.insert(QString::fromLatin1(row.shift));
    }
    EXPECT_EQ(std::size(kEveryKey), 48u);
    // 47 keys give two different characters each and the space bar gives the same one twice: 47 *
    // 2 + 1 = 95, the number of codes from 32 to 126.
    EXPECT_EQ(distinct.size(), 95u) << "plain and Shift together type every printable ASCII character";
}

TEST(KeyboardCharacters, ShiftActsForOneCharacterButSurvivesSpaces) {
    // One keyboard serves the whole test and its latches pass from each expectation to the next,
    // so the order of the lines matters.
    HostedKeyboard keyboard;
    EXPECT_EQ(keyboard.pressAll({"cmdShift", "a01", "a01"}), "Aa");
    // Two spaces leave the latch on, the first n01 uses it up as !, and the second n01 is back to
    // 1.
    EXPECT_EQ(keyboard.pressAll({"cmdShift", "s12", "s12", "n01", "n01"}), "  !1");
    EXPECT_EQ(keyboard.pressAll({"cmdCaps", "a01", "n01", "s02", "s07", "a01"}), "A1-;A");
    EXPECT_TRUE(keyboard.control->capsOn()) << "a character key never releases Caps";
    // Caps is still on from the presses above. Shift turns the first letter to a and is then
    // released, so the second comes out as A under Caps alone.
    EXPECT_EQ(keyboard.pressAll({"cmdShift", "a01", "a01"}), "aA") << "Shift and Caps cancel for one letter";
    EXPECT_TRUE(keyboard.control->capsOn());
    EXPECT_FALSE(keyboard.control->shiftOn());
}

TEST(KeyboardCharacters, ShiftTwiceOrCapsTwiceTypesPlainAgain) {
    HostedKeyboard keyboard;
    // Both Shift keys work the same latch, so pressing one and then the other turns it on and off
    // again.
    EXPECT_EQ(keyboard.pressAll({"cmdShift", "cmdShift2", "a01", "n07"}), "a7");
    EXPECT_EQ(keyboard.pressAll({"cmdCaps", "cmdCaps", "a01", "n07"}), "a7");
    // The latch set here outlasts the clearing at the start of pressAll, which empties the
    // fixture's record and not the state of the control.
    keyboard.control->cmdShift2_Click();
    EXPECT_EQ(keyboard.pressAll({"n07"}), "&") << "the host's call latches Shift as the key does";
}

// The letters and the 21 digit-row and symbol keys in one latch state, with the colours of the latches.
struct DisplayState {
    // Only the table-driven test reads this list. expectDisplay ignores it, so tests that have
    // pressed their keys already pass an empty one. The list refers to its names without owning
    // them; they last as long as the state that was initialised with them.
    std::initializer_list<const char*> pressed;
    // Kept apart from shiftedCaptions because the latches act on the two groups differently: Caps
    // alone gives true and false, Shift alone true and true, both together false and true.
    bool upperCaseLetters;
    bool shiftedCaptions;
    QColor shiftColour;
    QColor capsColour;
};

// Compares the captions of 47 character keys and the colours of the three latch keys with one
// expected state. It presses nothing and changes nothing, so a test can call it between steps.
void expectDisplay(const HostedKeyboard& keyboard, const DisplayState& state) {
    for (const char* name : kLetters) {
        const QString letter = QString(QLatin1Char(name[0]));
        EXPECT_EQ(keyboard.caption(name), state.upperCaseLetters ? letter.toUpper() : letter) << name;
    }
    for (const char* name : kDigitRowAndSymbols) {
        // The expected caption comes from the key layout and not from kEveryKey, because a caption
        // can differ from the character typed: shifted n07 is captioned && but types a single &.
        const keyboard::KeyDefinition* d = keyboard::findKeyDefinition(QLatin1String(name));
        EXPECT_EQ(keyboard.caption(name),
                  QLatin1String(state.shiftedCaptions ? d->shiftedCaption : d->plainCaption))
            << name;
    }
    // Both Shift keys must show the latch, whichever of them was pressed.
    EXPECT_EQ(keyboard.colour("cmdShift"), state.shiftColour);
    EXPECT_EQ(keyboard.colour("cmdShift2"), state.shiftColour);
    EXPECT_EQ(keyboard.colour("cmdCaps"), state.capsColour);
}

TEST(KeyboardDisplay, CaptionsAndColoursFollowTheLatches) {
    // The last three rows show what releases Shift. After Caps, Shift and a01 only Caps remains,
    // so letters are upper case and the other captions plain; after the space bar, or after Enter,
    // Tab and Back, Shift is still on.
    const DisplayState states[] = {
        {{}, false, false, kRestingColour, kRestingColour},
        {{"cmdShift"}, true, true, kPressedColour, kRestingColour},
        {{"cmdShift2"}, true, true, kPressedColour, kRestingColour},
        {{"cmdCaps"}, true, false, kRestingColour, kPressedColour},
        {{"cmdCaps", "cmdShift"}, false, true, kPressedColour, kPressedColour},
        {{"cmdShift", "cmdCaps"}, false, true, kPressedColour, kPressedColour},
        {{"cmdShift", "cmdShift2"}, false, false, kRestingColour, kRestingColour},
        {{"cmdCaps", "cmdCaps"}, false, false, kRestingColour, kRestingColour},
        {{"cmdCaps", "cmdShift", "a01"}, true, false, kRestingColour, kPressedColour},
        {{"cmdShift", "s12"}, true, true, kPressedColour, kRestingColour},
        {{"cmdShift", "cmdEnter", "cmdTab", "cmdBack"}, true, true, kPressedColour, kRestingColour},
    };
    for (const DisplayState& state : states) {
        // A fresh keyboard for each state keeps the latches of one row out of the next.
        HostedKeyboard keyboard;
        for (const char* name : state.pressed)
            keyboard.press(name);
        SCOPED_TRACE(
            QStringList(QList<QString>(state.pressed.begin(), state.pressed.end())).join(u',').toStdString());
        expectDisplay(keyboard, state);
    }
}

TEST(KeyboardDisplay, ANewControlShowsItsDesignedKeys) {
    HostedKeyboard keyboard;
    // The 48 character keys of kEveryKey and six control keys: two Shifts, Caps, Enter, Tab and
    // Back.
    EXPECT_EQ(keyboard.control->keys().size(), 54u);
    for (keyboard::KeyButton* key : keyboard.control->keys())
        EXPECT_EQ(key->BackColor(), kRestingColour) << key->name().toStdString();
    // Nothing has been typed yet, so there is no last character to report.
    EXPECT_EQ(keyboard.control->ShowAlpha(), "");
    EXPECT_EQ(keyboard.caption("n07"), "7");
    EXPECT_EQ(keyboard.caption("s12"), "");
    EXPECT_EQ(keyboard.caption("cmdCaps"), "CAPS");
    EXPECT_EQ(keyboard.control->frame()->title(), "Virtual Keyboard");
    EXPECT_EQ(keyboard.key("s02").font().pointSize(), 12);
    EXPECT_TRUE(keyboard.key("s03").font().bold());
    EXPECT_FALSE(keyboard.key("s04").font().bold());
}

TEST(KeyboardDisplay, TheShiftedSevenShowsOneAmpersandAndTypesIt) {
    HostedKeyboard keyboard;
    keyboard.press("cmdShift");
    // Qt reads a single & in button text as the mark of a shortcut letter, so the caption needs
    // two. The typed character therefore cannot be the caption taken unchanged.
    EXPECT_EQ(keyboard.caption("n07"), "&&") << "a button shows a doubled ampersand as one";
    EXPECT_EQ(keyboard.pressAll({"n07"}), "&");
}

TEST(KeyboardDisplay, UpperAndLowerCaseChangeCaptionsOnlyUntilTheNextToggle) {
    HostedKeyboard keyboard;
    keyboard.press("cmdShift");
    // With "number" the call returns both the letters and the digit row to their plain captions,
    // yet the latch and its colour stay on.
    keyboard.control->LowerCase(QStringLiteral("number"));
    expectDisplay(keyboard, {{}, false, false, kPressedColour, kRestingColour});
    EXPECT_TRUE(keyboard.control->shiftOn());
    keyboard.control->UpperCase(QStringLiteral("Number"));
    // Only the outcome of the two calls together is checked: upper-case letters over plain
    // digit-row captions, the look that Caps alone gives.
    keyboard.control->UpperCase(QStringLiteral("Caps"));
    expectDisplay(keyboard, {{}, true, false, kPressedColour, kRestingColour});
    // With "character" the letters go to lower case and the digit row to its shifted captions, so
    // this call sets both groups, not just the letters.
    keyboard.control->LowerCase(QStringLiteral("character"));
    expectDisplay(keyboard, {{}, false, true, kPressedColour, kRestingColour});
    // Toggling Shift off works the captions out from the latches again, which overwrites what the
    // calls above left behind.
    keyboard.press("cmdShift");
    expectDisplay(keyboard, {{}, false, false, kRestingColour, kRestingColour});
}

TEST(KeyboardEvents, EveryCharacterKeyRaisesOneClickWithItsCharacterReady) {
    HostedKeyboard keyboard;
    for (const TypedCharacters& row : kEveryKey) {
        keyboard.typed.clear();
        keyboard.press(row.key);
        // This has to stop the test on a wrong count, because the next line would read past the
        // end of an empty record.
        ASSERT_EQ(keyboard.typed.size(), 1u) << row.key;
        EXPECT_EQ(keyboard.typed[0], QString::fromLatin1(row.plain)) << row.key;
    }
    EXPECT_EQ(keyboard.backs, 0);
}

TEST(KeyboardEvents, ShiftIsReleasedBeforeTheHostHandlesClick) {
    HostedKeyboard keyboard;
    QString seenCaption, seenCharacter;
    QColor seenShiftColour, seenKeyColour;
    // Starts as true so that the final check passes only if the handler ran and found Shift
    // released.
    bool seenShiftOn = true;
    // The handler runs while Click is being raised, so these variables hold what a host sees at
    // that moment. Reading the same things after the press could not tell whether Shift was
    // released before or after the event.
    QObject::connect(keyboard.control.get(), &keyboard::KeyboardControl::Click, [&] {
        seenCharacter = keyboard.control->ShowAlpha();
        seenCaption = keyboard.caption("n01");
        seenShiftColour = keyboard.colour("cmdShift2");
        seenKeyColour = keyboard.colour("a01");
        seenShiftOn = keyboard.control->shiftOn();
    });
    keyboard.press("cmdShift");
    keyboard.press("a01");
    EXPECT_EQ(seenCharacter, "A");
    // The digit row is plain again although the character handed over is still the shifted A, so
    // the lookup comes before the release and the release before Click.
    EXPECT_EQ(seenCaption, "1");
    EXPECT_EQ(seenShiftColour, kRestingColour);
    EXPECT_EQ(seenKeyColour, kRestingColour) << "the key comes up before its click";
    EXPECT_FALSE(seenShiftOn);
}

TEST(KeyboardEvents, ControlKeysRaiseNoClickAndBackRaisesBackOnly) {
    HostedKeyboard keyboard;
    keyboard.pressAll({"a01"});
    keyboard.typed.clear();
    // The two Shift presses cancel each other, as do the two Caps presses, which leaves the
    // latches at rest for the display check at the end.
    for (const char* name : {"cmdEnter", "cmdTab", "cmdShift", "cmdShift2", "cmdCaps", "cmdCaps"})
        keyboard.press(name);
    EXPECT_TRUE(keyboard.typed.empty());
    EXPECT_EQ(keyboard.control->ShowAlpha(), "a") << "the last character stays until the next lookup";
    keyboard.press("cmdBack");
    keyboard.press("cmdBack");
    EXPECT_EQ(keyboard.backs, 2);
    EXPECT_TRUE(keyboard.typed.empty());
    expectDisplay(keyboard, {{}, false, false, kRestingColour, kRestingColour});
}

TEST(KeyboardEvents, AnyMouseButtonGreysACharacterKeyUntilItComesUp) {
    HostedKeyboard keyboard;
    // A Qt push button is clicked by the left button only, so the grey colour cannot depend on a
    // click; it has to follow press and release for every button.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        for (const char* name : {"a01", "n05", "s06", "s12"}) {
            // Press and release are sent separately because the fixture's press does both at once,
            // leaving no moment to read the colour in between.
            QTest::mousePress(&keyboard.key(name), button);
            EXPECT_EQ(keyboard.colour(name), kPressedColour) << name;
            QTest::mouseRelease(&keyboard.key(name), button);
            EXPECT_EQ(keyboard.colour(name), kRestingColour) << name;
        }
    }
    QTest::mousePress(&keyboard.key("cmdEnter"), Qt::LeftButton);
    EXPECT_EQ(keyboard.colour("cmdEnter"), kRestingColour) << "control keys have no pressed colour";
    QTest::mouseRelease(&keyboard.key("cmdEnter"), Qt::LeftButton);
}

TEST(KeyboardEvents, HostCallsOfLetterClicksTypeWithoutColouringTheKey) {
    HostedKeyboard keyboard;
    keyboard.press("cmdShift");
    // The direct call obeys the latch and uses it up just as a key press does, so b02 gives B and
    // z26, called next, gives z.
    keyboard.control->b02_Click();
    keyboard.control->z26_Click();
    ASSERT_EQ(keyboard.typed.size(), 2u);
    EXPECT_EQ(keyboard.typed[0], "B");
    EXPECT_EQ(keyboard.typed[1], "z");
    EXPECT_EQ(keyboard.colour("b02"), kRestingColour);
    // indexOfMethod returns -1 for a signature it does not find, so the two checks tell methods
    // that can be called by name from those that cannot.
    const QMetaObject* meta = keyboard.control->metaObject();
    EXPECT_GE(meta->indexOfMethod("m13_Click()"), 0);
    EXPECT_EQ(meta->indexOfMethod("a01_Click()"), -1) << "the letter a has no method of its own";
    ASSERT_TRUE(QMetaObject::invokeMethod(keyboard.control.get(), "q17_Click"));
    EXPECT_EQ(keyboard.typed.back(), "q");
}

struct BackSpaceCase {
    const char* text;
    // Counted from 1: the character removed is the one at index position - 1, so "abc" with 2
    // loses b and becomes "ac".
    qint16 position;
    const char* result;
};

TEST(KeyboardBackSpace, RemovesTheCharacterBeforeTheCursor) {
    // Empty text comes back empty whatever the position, even for -1 and 32767, which are errors
    // when there is text.
    const BackSpaceCase cases[] = {
        {"abc", 1, "bc"}, {"abc", 2, "ac"}, {"abc", 3, "ab"}, {"a", 1, ""},
        {"", 0, ""},      {"", 5, ""},      {"", 32767, ""},  {"", -1, ""},
    };
    // BackSpace is given its text and position as arguments and no key is pressed, so an empty key
    // table is enough.
    keyboard::KeyboardControl control(keyboard::KeyTable{}, nullptr);
    for (const BackSpaceCase& c : cases)
        EXPECT_EQ(control.BackSpace(QLatin1String(c.text), c.position), QLatin1String(c.result))
            << c.text << " at " << c.position;
}

TEST(KeyboardBackSpace, APositionOutsideTheTextIsTheCallersError) {
    keyboard::KeyboardControl control(keyboard::KeyTable{}, nullptr);
    // For three characters the valid positions are 1 to 3; 0 and 4 are the nearest values on
    // either side.
    EXPECT_THROW(control.BackSpace(QStringLiteral("abc"), 0), std::invalid_argument);
    EXPECT_THROW(control.BackSpace(QStringLiteral("abc"), 4), std::invalid_argument);
    EXPECT_THROW(control.BackSpace(QStringLiteral("abc"), -3), std::invalid_argument);
    // The largest qint16 raises a different exception from other bad positions. overflow_error is
    // a runtime_error and invalid_argument a logic_error, so a handler for one does not catch the
    // other.
    EXPECT_THROW(control.BackSpace(QStringLiteral("abc"), 32767), std::overflow_error);
}

} // namespace
