#include "pictureworker/pictureworker.h"

#include <QGuiApplication>

#include <cstdio>
#include <vector>

namespace {

// The planner logs nothing; its worker neither, but for what ends it.
void keepQuiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

// The planner's picture worker: started by the planner with one socket as standard
// input and output, never by hand.
int main(int argc, char *argv[])
{
    qInstallMessageHandler(keepQuiet);
    // It draws nowhere: whatever display the planner uses, the worker's is offscreen.
    std::vector<char *> arguments(argv, argv + argc);
    char platformOption[] = "-platform";
    char platform[] = "offscreen";
    arguments.insert(arguments.begin() + 1, {platformOption, platform});
    int count = int(arguments.size());
    arguments.push_back(nullptr);
    QGuiApplication application(count, arguments.data());

    PictureWorker worker(PictureWorker::limitsFrom(QCoreApplication::arguments()));
    worker.prepare();
    return worker.serve(STDIN_FILENO);
}
