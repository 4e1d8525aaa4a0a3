#include "plan/picturedecoder.h"
#include "plan/picturejob.h"
#include "plan/pictureworkerpool.h"
#include "support/picturefixtures.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

Q_DECLARE_METATYPE(PictureJob)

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

} // namespace

class TestPictureWorker : public QObject
{
    Q_OBJECT

private slots:
    void answersAsTheDecoderInProcess_data();
    void answersAsTheDecoderInProcess();
};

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

QTEST_MAIN(TestPictureWorker)
#include "tst_pictureworker.moc"
