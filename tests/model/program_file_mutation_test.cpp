// Damaged copies of a valid file: whatever the damage, a read ends either in success without a message or in
// one of the reader's messages and false, never in a crash or a read outside the file (ASan watches).
#include "model/program_file.h"

#include "platform/forms.h"

#include "program_file_fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

using model::ProgramData;

// Answers every box with OK and keeps them, however many a case shows.
class AnyBoxes {
  public:
    AnyBoxes() {
        previous_ = platform::setMsgBoxHandler([this](const platform::MsgBoxRequest& request) {
            shown_.push_back(request);
            return int(platform::vbOK);
        });
    }
    ~AnyBoxes() { platform::setMsgBoxHandler(previous_); }
    AnyBoxes(const AnyBoxes&) = delete;
    AnyBoxes& operator=(const AnyBoxes&) = delete;

    std::vector<platform::MsgBoxRequest> take() { return std::exchange(shown_, {}); }

  private:
    std::vector<platform::MsgBoxRequest> shown_;
    platform::MsgBoxHandler previous_;
};

bool isRefusal(const platform::MsgBoxRequest& box) {
    return box.icon() == platform::vbExclamation && box.title == QStringLiteral("Quorvel Software") &&
           (box.prompt ==
                QStringLiteral("The model selected in the file is not supported by this software.") ||
            box.prompt.startsWith(QStringLiteral("Software is unable to open this file.")));
}

bool isUnableToOpen(const platform::MsgBoxRequest& box, const QString& path) {
    return box.icon() == platform::vbCritical && box.title == QStringLiteral("Quorvel Software") &&
           box.prompt == QStringLiteral("Unable to open file.") + path;
}

class ProgramFileMutations : public testing::Test {
  protected:
    void SetUp() override {
        const QString source = dir_.filePath(QStringLiteral("source.h53"));
        ASSERT_TRUE(model::saveProgramFile(fixtures::fullProgram(), source));
        good_ = fixtures::readBytes(source);
    }

    enum class Outcome { Read, Refused, Unreadable };

    // Reads the damaged bytes and checks that the outcome is one of the three the reader knows. A file that
    // reads must also save and read again to the same bytes.
    Outcome readDamaged(const QByteArray& bytes, const std::string& what) {
        SCOPED_TRACE(what);
        const QString path = dir_.filePath(QStringLiteral("damaged.h53"));
        fixtures::writeBytes(path, bytes);
        ProgramData p = fixtures::clearedProgram();
        const bool read = model::loadProgramFile(p, path);
        const auto shown = boxes_.take();
        if (read) {
            EXPECT_TRUE(shown.empty());
            expectStableAfterSaving(p);
            return Outcome::Read;
        }
        EXPECT_EQ(shown.size(), 1u);
        if (shown.size() == 1 && isRefusal(shown[0]))
            return Outcome::Refused;
        EXPECT_TRUE(shown.size() == 1 && isUnableToOpen(shown[0], path)) << "unexpected box";
        return Outcome::Unreadable;
    }

    void expectStableAfterSaving(const ProgramData& p) {
        const QString once = dir_.filePath(QStringLiteral("once.h53"));
        const QString twice = dir_.filePath(QStringLiteral("twice.h53"));
        ASSERT_TRUE(model::saveProgramFile(p, once));
        ProgramData again = fixtures::clearedProgram();
        ASSERT_TRUE(model::loadProgramFile(again, once));
        ASSERT_TRUE(model::saveProgramFile(again, twice));
        EXPECT_EQ(fixtures::readBytes(once), fixtures::readBytes(twice));
    }

    QTemporaryDir dir_;
    QByteArray good_;
    AnyBoxes boxes_;
};

TEST_F(ProgramFileMutations, AFileCutAtAnySectionBoundaryIsUnreadable) {
    // First line (1-based) of each section of the current layout, and of the last line.
    const int sectionStarts[] = {1, 2, 3, 4, 5, 255, 271, 287, 303, 315, 331, 335, 351, 359, 571, 821, 829};
    const auto lines = fixtures::linesOf(good_);
    ASSERT_EQ(lines.size(), 829u);
    for (int start : sectionStarts) {
        const QByteArray cut = fixtures::joinLines({lines.begin(), lines.begin() + (start - 1)});
        EXPECT_EQ(readDamaged(cut, "cut before line " + std::to_string(start)), Outcome::Unreadable);
        // The same, inside the line: only its first byte is left.
        EXPECT_EQ(readDamaged(cut + lines[start - 1].left(1), "cut inside line " + std::to_string(start)),
                  start == 829 ? Outcome::Read : Outcome::Unreadable);
    }
}

TEST_F(ProgramFileMutations, AFileCutAtAnyByteNeverCrashes) {
    int unreadable = 0;
    for (qsizetype length = 0; length < good_.size(); length += 97)
        unreadable +=
            readDamaged(good_.left(length), "cut at byte " + std::to_string(length)) == Outcome::Unreadable;
    EXPECT_GT(unreadable, 0);
}

TEST_F(ProgramFileMutations, ChangedAndRemovedBytesNeverCrash) {
    std::minstd_rand random(20240703); // fixed seed: the same cases on every run
    const char replacements[] = {'\0', '\r', '\n', ' ', ',', '-', '+', '9', 'x', '\xFF', '\x80'};
    int outcomes[3] = {};
    for (int round = 0; round < 600; ++round) {
        QByteArray damaged = good_;
        const int changes = 1 + int(random() % 4);
        for (int c = 0; c < changes && !damaged.isEmpty(); ++c) {
            const qsizetype at = qsizetype(random() % uint32_t(damaged.size()));
            switch (random() % 3) {
            case 0:
                damaged[at] = replacements[random() % std::size(replacements)];
                break;
            case 1:
                damaged.remove(at, 1 + qsizetype(random() % 8));
                break;
            default:
                damaged.insert(at, replacements[random() % std::size(replacements)]);
                break;
            }
        }
        ++outcomes[int(readDamaged(damaged, "round " + std::to_string(round)))];
    }
    // The sample reaches both main outcomes, so neither branch of the checks above went untested.
    EXPECT_GT(outcomes[int(Outcome::Read)], 0);
    EXPECT_GT(outcomes[int(Outcome::Unreadable)], 0);
}

TEST_F(ProgramFileMutations, ADamagedModelLineIsRefusedOrUnreadable) {
    struct Row {
        QByteArray modelLine;
        Outcome outcome;
    };
    const Row rows[] = {
        {" 9  0  0  0 ", Outcome::Refused},       {" 20  0  0  0 ", Outcome::Refused},
        {" 32767  0  0  0 ", Outcome::Refused},   {" 3  0  0 ", Outcome::Unreadable},
        {" 3  0  0  0  0 ", Outcome::Unreadable},
    };
    auto lines = fixtures::linesOf(good_);
    for (const Row& row : rows) {
        lines[1] = row.modelLine;
        EXPECT_EQ(readDamaged(fixtures::joinLines(lines), row.modelLine.toStdString()), row.outcome);
    }
}

} // namespace
