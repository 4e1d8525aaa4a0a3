#include "plan/picturedecoder.h"
#include "plan/picturejob.h"
#include "plan/pictureworkerpool.h"
#include "support/picturefixtures.h"
#include "support/preloadedfaults.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


namespace {

// How long a test waits for an answer that must come; far past any limit it sets.
constexpr int answerTimeoutMs = 60000;

// The results of a pool's tickets, in the order they finished.
class Answers
{
public:
    explicit Answers(PictureWorkerPool &pool)
    {
        QObject::connect(&pool, &PictureWorkerPool::finished, &pool,
                         [this](quint64 ticket, const PictureResult &result) {
                             ++count[ticket];
                             results.insert(ticket, result);
                         });
    }
    bool has(quint64 ticket) const { return results.contains(ticket); }
    PictureResult of(quint64 ticket) const { return results.value(ticket); }
    int timesFinished(quint64 ticket) const { return count.value(ticket); }

private:
    QHash<quint64, PictureResult> results;
    QHash<quint64, int> count;
};

QString savePicture(const QString &path, const QSize &size, const char *format)
{
    QDir().mkpath(QFileInfo(path).path());
    return PictureFixtures::quarters(size).save(path, format) ? path : QString();
}

constexpr int faultyWidth = PreloadedFaults::faultyWidth;
using enum PreloadedFaults::FaultyHeight;

// Standard error led to a file while this lives, as when the planner's output is
// logged: the workers started meanwhile inherit it.
class StandardErrorToFile
{
public:
    explicit StandardErrorToFile(const QString &path)
        : saved(dup(STDERR_FILENO)),
          file(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600))
    {
        if (file >= 0)
            dup2(file, STDERR_FILENO);
    }
    ~StandardErrorToFile()
    {
        dup2(saved, STDERR_FILENO);
        ::close(saved);
        if (file >= 0)
            ::close(file);
    }
    bool isLed() const { return saved >= 0 && file >= 0; }
    Q_DISABLE_COPY_MOVE(StandardErrorToFile)

private:
    int saved;
    int file;
};

// The processes this one started that are still there, zombies included.
QStringList childProcesses()
{
    QStringList children;
    const QString self = QString::number(getpid());
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        QFile status(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        // pid (name) state ppid ...: the name may hold spaces, never a ')' at its end.
        const QByteArray line = status.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1) == self.toLatin1())
            children.append(entry + QLatin1Char(' ') + QString::fromLatin1(fields.at(0)));
    }
    return children;
}

} // namespace

class TestPictureWorker : public QObject
{
    Q_OBJECT

private slots:
    void resultsCrossTheWireWhole_data();
    void resultsCrossTheWireWhole();
    void aMessageThatIsNoResultIsRefused_data();
    void aMessageThatIsNoResultIsRefused();
    void answersAsTheDecoderInProcess_data();
    void answersAsTheDecoderInProcess();
    void aFaultCostsItsPictureAlone_data();
    void aFaultCostsItsPictureAlone();
    void aStalledShareHoldsOnlyItsPicture();
    void endingThePoolWaitsForNoWorker();
};

// Every kind of picture the decoder returns comes back from the worker pixel for pixel,
// with its format and colours, and the stamp and path with it.
void TestPictureWorker::resultsCrossTheWireWhole_data()
{
    QTest::addColumn<QImage>("image");

    const QImage quarters = PictureFixtures::quarters({37, 23});
    QImage indexed = quarters.convertToFormat(QImage::Format_Indexed8);
    QImage mono = quarters.convertToFormat(QImage::Format_Mono);
    mono.setColorTable({qRgb(10, 20, 30), qRgb(200, 100, 50)});
    QTest::newRow("32-bit, odd sizes") << quarters.convertToFormat(QImage::Format_RGB32);
    QTest::newRow("premultiplied alpha") << quarters.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("palette of 8 bits") << indexed;
    QTest::newRow("1 bit in two colours") << mono;
    QTest::newRow("16-bit grey") << quarters.convertToFormat(QImage::Format_Grayscale16);
    QTest::newRow("no picture") << QImage();
}

void TestPictureWorker::resultsCrossTheWireWhole()
{
    QFETCH(QImage, image);

    const PictureResult sent{QStringLiteral("/pictures/ä b.png"), {true, 1234, 5678, 91011}, image};
    QByteArray buffer = PictureWire::frame(sent) + PictureWire::frame(PictureJob{"x", "y", {1, 2}});
    QByteArray message;
    // A message arrives in pieces; it is taken only once whole.
    QByteArray arriving;
    for (qsizetype at = 0; at < buffer.size() - 1; ++at) {
        arriving.append(buffer.at(at));
        if (PictureWire::takeMessage(arriving, message) == PictureWire::Take::Taken)
            break;
    }
    QCOMPARE(PictureWire::takeMessage(buffer, message), PictureWire::Take::Taken);
    PictureResult received;
    QVERIFY(PictureWire::read(message, received));
    QCOMPARE(received.drawnFrom, sent.drawnFrom);
    QCOMPARE(received.stamp, sent.stamp);
    QCOMPARE(received.image.format(), image.format());
    QCOMPARE(received.image.colorTable(), image.colorTable());
    QCOMPARE(received.image, image);

    PictureJob job;
    QCOMPARE(PictureWire::takeMessage(buffer, message), PictureWire::Take::Taken);
    QVERIFY(PictureWire::read(message, job));
    QCOMPARE(job, (PictureJob{"x", "y", {1, 2}}));
    QVERIFY(buffer.isEmpty());
}

// What a worker sends is not trusted: a message of another version, cut short or too
// long, or naming a picture the decoder could not have made, is refused as a whole.
void TestPictureWorker::aMessageThatIsNoResultIsRefused_data()
{
    QTest::addColumn<QByteArray>("message");

    const auto result = [](quint16 version, qint32 format, qint32 width, qint32 height,
                           qsizetype colours, qint64 declaredBytes, qint64 sentBytes) {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(PictureWire::streamVersion);
        stream << version << QStringLiteral("/a.png") << FileStamp{true, 1, 2, 3} << true
               << format << width << height << QList<QRgb>(colours, qRgb(1, 2, 3))
               << declaredBytes;
        stream.writeRawData(QByteArray(sentBytes, 'x').constData(), int(sentBytes));
        return bytes;
    };
    const qint32 rgb32 = QImage::Format_RGB32;
    const qint64 bytes4x3 = 4 * 4 * 3;
    QByteArray whole = result(PictureWire::version, rgb32, 4, 3, 0, bytes4x3, bytes4x3);
    PictureResult check;
    QVERIFY(PictureWire::read(whole, check)); // the rows below differ from it in one thing

    QTest::newRow("another version") << result(PictureWire::version + 1, rgb32, 4, 3, 0, bytes4x3, bytes4x3);
    QTest::newRow("cut short") << whole.left(whole.size() - 1);
    QTest::newRow("a byte too many") << whole + 'x';
    QTest::newRow("fewer pixels than the size")
            << result(PictureWire::version, rgb32, 4, 3, 0, bytes4x3 - 4, bytes4x3 - 4);
    QTest::newRow("no such format") << result(PictureWire::version, QImage::NImageFormats, 4, 3, 0, bytes4x3, bytes4x3);
    QTest::newRow("no width") << result(PictureWire::version, rgb32, 0, 3, 0, 0, 0);
    QTest::newRow("past the decoder's limit")
            << result(PictureWire::version, rgb32, 1 << 15, 1 << 14, 0, qint64(1) << 31, 0);
    QTest::newRow("a palette of 257 colours")
            << result(PictureWire::version, QImage::Format_Indexed8, 4, 3, 257, 4 * 3, 4 * 3);
}

void TestPictureWorker::aMessageThatIsNoResultIsRefused()
{
    QFETCH(QByteArray, message);

    PictureResult result;
    QVERIFY(!PictureWire::read(message, result));
    QVERIFY(result.image.isNull());
}

// Every job is answered as the decoder and the locator answer in the planner's own
// process: where the picture is drawn from, its stamp, and the same pixels.
void TestPictureWorker::answersAsTheDecoderInProcess_data()
{
    QTest::addColumn<QString>("stored");     // relative to the temporary folder
    QTest::addColumn<QString>("planFolder"); // likewise; empty: none
    QTest::addColumn<QSize>("bound");
    QTest::addColumn<QString>("drawnFrom");  // relative; empty: the stored path

    const QSize wide(300, 120);
    QTest::newRow("png scaled to a non-square bound") << "pictures/a.png" << "" << wide << "";
    QTest::newRow("png smaller than the bound") << "pictures/a.png" << "" << QSize(2000, 900) << "";
    QTest::newRow("jpeg scaled") << "pictures/b.jpg" << "" << wide << "";
    QTest::newRow("look only: located and stamped") << "pictures/a.png" << "" << QSize() << "";
    QTest::newRow("missing file") << "pictures/none.png" << "" << wide << "";
    QTest::newRow("a folder") << "pictures" << "" << wide << "";
    QTest::newRow("a pipe, never opened") << "pictures/pipe.png" << "" << wide << "";
    QTest::newRow("svg text in the default font") << "pictures/sans.svg" << "" << wide << "";
    QTest::newRow("svg text in a serif font") << "pictures/serif.svg" << "" << wide << "";
    QTest::newRow("found beside a moved plan")
            << "/elsewhere/pictures/a.png" << "plan" << wide << "plan/a.png";
}

void TestPictureWorker::answersAsTheDecoderInProcess()
{
    QFETCH(QString, stored);
    QFETCH(QString, planFolder);
    QFETCH(QSize, bound);
    QFETCH(QString, drawnFrom);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(!savePicture(folder.filePath("pictures/a.png"), {640, 480}, "PNG").isEmpty());
    QVERIFY(!savePicture(folder.filePath("pictures/b.jpg"), {480, 640}, "JPEG").isEmpty());
    QVERIFY(!savePicture(folder.filePath("plan/a.png"), {333, 500}, "PNG").isEmpty());
    for (const char *family : {"sans", "serif"}) {
        QFile svg(folder.filePath(QStringLiteral("pictures/%1.svg").arg(QLatin1String(family))));
        QVERIFY(svg.open(QIODevice::WriteOnly));
        svg.write(QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='300' height='120'>"
                             "<text x='10' y='80' font-family='") + family
                  + "' font-size='60'>Ag Qy</text></svg>");
    }
    QCOMPARE(mkfifo(QFile::encodeName(folder.filePath("pictures/pipe.png")).constData(), 0600), 0);

    const auto inFolder = [&folder](const QString &path) {
        return path.isEmpty() || path.startsWith(QLatin1Char('/')) ? path : folder.filePath(path);
    };
    const PictureJob job{inFolder(stored), inFolder(planFolder), bound};
    const QString expectedPath = drawnFrom.isEmpty() ? job.storedPath : inFolder(drawnFrom);

    PictureWorkerPool pool;
    Answers answers(pool);
    const quint64 ticket = pool.request(job);
    QVERIFY(!answers.has(ticket));
    QCOMPARE(pool.pendingCount(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(answers.has(ticket), answerTimeoutMs);
    QCOMPARE(pool.pendingCount(), 0);

    const PictureResult result = answers.of(ticket);
    QCOMPARE(result.drawnFrom, expectedPath);
    QCOMPARE(result.stamp, FileStamp::of(expectedPath));
    const QImage expected = PictureDecoder::decode(expectedPath, bound);
    QCOMPARE(result.image.isNull(), expected.isNull());
    QCOMPARE(result.image, expected);
    QCOMPARE(answers.timesFinished(ticket), 1);
}

// A decoder that crashes, hangs, passes a limit, or writes a forged answer where it
// can, and one that tries to open a file, a socket or a process once decoding: the
// faulty picture draws nothing (but when what it tried is refused, after which it
// draws), every other picture is drawn, and the pool goes on decoding.
void TestPictureWorker::aFaultCostsItsPictureAlone_data()
{
    QTest::addColumn<int>("faultyHeight");
    QTest::addColumn<qint64>("memoryBytes");
    QTest::addColumn<int>("cpuSeconds");
    QTest::addColumn<int>("wallClockMs");
    QTest::addColumn<bool>("faultyDrawn");

    const PictureWorkerPool::Limits defaults;
    const int roomy = answerTimeoutMs / 2;
    QTest::newRow("decoder crash")
            << int(Aborts) << defaults.memoryBytes << defaults.cpuSecondsPerPicture << roomy << false;
    QTest::newRow("decoder hang, killed at the wall-clock limit")
            << int(BlocksForGood) << defaults.memoryBytes << defaults.cpuSecondsPerPicture << 8000
            << false;
    QTest::newRow("processor time past the limit")
            << int(Spins4s) << defaults.memoryBytes << 1 << roomy << false;
    QTest::newRow("address space past the limit")
            << int(Takes4GiB) << (qint64(2) << 30) << defaults.cpuSecondsPerPicture << roomy << false;
    QTest::newRow("a decode that writes a forged answer where it can")
            << int(ForgesAnAnswer) << defaults.memoryBytes << defaults.cpuSecondsPerPicture << roomy
            << false;
    QTest::newRow("new process refused once decoding")
            << int(StartsAProcess) << defaults.memoryBytes << defaults.cpuSecondsPerPicture << roomy
            << true;
    QTest::newRow("socket refused once decoding")
            << int(OpensASocket) << defaults.memoryBytes << defaults.cpuSecondsPerPicture << roomy
            << true;
    QTest::newRow("a warning written to a standard error that is a file")
            << int(Warns) << defaults.memoryBytes << defaults.cpuSecondsPerPicture << roomy << true;
    QTest::newRow("file open refused once decoding")
            << int(OpensAFile) << defaults.memoryBytes << defaults.cpuSecondsPerPicture << roomy
            << true;
}

void TestPictureWorker::aFaultCostsItsPictureAlone()
{
    QFETCH(int, faultyHeight);
    QFETCH(qint64, memoryBytes);
    QFETCH(int, cpuSeconds);
    QFETCH(int, wallClockMs);
    QFETCH(bool, faultyDrawn);
#if defined(__SANITIZE_ADDRESS__) || (defined(__has_feature) && __has_feature(address_sanitizer))
    // Such a build decodes without an address-space limit, and its allocator refuses
    // 4 GiB by itself: the row would pass without the limit it is there for.
    if (faultyHeight == Takes4GiB)
        QSKIP("AddressSanitizer builds have no address-space limit");
#endif

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QStringList pictures = {
            savePicture(folder.filePath("a.png"), {640, 480}, "PNG"),
            savePicture(folder.filePath("faulty.png"), {faultyWidth, faultyHeight}, "PNG"),
            savePicture(folder.filePath("b.jpg"), {480, 640}, "JPEG"),
            savePicture(folder.filePath("c.png"), {300, 500}, "PNG"),
            savePicture(folder.filePath("d.png"), {90, 70}, "PNG")};
    QVERIFY(!pictures.contains(QString()));
    const QString faulty = pictures.at(1);
    const QSize bound(400, 300);

    const StandardErrorToFile errors(folder.filePath("errors.log"));
    QVERIFY(errors.isLed());
    const PreloadedFaults faults(folder.filePath("never released"));
    PreloadedFaults::forgeAnswer(PictureWire::frame(
            PictureResult{faulty, FileStamp::of(faulty), PictureFixtures::quarters({5, 5})}));
    PictureWorkerPool::Limits limits;
    limits.memoryBytes = memoryBytes;
    limits.cpuSecondsPerPicture = cpuSeconds;
    limits.wallClockMsPerJob = wallClockMs;
    limits.workers = 2;
    PictureWorkerPool pool(limits);
    Answers answers(pool);
    QHash<quint64, QString> asked;
    for (const QString &picture : pictures.mid(0, 4))
        asked.insert(pool.request({picture, {}, bound}), picture);
    QTRY_VERIFY_WITH_TIMEOUT(pool.pendingCount() == 0, answerTimeoutMs);
    // After the fault, the pool still decodes: a fresh worker where one was lost.
    asked.insert(pool.request({pictures.at(4), {}, bound}), pictures.at(4));
    QTRY_VERIFY_WITH_TIMEOUT(pool.pendingCount() == 0, answerTimeoutMs);

    for (auto ask = asked.cbegin(); ask != asked.cend(); ++ask) {
        QCOMPARE(answers.timesFinished(ask.key()), 1);
        const PictureResult result = answers.of(ask.key());
        QCOMPARE(result.drawnFrom, ask.value());
        if (ask.value() == faulty && !faultyDrawn) {
            QVERIFY2(result.image.isNull(), "the faulty picture was drawn");
            QCOMPARE(result.stamp, FileStamp());
            continue;
        }
        QCOMPARE(result.stamp, FileStamp::of(ask.value()));
        const QImage expected = PictureDecoder::decode(ask.value(), bound);
        QVERIFY(!expected.isNull());
        QCOMPARE(result.image, expected);
    }
}

// A picture on a share that stopped answering blocks its worker in stat() and open();
// the other pictures are decoded meanwhile by the other worker, and the blocked one is
// drawn once the share answers again.
void TestPictureWorker::aStalledShareHoldsOnlyItsPicture()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString stalled = savePicture(folder.filePath("stalled/s.png"), {500, 200}, "PNG");
    const QString a = savePicture(folder.filePath("a.png"), {640, 480}, "PNG");
    const QString b = savePicture(folder.filePath("b.jpg"), {480, 640}, "JPEG");
    QVERIFY(!stalled.isEmpty() && !a.isEmpty() && !b.isEmpty());
    const QString release = folder.filePath("release");
    const QSize bound(320, 200);

    const PreloadedFaults faults(release);
    PictureWorkerPool::Limits limits;
    limits.workers = 2;
    limits.wallClockMsPerJob = answerTimeoutMs * 2;
    PictureWorkerPool pool(limits);
    Answers answers(pool);
    const quint64 stalledTicket = pool.request({stalled, {}, bound});
    const quint64 aTicket = pool.request({a, {}, bound});
    const quint64 bTicket = pool.request({b, {}, bound});
    QTRY_VERIFY_WITH_TIMEOUT(answers.has(aTicket) && answers.has(bTicket), answerTimeoutMs);
    QCOMPARE(answers.of(aTicket).image, PictureDecoder::decode(a, bound));
    QCOMPARE(answers.of(bTicket).image, PictureDecoder::decode(b, bound));
    QVERIFY(!answers.has(stalledTicket));
    QCOMPARE(pool.pendingCount(), 1);

    QVERIFY(QFile(release).open(QIODevice::WriteOnly));
    QTRY_VERIFY_WITH_TIMEOUT(answers.has(stalledTicket), answerTimeoutMs);
    const PictureResult result = answers.of(stalledTicket);
    QCOMPARE(result.stamp, FileStamp::of(stalled));
    const QImage expected = PictureDecoder::decode(stalled, bound);
    QVERIFY(!expected.isNull());
    QCOMPARE(result.image, expected);
}

// One worker per core, however many pictures wait. Ending the pool while its workers
// are blocked on a stalled share kills them and returns at once; they are reaped later
// from the event loop, none left behind.
void TestPictureWorker::endingThePoolWaitsForNoWorker()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString stalled = savePicture(folder.filePath("stalled/s.png"), {500, 200}, "PNG");
    QVERIFY(!stalled.isEmpty());
    // The workers of the tests before, reaped as the event loop runs.
    QTRY_COMPARE_WITH_TIMEOUT(childProcesses(), QStringList(), answerTimeoutMs);

    const PreloadedFaults faults(folder.filePath("never released"));
    auto pool = std::make_unique<PictureWorkerPool>();
    const int cores = QThread::idealThreadCount();
    for (int job = 0; job < cores + 2; ++job)
        pool->request({stalled, {}, {10, 10}});
    // Workers are started together, in one pass over the queue: once there are as many
    // as cores, no more is coming.
    QTRY_COMPARE_WITH_TIMEOUT(childProcesses().size(), cores, answerTimeoutMs);
    QCoreApplication::processEvents();
    QCOMPARE(childProcesses().size(), cores);
    QCOMPARE(pool->pendingCount(), cores + 2);

    QElapsedTimer ending;
    ending.start();
    pool.reset();
    // A sanity bound only: a pool that waited for its blocked workers would not return.
    QVERIFY2(ending.elapsed() < 5000, qPrintable(QString::number(ending.elapsed())));
    QTRY_COMPARE_WITH_TIMEOUT(childProcesses(), QStringList(), answerTimeoutMs);
}

QTEST_MAIN(TestPictureWorker)
#include "tst_pictureworker.moc"
