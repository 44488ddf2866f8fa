/*
 * Gives each test its own home folder and known platform settings, and puts handlers in the place
 * of interactive windows. PerTestEnvironment installs handlers that fail the test; a Scripted
 * object swaps in its own, keeps the one it displaced and puts it back when destroyed. Scripts are
 * queues, one entry per window, and both a missing and an unused entry fail the test. Handlers,
 * environment variables and the current home are process-wide, so scripted objects of one kind
 * must be destroyed in reverse order of creation.
 */
#include "support/test_env.h"

#include "platform/clock.h"
#include "platform/host.h"
#include "platform/popup_menu.h"
#include "platform/screen.h"
#include "platform/string_table.h"

#include <QDialog>
#include <QDir>
#include <QMenu>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace testsupport {
namespace {

// Owns the current private folder. Replacing the pointer destroys the previous QTemporaryDir,
// which by default removes its folder from disk; the last one goes at process exit.
std::unique_ptr<QTemporaryDir>& currentHome() {
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

// ADD_FAILURE records the failure without stopping the test, so the code under test still needs a
// result and gets the one for closing a box of this style.
int failUnexpectedBox(const platform::MsgBoxRequest& request) {
    ADD_FAILURE() << "Unexpected message box: \"" << request.prompt.toStdString() << "\" titled \""
                  << request.title.toStdString() << "\"";
    return platform::closeResultOf(request.style);
}

// The dialog is never run; its caller sees the same result as after a dismissal.
int failUnexpectedModal(QDialog& dialog) {
    ADD_FAILURE() << "Unexpected modal window: " << dialog.objectName().toStdString();
    return QDialog::Rejected;
}

void failUnexpectedPopup(QMenu& menu, const QPoint&) {
    ADD_FAILURE() << "Unexpected popup menu: " << menu.objectName().toStdString();
}

platform::FileDialogAnswer failUnexpectedFileDialog(const platform::FileDialogRequest& request) {
    ADD_FAILURE() << "Unexpected file dialog with the filter \"" << request.filter.toStdString() << "\"";
    return platform::FileDialogAnswer::cancel();
}

} // namespace

// Also called from main before QApplication exists, so Qt never starts up on the user's own
// folders.
void installPrivateFolders() {
    auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/quorvel-test-XXXXXX"));
    const QByteArray home = dir->path().toLocal8Bit();
    setenv("HOME", home.constData(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").constData(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").constData(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.cache").constData(), 1);
    // Unlike the three folders above, which are only named here, this one already exists.
    setenv("XDG_RUNTIME_DIR", home.constData(), 1);
    unsetenv("APPDATA");
    // Comes last because it deletes the previous folder; by now no variable set above points into
    // it.
    currentHome() = std::move(dir);
}

ScopedLocaleVariables::ScopedLocaleVariables(const char* lcAll, const char* lcMessages, const char* lang) {
    const std::pair<const char*, const char*> values[] = {
        {"LC_ALL", lcAll}, {"LC_MESSAGES", lcMessages}, {"LANG", lang}};
    for (const auto& [name, value] : values) {
        const char* was = std::getenv(name);
        // The value is copied before the variable is changed, since setenv may invalidate the
        // pointer from getenv. An unset variable is kept as nullopt, so it is later unset again,
        // while one set to "" comes back as "".
        previous_.emplace_back(name, was ? std::optional<QByteArray>(was) : std::nullopt);
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
}

ScopedLocaleVariables::~ScopedLocaleVariables() {
    for (const auto& [name, value] : previous_) {
        if (value)
            setenv(name.constData(), value->constData(), 1);
        else
            unsetenv(name.constData());
    }
}

// Empty until installPrivateFolders has run.
QString homeFolder() {
    return currentHome() ? currentHome()->path() : QString();
}

namespace {

// A test may set TZ for itself; each test starts under the zone that the tests were started under.
void restoreStartingZone() {
    // Read once, on the first call. That call comes at the start of the first test, before a test
    // body can change TZ.
    static const std::optional<std::string> startingTz = []() -> std::optional<std::string> {
        const char* tz = std::getenv("TZ");
        return tz ? std::optional<std::string>(tz) : std::nullopt;
    }();
    if (startingTz)
        setenv("TZ", startingTz->c_str(), 1);
    else
        unsetenv("TZ");
    // Makes the C library take up the changed TZ; setting the variable alone need not affect later
    // local time conversions.
    tzset();
}

} // namespace

// TZ is restored before useSystemZone is called, so the starting zone is in force by then. Passing
// nullopt or nullptr removes overrides and observers that an earlier test set.
void PerTestEnvironment::OnTestStart(const testing::TestInfo&) {
    installPrivateFolders();
    platform::useRealClock();
    restoreStartingZone();
    platform::useSystemZone();
    platform::setScreenOverride(std::nullopt);
    platform::setShortDatePatternOverride(std::nullopt);
    platform::setDecimalSeparatorOverride(std::nullopt);
    platform::loadBuiltInStringTable();
    platform::setMissingEntryObserver(nullptr);
    platform::setDefaultMsgBoxTitle(QStringLiteral("Quorvel Software"));
    platform::setMsgBoxHandler(failUnexpectedBox);
    platform::setModalHandler(failUnexpectedModal);
    platform::setFileDialogHandler(failUnexpectedFileDialog);
    platform::setPopupMenuHandler(failUnexpectedPopup);
}

// Removes handlers the test set directly and did not put back, which may refer to its destroyed
// locals. The private folder stays until the next test starts or the process ends.
void PerTestEnvironment::OnTestEnd(const testing::TestInfo&) {
    platform::setMsgBoxHandler(failUnexpectedBox);
    platform::setModalHandler(failUnexpectedModal);
    platform::setFileDialogHandler(failUnexpectedFileDialog);
    platform::setPopupMenuHandler(failUnexpectedPopup);
}

// The handler captures this, so the object must stay at its address while installed; that is why
// copying is disabled.
ScriptedBoxes::ScriptedBoxes() {
    previous_ = platform::setMsgBoxHandler([this](const platform::MsgBoxRequest& request) {
        // Logged before the queue is checked, so a box without an answer appears in shown() too.
        shown_.push_back(request);
        if (answers_.empty()) {
            ADD_FAILURE() << "Message box without a scripted answer: \"" << request.prompt.toStdString()
                          << "\"";
            return platform::closeResultOf(request.style);
        }
        const int result = answers_.front();
        answers_.pop_front();
        return result;
    });
}

// The earlier handler returns first, then leftovers are reported: with two answers queued and one
// box shown, the test fails with a count of 1.
ScriptedBoxes::~ScriptedBoxes() {
    platform::setMsgBoxHandler(previous_);
    EXPECT_TRUE(answers_.empty()) << answers_.size() << " scripted message box answers were not used";
}

ScriptedBoxes& ScriptedBoxes::answer(int result) {
    answers_.push_back(result);
    return *this;
}

std::vector<QString> ScriptedBoxes::prompts() const {
    std::vector<QString> out;
    for (const auto& r : shown_)
        out.push_back(r.prompt);
    return out;
}

ScriptedModals::ScriptedModals() {
    previous_ = platform::setModalHandler([this](QDialog& dialog) {
        // Only the name is kept, because the dialog may be gone when the test reads the log.
        shown_.push_back(dialog.objectName());
        if (steps_.empty()) {
            ADD_FAILURE() << "Modal window without a scripted step: " << dialog.objectName().toStdString();
            // The cast gives both returns the type int, which the lambda's deduced return type
            // requires.
            return int(QDialog::Rejected);
        }
        // The step leaves the queue before it runs, because it may open another modal window and
        // re-enter this handler. The nested window then gets the next step instead of this one
        // again.
        Step step = std::move(steps_.front());
        steps_.pop_front();
        return step(dialog);
    });
}

ScriptedModals::~ScriptedModals() {
    platform::setModalHandler(previous_);
    EXPECT_TRUE(steps_.empty()) << steps_.size() << " scripted modal steps were not used";
}

ScriptedModals& ScriptedModals::then(Step step) {
    steps_.push_back(std::move(step));
    return *this;
}

ScriptedFileDialogs::ScriptedFileDialogs() {
    previous_ = platform::setFileDialogHandler([this](const platform::FileDialogRequest& request) {
        shown_.push_back(request);
        if (answers_.empty()) {
            ADD_FAILURE() << "File dialog without a scripted answer, filter \""
                          << request.filter.toStdString() << "\"";
            return platform::FileDialogAnswer::cancel();
        }
        const platform::FileDialogAnswer answer = answers_.front();
        answers_.pop_front();
        return answer;
    });
}

ScriptedFileDialogs::~ScriptedFileDialogs() {
    platform::setFileDialogHandler(previous_);
    EXPECT_TRUE(answers_.empty()) << answers_.size() << " scripted file dialog answers were not used";
}

// Calls chain in the order the dialogs will open: choose(a).cancel() gives the first dialog path
// a, cancels the second and makes a third fail the test.
ScriptedFileDialogs& ScriptedFileDialogs::choose(const QString& path) {
    answers_.push_back(platform::FileDialogAnswer::chosen(path));
    return *this;
}

ScriptedFileDialogs& ScriptedFileDialogs::cancel() {
    answers_.push_back(platform::FileDialogAnswer::cancel());
    return *this;
}

} // namespace testsupport
