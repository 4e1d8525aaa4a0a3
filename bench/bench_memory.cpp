#include "benchphotos.h"
#include "benchplan.h"
#include "pairedtiming.h"
#include "ratioline.h"

#include "mainwindow/catalogue.h"
#include "planfile/planfileloader.h"
#include "planfile/planfilereader.h"
#include "plan/picturecache.h"
#include "support/planbytes.h"
#include "support/plannerwindow.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMap>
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
const char *const measureLoadArgument = "--measure-load";

long peakResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss; // kilobytes on Linux
}

// A field of /proc/self/status in kilobytes, such as VmRSS (resident now) or VmHWM
// (the peak); -1 when it cannot be read.
long statusKb(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Starts the peak afresh from what the process holds now (Linux 4.0 and later).
bool resetPeak()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

// What the child process measuring Load alone does: the plan file library without any
// window. Prints how far the peak rose above what the process held when Load began,
// and what the plan it gave still holds.
int measureLoadInThisProcess(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString fileName = QString::fromLocal8Bit(argv[2]);
    if (!resetPeak())
        return 1;
    const long residentBefore = statusKb("VmRSS");
    PlanFileLoader loader;
    const std::optional<PlanDocument> plan = loader.load(fileName);
    if (!plan)
        return 1;
    std::printf("LOAD_PEAK_KB %ld\nPLAN_KB %ld\n", statusKb("VmHWM") - residentBefore,
                statusKb("VmRSS") - residentBefore);
    return 0;
}

// What the child process does: the program's window shown and painted, holding the
// plan file if one is named, then its peak resident memory on stdout.
int measureInThisProcess(int argc, char *argv[])
{
    QApplication app(argc, argv);
    PlannerWindow planner;
    if (argc > 2)
        planner.loadPastDialog(QString::fromLocal8Bit(argv[2]));
    // Every picture arrived from the workers and drawn; their own memory is theirs.
    if (!planner.waitForPictures())
        return 1;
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

// Runs this executable again as a child measuring itself with the arguments given;
// the figures it printed, by name.
QMap<QByteArray, long> figuresOfChild(const QStringList &arguments)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    QMap<QByteArray, long> figures;
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return figures;
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2)
            figures.insert(parts.at(0), parts.at(1).trimmed().toLong());
    }
    return figures;
}

// The peak of a child holding the plan file in the shown window; -1 when that fails.
long peakOfChild(const QString &planFile)
{
    QStringList arguments{QString::fromLatin1(measureArgument)};
    if (!planFile.isEmpty())
        arguments.append(planFile);
    return figuresOfChild(arguments).value("PEAK_RSS_KB", -1);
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
    void peakMemoryOfLoad_data();
    void peakMemoryOfLoad();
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

void BenchMemory::peakMemoryOfLoad_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("plan of 10000 pieces") << "plan";
    QTest::newRow("lines of letters just under 64 MiB") << "letters";
}

// How far Load alone raises the peak, against the least it could: the file's bytes
// and the plan it gives. The target lets it hold the file twice over, and the plan.
void BenchMemory::peakMemoryOfLoad()
{
    QFETCH(QString, kind);
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString file = directory.filePath(QStringLiteral("load.sav"));
    if (kind == "plan") {
        QVERIFY(PlanBytes::writeFile(BenchPlan::make(pieceCount), file));
    } else {
        QByteArray line(64, '\n');
        for (int i = 0; i < 63; ++i)
            line[i] = char('a' + i % 26);
        QFile letters(file);
        QVERIFY(letters.open(QIODevice::WriteOnly));
        const qint64 size = PlanFileReader::maximumSize - 1;
        for (qint64 at = 0; at < size; at += line.size())
            QVERIFY(letters.write(line.constData(), qMin(qint64(line.size()), size - at)) > 0);
    }
    const double fileMb = QFileInfo(file).size() / (1024.0 * 1024.0);

    QList<double> peaks;
    QList<double> plans;
    for (int run = 0; run < runs; ++run) {
        const QMap<QByteArray, long> figures =
                figuresOfChild({QString::fromLatin1(measureLoadArgument), file});
        QVERIFY2(figures.contains("LOAD_PEAK_KB"), "A measuring child process failed.");
        peaks.append(figures.value("LOAD_PEAK_KB") / 1024.0);
        plans.append(figures.value("PLAN_KB") / 1024.0);
    }
    const double peakMb = PairedTiming::median(peaks);
    const double planMb = PairedTiming::median(plans);
    const double floorMb = fileMb + planMb;
    std::printf("Load alone, median of %d processes: the peak rose by %.1f MB for a file of "
                "%.1f MB giving a plan that holds %.1f MB; allowed %.1f MB (the file twice "
                "and the plan): %s\n",
                runs, peakMb, fileMb, planMb, 2 * fileMb + planMb,
                peakMb <= 2 * fileMb + planMb ? "met" : "MISSED");
    printRatioLine(QStringLiteral("peak memory of Load, %1").arg(QString::fromUtf8(QTest::currentDataTag())),
                   peakMb, floorMb, "MB", (2 * fileMb + planMb) / floorMb);
}

int main(int argc, char *argv[])
{
    if (argc > 2 && qstrcmp(argv[1], measureLoadArgument) == 0)
        return measureLoadInThisProcess(argc, argv);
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
