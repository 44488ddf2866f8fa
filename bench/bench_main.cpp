// The one entry point of every benchmark program: a private application-data folder (a benchmark never
// writes into the user's own), the offscreen platform unless another is asked for, the string table, and a
// message box that ends the run, because a box in a measured loop would measure a person.
#include "model/app_identity.h"
#include "platform/folders.h"
#include "platform/forms.h"
#include "platform/string_table.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

int failOnAnyBox(const platform::MsgBoxRequest& request) {
    std::fprintf(stderr, "unexpected message box: %s\n", request.prompt.toLocal8Bit().constData());
    std::abort();
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    setenv("XDG_CONFIG_HOME", home.path().toLocal8Bit().constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    platform::loadBuiltInStringTable();
    platform::setMsgBoxHandler(failOnAnyBox);
    if (!platform::ensureFolder(model::ApplicationFolder()))
        return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
