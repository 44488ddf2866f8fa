// The simulator opened on a program in a folder that another user shares, who has planted a name where the
// image file or the engine's retentive file goes. A regular file is used as before; a link or a FIFO is
// refused with one box that names it, the engine is never started on it, and nothing of the other user's
// is written, given a mode or made.
#include "simulator_fixture.h"

#include "comm/program_image_file.h"
#include "support/planted_names.h"

#include <QTemporaryDir>

using namespace simwindowtest;
using testsupport::Planted;

namespace {

struct Place {
    const char* name;
    QString (*path)(const QString& folder);
};

const Place kPlaces[] = {
    {"image file", [](const QString& folder) { return folder + QStringLiteral("/plant.LAD"); }},
    {"retentive file", [](const QString& folder) { return folder + QStringLiteral("/plant.RET"); }},
};

TEST_F(SimulatorTest, ANamePlantedWhereTheImageOrRetentiveFileGoesIsRefusedWithOneBox) {
    for (const Place& place : kPlaces) {
        for (const testsupport::PlantedCase& c : testsupport::kPlantedCases) {
            SCOPED_TRACE(std::string(place.name) + ": " + c.name);
            QTemporaryDir programs, others;
            model::program().ProgramFilePath = programs.filePath(QStringLiteral("plant.h53"));
            const QString path = place.path(programs.path());
            testsupport::PlantedName planted(path, others.path(), c.kind);
            if (!planted.planted())
                continue;
            const bool used = c.kind == Planted::RegularFile;
            const bool asked = used && path.endsWith(QStringLiteral(".LAD"));
            testsupport::ScriptedBoxes boxes;
            if (asked)
                boxes.answer(platform::vbYes);
            else if (!used)
                boxes.answer(platform::vbOK);
            frameEnabled.clear();
            forgetCalls();

            const bool opened = open(0);

            EXPECT_EQ(opened, used);
            if (used) {
                EXPECT_EQ(boxes.shown().size(), asked ? 1u : 0u);
                window->close();
            } else {
                ASSERT_EQ(boxes.shown().size(), 1u);
                EXPECT_TRUE(boxes.shown()[0].prompt.contains(path)) << boxes.shown()[0].prompt.toStdString();
                EXPECT_EQ(boxes.shown()[0].icon(), platform::vbCritical);
                EXPECT_TRUE(calls().filter(QStringLiteral("InitialiseDLL")).isEmpty())
                    << "the engine was started on the planted name";
                EXPECT_EQ(frameEnabled, (std::vector<bool>{false, true})) << "the frame is usable again";
                planted.expectNameAsPlanted();
            }
            planted.expectOthersUntouched(c.name);
        }
    }
}

} // namespace
