#pragma once
// Shared test support: private folders per test and scripted answers for message boxes and modal windows.
#include "platform/file_dialogs.h"
#include "platform/forms.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace testsupport {

// Points HOME and the XDG folders at a fresh temporary folder.
void installPrivateFolders();
// The private HOME of the running test.
QString homeFolder();

// Every test starts with fresh folders, the real clock, the built-in string table, and message boxes and
// modal windows that fail the test when nothing answers them.
class PerTestEnvironment : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override;
    void OnTestEnd(const testing::TestInfo&) override;
};

// The desktop's locale variables for one test: LC_ALL, LC_MESSAGES and LANG as given (nullptr: unset),
// put back as they were when it ends.
class ScopedLocaleVariables {
  public:
    ScopedLocaleVariables(const char* lcAll, const char* lcMessages, const char* lang);
    ~ScopedLocaleVariables();
    ScopedLocaleVariables(const ScopedLocaleVariables&) = delete;
    ScopedLocaleVariables& operator=(const ScopedLocaleVariables&) = delete;

  private:
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> previous_;
};

// Answers the message boxes of one test in order and keeps the log of what was shown. A box without an
// answer fails the test and gets the result of closing it.
class ScriptedBoxes {
  public:
    ScriptedBoxes();
    ~ScriptedBoxes();
    ScriptedBoxes(const ScriptedBoxes&) = delete;
    ScriptedBoxes& operator=(const ScriptedBoxes&) = delete;

    ScriptedBoxes& answer(int result);
    const std::vector<platform::MsgBoxRequest>& shown() const { return shown_; }
    std::vector<QString> prompts() const;
    void clear() { shown_.clear(); }

  private:
    std::deque<int> answers_;
    std::vector<platform::MsgBoxRequest> shown_;
    platform::MsgBoxHandler previous_;
};

// Drives the modal windows of one test in order: each step gets the window, acts on it as a user would
// and returns its result code.
class ScriptedModals {
  public:
    using Step = std::function<int(QDialog&)>;
    ScriptedModals();
    ~ScriptedModals();
    ScriptedModals(const ScriptedModals&) = delete;
    ScriptedModals& operator=(const ScriptedModals&) = delete;

    ScriptedModals& then(Step step);
    const std::vector<QString>& shown() const { return shown_; }

  private:
    std::deque<Step> steps_;
    std::vector<QString> shown_;
    platform::ModalHandler previous_;
};

// Answers the file dialogs of one test in order (a chosen path or a cancel) and keeps what each dialog was
// asked to show. A dialog without an answer fails the test and is cancelled.
class ScriptedFileDialogs {
  public:
    ScriptedFileDialogs();
    ~ScriptedFileDialogs();
    ScriptedFileDialogs(const ScriptedFileDialogs&) = delete;
    ScriptedFileDialogs& operator=(const ScriptedFileDialogs&) = delete;

    ScriptedFileDialogs& choose(const QString& path);
    ScriptedFileDialogs& cancel();
    const std::vector<platform::FileDialogRequest>& shown() const { return shown_; }

  private:
    std::deque<platform::FileDialogAnswer> answers_;
    std::vector<platform::FileDialogRequest> shown_;
    platform::FileDialogHandler previous_;
};

} // namespace testsupport
