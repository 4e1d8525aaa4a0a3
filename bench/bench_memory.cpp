#include "benchphotos.h"
#include "benchplan.h"
#include "pairedtiming.h"
#include "ratioline.h"

#include "mainwindow/catalogue.h"
#include "plan/picturecache.h"
#include "support/planbytes.h"
#include "support/plannerwindow.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr int pieceCount = 10000;
constexpr int runs = 5;
const char *const measureArgument = "--measure-peak";
const char *const makePhotosArgument = "--make-photos";

long peakResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss; // kilobytes on Linux
}

// What the child process does: the program's window shown and painted, holding the
// plan file if one is named, then its peak resident memory on stdout.
int measureInThisProcess(int argc, char *argv[])
{
    QApplication app(argc, argv);
    PlannerWindow planner;
    if (argc > 2)
        planner.loadPastDialog(QString::fromLocal8Bit(argv[2]));
    PlannerWindow::settle();
    std::printf("PEAK_RSS_KB %ld\n", peakResidentKb());
    return 0;
}

// A child's peak starts from this process's size when it forks, so nothing large may
// ever be held here: the photos are made by a child of their own.
bool makePhotosInChild()
{
    return QProcess::execute(QCoreApplication::applicationFilePath(),
                             {QString::fromLatin1(makePhotosArgument)}) == 0;
}

// Runs this executable again as a child measuring itself; -1 when that fails.
long peakOfChild(const QString &planFile)
{
    QStringList arguments{QString::fromLatin1(measureArgument)};
    if (!planFile.isEmpty())
        arguments.append(planFile);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return -1;
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("PEAK_RSS_KB "))
            return line.mid(12).trimmed().toLong();
    }
    return -1;
}

} // namespace

// Peak resident memory of the program holding a plan of 10,000 pieces, loaded through
// the window and painted, against the floor: the program with its empty plan. Each is
// a separate process, since a process never gives its peak back.
class BenchMemory : public QObject
{
    Q_OBJECT

private slots:
    void peakMemory();
    void peakMemoryWithPhotos();
};

void BenchMemory::peakMemory()
{
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString planFile = directory.filePath(QStringLiteral("plan.sav"));
    QVERIFY(PlanBytes::writeFile(BenchPlan::make(pieceCount), planFile));

    QList<double> withPlan;
    QList<double> empty;
    for (int run = 0; run < runs; ++run) {
        const long planKb = peakOfChild(planFile);
        const long emptyKb = peakOfChild(QString());
        QVERIFY2(planKb > 0 && emptyKb > 0, "A measuring child process failed.");
        withPlan.append(planKb / 1024.0);
        empty.append(emptyKb / 1024.0);
    }
    const double planMb = PairedTiming::median(withPlan);
    const double emptyMb = PairedTiming::median(empty);
    std::printf("Peak resident memory, median of %d processes each: %.1f MB with the plan, "
                "%.1f MB empty; %.0f bytes a piece\n",
                runs, planMb, emptyMb, (planMb - emptyMb) * 1024 * 1024 / pieceCount);
    printRatioLine(QStringLiteral("peak memory with 10000 pieces"), planMb, emptyMb, "MB");
}

// The room and 18 pieces each showing a different 8000 x 6000 photo, against the same
// plan with the built-in pictures. The photos may cost no more than what the plan
// keeps of them (twice their drawn size, four bytes a pixel) and half that again.
void BenchMemory::peakMemoryWithPhotos()
{
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const PlanDocument builtIn = BenchPlan::make(int(Catalogue::builtInEntries().size()));
    QVERIFY(makePhotosInChild());
    const PlanDocument photos = BenchPhotos::withPhotos(builtIn);
    QVERIFY(!photos.pieces.isEmpty());
    const QString builtInFile = directory.filePath(QStringLiteral("built-in.sav"));
    const QString photosFile = directory.filePath(QStringLiteral("photos.sav"));
    QVERIFY(PlanBytes::writeFile(builtIn, builtInFile));
    QVERIFY(PlanBytes::writeFile(photos, photosFile));

    const auto keptBytes = [](const QSizeF &drawnSize) {
        const QSize kept = PictureCache::keptSize(drawnSize, 1.0);
        return double(kept.width()) * kept.height() * 4;
    };
    double keptMb = keptBytes(QSizeF(builtIn.roomWidth, builtIn.roomHeight));
    for (const PlacedPiece &piece : std::as_const(builtIn.pieces))
        keptMb += keptBytes(QSizeF(piece.width, piece.height));
    keptMb /= 1024 * 1024;

    QList<double> withPhotos;
    QList<double> withBuiltIn;
    for (int run = 0; run < runs; ++run) {
        const long photosKb = peakOfChild(photosFile);
        const long builtInKb = peakOfChild(builtInFile);
        QVERIFY2(photosKb > 0 && builtInKb > 0, "A measuring child process failed.");
        withPhotos.append(photosKb / 1024.0);
        withBuiltIn.append(builtInKb / 1024.0);
    }
    const double photosMb = PairedTiming::median(withPhotos);
    const double builtInMb = PairedTiming::median(withBuiltIn);
    const double allowedMb = 1.5 * keptMb;
    std::printf("Peak resident memory, median of %d processes each: %.1f MB with 19 photos, "
                "%.1f MB with the built-in pictures; %.1f MB more, allowed %.1f MB (the kept "
                "pictures' %.1f MB and half again): %s\n",
                runs, photosMb, builtInMb, photosMb - builtInMb, allowedMb, keptMb,
                photosMb - builtInMb <= allowedMb ? "met" : "MISSED");
    printRatioLine(QStringLiteral("peak memory with 19 photos"), photosMb, builtInMb, "MB",
                   (builtInMb + allowedMb) / builtInMb);
}

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], measureArgument) == 0)
        return measureInThisProcess(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], makePhotosArgument) == 0) {
        QCoreApplication app(argc, argv);
        return BenchPhotos::photos().isEmpty() ? 1 : 0;
    }
    QApplication app(argc, argv);
    BenchMemory bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_memory.moc"
