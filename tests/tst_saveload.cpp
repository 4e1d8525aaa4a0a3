#include "plan/furnitureitem.h"
#include "support/filebytes.h"
#include "support/mainwindowaccess.h"
#include "support/modaldriver.h"
#include "support/planbytes.h"
#include "support/plancomparison.h"
#include "support/plannerwindow.h"
#include "support/viewinput.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHeaderView>
#include <QImage>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Saves through File > Save, typing the name into the real file dialog. Returns the
// text of the message box the command showed, or "<none>".
QString saveAs(PlannerWindow &planner, const QString &typedName)
{
    ModalDriver driver;
    QString message = QStringLiteral("<none>");
    driver.answerFileDialog(typedName);
    if (QFile::exists(typedName))
        driver.answerMessageBox(nullptr, nullptr, QMessageBox::Yes); // replace it
    driver.answerMessageBox(nullptr, &message);
    planner.action("actionSave")->trigger();
    [&] { QVERIFY(!driver.hasTimedOut()); }();
    return message;
}

// Set in the child processes that runInChild starts, so that a case can tell whether
// it is the one to make a fault happen or the one that starts it.
const char childMark[] = "ROOMPLANNER_TEST_CHILD";
// The file that a child process run as nobody saves over, made by its parent.
const char otherUsersFile[] = "ROOMPLANNER_TEST_OTHER_USERS_FILE";

bool isChild()
{
    return qEnvironmentVariableIsSet(childMark);
}

// Runs one case of this test program again in a child process, optionally as the
// unprivileged user nobody, dropped to with setpriv (util-linux), and fails if the case
// fails there. A case that changes the process itself, such as its file size limit,
// runs there so that nothing of it reaches the other cases. The child runs from a copy
// in a folder that anyone may read, since nobody may not reach the build folder (a
// clone under /root, say), and it keeps its temporary files in a folder that anyone
// may write.
void runInChild(const QString &testCase, bool asNobody, const QStringList &settings = {})
{
    QTemporaryDir shared;
    QVERIFY(shared.isValid());
    const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                          | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(shared.path(), everyone));
    const QString program = shared.filePath("tst_saveload");
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
    const QString scratch = shared.filePath("scratch");
    QVERIFY(QDir().mkdir(scratch));
    QVERIFY(QFile::setPermissions(scratch, everyone | QFile::WriteGroup | QFile::WriteOther));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", scratch);
    environment.insert("TMPDIR", scratch);
    environment.insert(childMark, "1");
    for (const QString &setting : settings)
        environment.insert(setting.section('=', 0, 0), setting.section('=', 1));
    environment.remove("XDG_RUNTIME_DIR");
    // In a sanitizer build the leak checker would need its suppressions file, which
    // nobody may not be able to read either; this process checks the same code for leaks.
    environment.remove("LSAN_OPTIONS");
    environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":detect_leaks=0");

    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    if (asNobody) {
        child.start("setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups", program,
                                testCase});
    } else {
        child.start(program, {testCase});
    }
    QVERIFY2(child.waitForFinished(90000), qPrintable(child.errorString()));
    const QString output = QString::fromLocal8Bit(child.readAll());
    // Without the platform's warnings, which would crowd the failure out of the report.
    const QString report = output.split('\n').filter(QRegularExpression("^(?!QWARN)")).join('\n');
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(report));
    // It ran that very case, rather than failing to start, skipping or passing nothing.
    const QString passed = QStringLiteral("PASS   : TestSaveLoad::%1(%2)")
                                   .arg(testCase.section(':', 0, 0), testCase.section(':', 1));
    QVERIFY2(output.contains(passed), qPrintable(report));
}

// The signal of a write past the limit lowers it to nothing, so that no later write
// succeeds either: a disk that goes away as it fills up.
void takeTheDiskAway(int)
{
    rlimit none{};
    getrlimit(RLIMIT_FSIZE, &none);
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
}

// This process's files may not grow past `bytes` while it lives, as on a disk that
// fills up there: a write beyond fails with EFBIG rather than ending the process. A
// disk that is `gone` once full takes no byte more, not even below the limit.
class FileSizeLimit
{
public:
    FileSizeLimit(qint64 bytes, bool gone)
    {
        getrlimit(RLIMIT_FSIZE, &previous);
        previousHandler = std::signal(SIGXFSZ, gone ? takeTheDiskAway : SIG_IGN);
        rlimit limited = previous;
        limited.rlim_cur = rlim_t(bytes);
        set = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isSet() const { return set; }

private:
    rlimit previous{};
    void (*previousHandler)(int) = nullptr;
    bool set = false;
};

// Save past the file dialog; the text of the message box it showed, or "<none>".
QString savePastDialog(PlannerWindow &planner, const QString &typedName)
{
    ModalDriver driver;
    QString message = QStringLiteral("<none>");
    driver.answerMessageBox(nullptr, &message);
    planner.savePastDialog(typedName);
    [&] { QVERIFY(!driver.hasTimedOut()); }();
    return message;
}

// Load past the file dialog: the title and the text of the message box it showed,
// "<none>" when it showed none.
QStringList loadPastDialog(PlannerWindow &planner, const QString &fileName)
{
    ModalDriver driver;
    QString title;
    QString text = QStringLiteral("<none>");
    driver.answerMessageBox(&title, &text);
    planner.loadPastDialog(fileName);
    [&] { QVERIFY(!driver.hasTimedOut()); }();
    return {title, text};
}

// What the system says of a write past the file size limit (EFBIG), which stands for a
// full disk here.
const QString fileTooLarge = QStringLiteral("File too large");

QString earlierKept(const QString &reason)
{
    return QStringLiteral("Error, could not write the file: %1. Any earlier file of that name "
                          "is unchanged.").arg(reason);
}

const QString earlierPutBack = QStringLiteral(
        "Error, could not write the file: File too large. It was being written in place, and "
        "what it held before has been put back.");
const QString incomplete = QStringLiteral(
        "Error, could not write the file: File too large, nor put back what it held before: it "
        "is incomplete. Save the plan under another name to keep it.");

// A folder that takes no new file while this lives: its owner keeps only the rights
// given (by default to read it and enter it), and gets the write right back at the end,
// so that the temporary folder around it can be removed.
class FolderLock
{
public:
    explicit FolderLock(const QString &folder,
                        QFileDevice::Permissions kept = QFile::ReadOwner | QFile::ExeOwner)
        : folder(folder), kept(kept), locked(QFile::setPermissions(folder, kept))
    {
    }
    ~FolderLock()
    {
        if (locked)
            QFile::setPermissions(folder, kept | QFile::WriteOwner);
    }
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    bool isLocked() const { return locked; }

private:
    QString folder;
    QFileDevice::Permissions kept;
    bool locked;
};

// Permissions do not bind root, and CI runs as root: as root, the running case runs
// again as nobody in a child, and this returns true, so that the case itself returns.
bool runAsNobodyWhenRoot()
{
    if (geteuid() != 0)
        return false;
    const QString tag = QString::fromUtf8(QTest::currentDataTag());
    runInChild(QString::fromLatin1(QTest::currentTestFunction())
                       + (tag.isEmpty() ? QString() : QLatin1Char(':') + tag),
               true);
    return true;
}

} // namespace

class TestSaveLoad : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void saveAtStartWritesRoomCatalogueAndNoPieces();
    void saveAppendsSuffixUnlessPresent_data();
    void saveAppendsSuffixUnlessPresent();
    void cancelledSaveWritesNothing();
    void saveReportsFileThatCannotBeOpened();
    void failedSaveOnFullDiskKeepsEarlierFile_data();
    void failedSaveOnFullDiskKeepsEarlierFile();
    void failedReplaceKeepsAnotherUsersFile();
    void saveIntoFolderWithoutWritePermission_data();
    void saveIntoFolderWithoutWritePermission();
    void inPlaceSaveLeavesFileLargerThanAnyPlan();
    void saveOverPathThatIsNoFileLeavesItAlone_data();
    void saveOverPathThatIsNoFileLeavesItAlone();
    void textWithLineBreakIsRefused();
    void saveThenLoadGivesBackEverything();
    void loadedPiecesKeepReactingFromTheirState();
    void loadReplacesCatalogueAndKeepsViewSettings();
    void piecesOnOneLayerTradePlacesAfterReload();
    void cancelledLoadChangesNothing();
    void loadOfEmptyFileEmptiesEverything();
    void loadOfFileThatIsNoPlanChangesNothing_data();
    void loadOfFileThatIsNoPlanChangesNothing();
    void loadOfPathThatIsNoFileChangesNothing_data();
    void loadOfPathThatIsNoFileChangesNothing();
    void loadOfFileWhoseReadFailsChangesNothing();
    void loadOfFileLargerThanAnyPlanChangesNothing_data();
    void loadOfFileLargerThanAnyPlanChangesNothing();
    void loadReadsTheBytesTheReaderReads_data();
    void loadReadsTheBytesTheReaderReads();
    void windowsEncodedPlanLoadsWithAccentsAndSavesAsUtf8();
    void pictureColumnStaysHiddenWhenCatalogueIsRefilled_data();
    void pictureColumnStaysHiddenWhenCatalogueIsRefilled();

private:
    QTemporaryDir folder;
};

void TestSaveLoad::init()
{
    QVERIFY(folder.isValid());
}

void TestSaveLoad::saveAtStartWritesRoomCatalogueAndNoPieces()
{
    PlannerWindow planner;
    const QString name = folder.filePath("start");
    saveAs(planner, name);
    const QList<QByteArray> lines = FileBytes::read(name + ".sav").split('\n');
    QCOMPARE(lines.size(), 4 + 18 * 4 + 2 + 1); // the last line feed ends the file
    QCOMPARE(lines.mid(0, 8), (QList<QByteArray>{"1000", "400", ":/Pictures/Pictures/background.png",
                                                 "18", "big shelf", "90", "30",
                                                 ":/Pictures/Pictures/big shelf.png"}));
    QCOMPARE(lines.at(76), QByteArray("--- "));
    QCOMPARE(lines.at(77), QByteArray("0"));
    QCOMPARE(lines.at(78), QByteArray());
}

void TestSaveLoad::saveAppendsSuffixUnlessPresent_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("no suffix") << "plan" << "plan.sav";
    QTest::newRow("suffix kept") << "plan.sav" << "plan.sav";
    QTest::newRow("suffix compared with case") << "plan.SAV" << "plan.SAV.sav";
    QTest::newRow("non-ASCII name") << "Wohnzimmer-größe" << "Wohnzimmer-größe.sav";
}

void TestSaveLoad::saveAppendsSuffixUnlessPresent()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QTemporaryDir here;
    PlannerWindow planner;
    QCOMPARE(saveAs(planner, here.filePath(typed)), QStringLiteral("<none>"));
    QCOMPARE(QDir(here.path()).entryList(QDir::Files), QStringList{written});
}

void TestSaveLoad::cancelledSaveWritesNothing()
{
    QTemporaryDir here;
    QVERIFY(QDir::setCurrent(here.path()));
    PlannerWindow planner;
    QCOMPARE(saveAs(planner, QString()), QStringLiteral("<none>"));
    QVERIFY(QDir(here.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void TestSaveLoad::saveReportsFileThatCannotBeOpened()
{
    PlannerWindow planner;
    QCOMPARE(saveAs(planner, folder.filePath("missing-folder/plan")),
             QStringLiteral("Error, could not open file for writing: No such file or directory."));
}

void TestSaveLoad::failedSaveOnFullDiskKeepsEarlierFile_data()
{
    QTest::addColumn<bool>("inPlace"); // the folder takes no new files
    QTest::addColumn<int>("pieces");
    QTest::addColumn<QString>("fills"); // where the disk fills, in the new file's bytes
    QTest::addColumn<bool>("gone");     // the disk then takes no byte more
    QTest::addColumn<QString>("message");

    const QStringList places{"before the first byte", "inside the first line", "in the middle",
                             "at the last byte"};
    const QString kept = earlierKept(fileTooLarge);
    for (const QString &place : places) {
        QTest::addRow("replaced, %s", qPrintable(place)) << false << 3 << place << false << kept;
        QTest::addRow("in place, %s", qPrintable(place)) << true << 3 << place << false << earlierPutBack;
    }
    // Enough text that the writer hands it over in several writes.
    QTest::newRow("replaced, large plan, at 4 KiB") << false << 500 << "4096" << false << kept;
    QTest::newRow("in place, large plan, at 4 KiB") << true << 500 << "4096" << false << earlierPutBack;

    // A disk that goes away: only the file written in place loses what it held.
    QTest::newRow("replaced, disk gone in the middle") << false << 3 << "in the middle" << true << kept;
    QTest::newRow("in place, disk gone before the first byte") // nothing to put back
        << true << 3 << "before the first byte" << true << earlierPutBack;
    QTest::newRow("in place, disk gone inside the first line")
        << true << 3 << "inside the first line" << true << incomplete;
    QTest::newRow("in place, disk gone in the middle") << true << 3 << "in the middle" << true << incomplete;
    QTest::newRow("in place, disk gone at the last byte")
        << true << 3 << "at the last byte" << true << incomplete;
    QTest::newRow("in place, large plan, disk gone at 4 KiB")
        << true << 500 << "4096" << true << incomplete;
}

// A disk that fills up while the plan is written: files of the process may not grow
// past a limit. The earlier file survives unless the disk goes away while the file is
// written in place, and the message says what the file holds.
void TestSaveLoad::failedSaveOnFullDiskKeepsEarlierFile()
{
    QFETCH(bool, inPlace);
    QFETCH(int, pieces);
    QFETCH(QString, fills);
    QFETCH(bool, gone);
    QFETCH(QString, message);
    if (!isChild()) {
        // A folder that takes no new files binds no root, so that case runs as nobody.
        runInChild(QStringLiteral("failedSaveOnFullDiskKeepsEarlierFile:")
                           + QString::fromUtf8(QTest::currentDataTag()),
                   inPlace && geteuid() == 0);
        return;
    }

    QTemporaryDir here;
    const QString folder = inPlace ? here.filePath("locked") : here.path();
    QVERIFY(QDir().mkpath(folder));
    const QString name = folder + "/plan.sav";
    const QByteArray earlier = "an earlier plan\n";
    QVERIFY(FileBytes::write(name, earlier));
    std::optional<FolderLock> lock;
    if (inPlace)
        QVERIFY(lock.emplace(folder).isLocked());

    PlannerWindow planner;
    for (int piece = 0; piece < pieces; ++piece)
        planner.addToPlan(piece % 18)->setPos(piece, 2 * piece);
    const QByteArray whole = PlanBytes::written(planner.plan());
    const QMap<QString, qint64> limits{{"before the first byte", 0},
                                       {"inside the first line", 2},
                                       {"in the middle", whole.size() / 2},
                                       {"at the last byte", whole.size() - 1}};
    const qint64 limit = limits.value(fills, fills.toLongLong());
    QVERIFY(limit < whole.size());

    QString shown;
    {
        FileSizeLimit full(limit, gone);
        QVERIFY(full.isSet());
        shown = savePastDialog(planner, name);
    }
    QCOMPARE(shown, message);
    // Cut short, it holds what the writing reached and the earlier bytes beyond.
    const QByteArray held = message == incomplete ? whole.left(limit) + earlier.mid(limit) : earlier;
    QCOMPARE(FileBytes::read(name), held);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"plan.sav"});

    // With room on the disk the same save writes the whole plan.
    QCOMPARE(savePastDialog(planner, name), QStringLiteral("<none>"));
    QCOMPARE(FileBytes::read(name), whole);
}

// In a shared folder such as /tmp (sticky, writable by all), only a file's owner may
// replace it, though others may write it: the final rename fails.
void TestSaveLoad::failedReplaceKeepsAnotherUsersFile()
{
    const QByteArray earlier = "another user's plan\n";
    if (!isChild()) {
        if (geteuid() != 0)
            QSKIP("needs a file of another user: runs as root, which saves as nobody");
        QTemporaryDir shared;
        QCOMPARE(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
        const QString name = shared.filePath("plan.sav");
        QVERIFY(FileBytes::write(name, earlier));
        QCOMPARE(::chmod(QFile::encodeName(name).constData(), 0666), 0);
        runInChild(QStringLiteral("failedReplaceKeepsAnotherUsersFile"), true,
                   {QStringLiteral("%1=%2").arg(otherUsersFile, name)});
        QCOMPARE(FileBytes::read(name), earlier);
        QCOMPARE(QDir(shared.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"plan.sav"});
        return;
    }

    const QString name = qEnvironmentVariable(otherUsersFile);
    QVERIFY(!name.isEmpty());
    QVERIFY(QFileInfo(name).isWritable());
    PlannerWindow planner;
    planner.addToPlan(3);
    QCOMPARE(savePastDialog(planner, name), earlierKept("Operation not permitted"));
    QCOMPARE(FileBytes::read(name), earlier);
    QCOMPARE(QDir(QFileInfo(name).path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"plan.sav"});
}

void TestSaveLoad::saveIntoFolderWithoutWritePermission_data()
{
    QTest::addColumn<QByteArray>("earlier"); // the file before the save; null: none
    QTest::addColumn<bool>("fileWritable");
    QTest::addColumn<QString>("message");

    const QByteArray plan = "an earlier plan\n";
    const QString refused = QStringLiteral("Error, could not open file for writing: Permission denied.");
    QTest::newRow("writable file written in place") << plan << true << "<none>";
    QTest::newRow("read-only file kept") << plan << false << refused;
    QTest::newRow("new file refused") << QByteArray() << true << refused;
}

// The folder takes no new file, so no temporary file can be made beside the plan; a
// file there that the user may write is written in place, as a plain write would.
void TestSaveLoad::saveIntoFolderWithoutWritePermission()
{
    if (runAsNobodyWhenRoot())
        return;
    QFETCH(QByteArray, earlier);
    QFETCH(bool, fileWritable);
    QFETCH(QString, message);

    QTemporaryDir here;
    const QString locked = here.filePath("locked");
    QVERIFY(QDir().mkdir(locked));
    const QString name = locked + "/plan.sav";
    const auto readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    if (!earlier.isNull()) {
        QVERIFY(FileBytes::write(name, earlier));
        QVERIFY(QFile::setPermissions(name, fileWritable ? readable | QFile::WriteOwner : readable));
    }
    const FolderLock lock(locked, readable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    QVERIFY(lock.isLocked());
    QVERIFY2(!QFile(locked + "/probe").open(QIODevice::WriteOnly), "the folder is not locked");

    PlannerWindow planner;
    planner.addToPlan(3);
    const QString elsewhere = here.filePath("elsewhere.sav");
    QCOMPARE(saveAs(planner, elsewhere), QStringLiteral("<none>"));
    QCOMPARE(saveAs(planner, name), message);

    if (message == "<none>")
        QCOMPARE(FileBytes::read(name), FileBytes::read(elsewhere));
    else if (!earlier.isNull())
        QCOMPARE(FileBytes::read(name), earlier);
    const QStringList left = earlier.isNull() ? QStringList() : QStringList{"plan.sav"};
    QCOMPARE(QDir(locked).entryList(QDir::Files | QDir::Hidden), left);
}

// Written in place, a file is kept in memory to be put back; one larger than any plan
// (another program's file chosen by mistake) is left as it is, and the message says
// why. Sparse, so that it takes no room on the disk.
void TestSaveLoad::inPlaceSaveLeavesFileLargerThanAnyPlan()
{
    if (runAsNobodyWhenRoot())
        return;
    QTemporaryDir here;
    const QString name = here.filePath("video.sav");
    const qint64 size = qint64(64) * 1024 * 1024 + 1;
    {
        QFile huge(name);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(size));
    }
    const FolderLock lock(here.path());
    QVERIFY(lock.isLocked());

    PlannerWindow planner;
    planner.addToPlan(3);
    QCOMPARE(savePastDialog(planner, name),
             QStringLiteral("Error, could not open file for writing: it holds 67,108,865 bytes, "
                            "more than the 64 MiB a plan file may hold, too many to keep while it "
                            "is written over."));
    QFile kept(name);
    QCOMPARE(kept.size(), size);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.read(4096), QByteArray(4096, '\0'));
}

void TestSaveLoad::saveOverPathThatIsNoFileLeavesItAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("locked"); // the folder takes no new files
    QTest::newRow("named pipe in a locked folder") << "pipe" << true;
    QTest::newRow("named pipe in an open folder") << "pipe" << false;
    QTest::newRow("link to a device in a locked folder") << "device" << true;
    QTest::newRow("folder in a locked folder") << "folder" << true;
}

// A pipe written in place would be read without end, to keep what it held: the
// planner would hang for good. Replaced, a pipe or a device would be lost to whatever
// uses it. Neither is touched, and the message says why.
void TestSaveLoad::saveOverPathThatIsNoFileLeavesItAlone()
{
    if (runAsNobodyWhenRoot())
        return;
    QFETCH(QString, kind);
    QFETCH(bool, locked);

    QTemporaryDir here;
    const QString name = here.filePath("plan.sav");
    const QByteArray encoded = QFile::encodeName(name);
    if (kind == "pipe")
        QCOMPARE(::mkfifo(encoded.constData(), 0600), 0);
    else if (kind == "device")
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), name));
    else
        QVERIFY(QDir().mkdir(name));
    std::optional<FolderLock> lock;
    if (locked)
        QVERIFY(lock.emplace(here.path()).isLocked());

    PlannerWindow planner;
    planner.addToPlan(3);
    QCOMPARE(savePastDialog(planner, name),
             QStringLiteral("Error, could not open file for writing: it is a folder, a pipe or a "
                            "device, not a file."));
    const QFileInfo after(name);
    QVERIFY(after.exists());
    QVERIFY(!after.isFile());
    QCOMPARE(after.isDir(), kind == "folder");
    QCOMPARE(after.isSymLink(), kind == "device");
    QCOMPARE(QDir(here.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden
                                         | QDir::NoDotAndDotDot),
             QStringList{"plan.sav"});
}

void TestSaveLoad::textWithLineBreakIsRefused()
{
    PlannerWindow planner;
    const QString name = folder.filePath("broken.sav");
    QVERIFY(FileBytes::write(name, "an earlier plan\n"));
    MainWindowAccess::addEntry(planner.window, 50, 60, "two\nlines", "/pictures/x.png");
    QCOMPARE(saveAs(planner, name),
             QStringLiteral("Error, the plan was not saved: \"two\nlines\" holds a line break or "
                            "another control character, which a plan file cannot store."));
    QCOMPARE(FileBytes::read(name), QByteArray("an earlier plan\n"));
}

void TestSaveLoad::saveThenLoadGivesBackEverything()
{
    PlannerWindow planner;
    planner.changeRoom(350, 720, ":/Pictures/Pictures/sofa.jpeg");
    MainWindowAccess::addEntry(planner.window, 50, 60, " Kücheñ 椅子 ", "/Bilder/größe.png");
    planner.makeCurrent(0);
    planner.press("buttonRemoveFromList");

    QGraphicsView *view = planner.view();
    FurnitureItem *chair = planner.addToPlan(0);
    ViewInput::press(view, Qt::LeftButton, {200, 200});
    ViewInput::move(view, {153.5, 80});
    ViewInput::release(view, Qt::LeftButton, {153.5, 80});
    chair->setPos(153.5, 80.25); // a fraction the mouse cannot reach
    for (int step = 0; step < 24; ++step)
        ViewInput::wheel(view, 120, chair->pos()); // one and a half turns: 540
    FurnitureItem *far = planner.addToPlan(17);
    far->setPos(-1234.5, 98765);
    FurnitureItem *raised = planner.addToPlan(18);
    ViewInput::click(view, Qt::MiddleButton, {200, 200});
    ViewInput::click(view, Qt::MiddleButton, {200, 200});
    ViewInput::wheel(view, -15, {200, 200});
    QCOMPARE(raised->layer, 2);
    planner.addToPlan(4)->setPos(0, 120);

    const PlanDocument saved = planner.plan();
    QCOMPARE(planner.pieceShowingOtherwise(), QString());
    const QString name = folder.filePath("round.sav");
    QCOMPARE(saveAs(planner, name), QStringLiteral("<none>"));

    planner.action("actionReset")->trigger();
    planner.changeRoom(100, 100, ":/Pictures/Pictures/background.png");
    planner.load(name);

    QCOMPARE(planner.scene()->sceneRect(), QRectF(0, 0, 720, 350));
    const PlanDocument loaded = planner.plan();
    QCOMPARE(loaded.catalogue, saved.catalogue);
    // Pieces of different layers keep their stacking; each keeps every value, and
    // shows its layer and turn as it did.
    QCOMPARE(loaded.pieces.size(), saved.pieces.size());
    for (const PlacedPiece &piece : saved.pieces)
        QVERIFY2(loaded.pieces.contains(piece), qPrintable(PlanComparison::describe(piece)));
    QCOMPARE(planner.pieceShowingOtherwise(), QString());

    // Saved again, the file holds the same lines; only pieces that share a layer
    // trade places, since the reader adds the topmost one first.
    const QString again = folder.filePath("again.sav");
    saveAs(planner, again);
    const QList<QByteArray> before = FileBytes::read(name).split('\n');
    const QList<QByteArray> after = FileBytes::read(again).split('\n');
    const qsizetype header = 4 + 4 * saved.catalogue.size() + 2;
    QCOMPARE(after.mid(0, header), before.mid(0, header));
    const auto records = [header](const QList<QByteArray> &lines) {
        QList<QList<QByteArray>> pieces;
        for (qsizetype at = header; at + 8 <= lines.size(); at += 8)
            pieces.append(lines.mid(at, 8));
        std::sort(pieces.begin(), pieces.end());
        return pieces;
    };
    QCOMPARE(records(after).size(), 4);
    QCOMPARE(records(after), records(before));
}

void TestSaveLoad::loadedPiecesKeepReactingFromTheirState()
{
    const QString name = folder.filePath("turned.sav");
    QVERIFY(FileBytes::write(name, "1000\n400\n:/Pictures/Pictures/background.png\n0\n--- \n2\n"
                            "stool\n35\n35\n:/Pictures/Pictures/stool.png\n600\n300\n0\n67.5\n"
                            "chair\n40\n40\n:/Pictures/Pictures/chair.png\n200\n200\n2\n0\n"));
    PlannerWindow planner;
    planner.load(name);
    QCOMPARE(planner.pieces().size(), 2);

    ViewInput::wheel(planner.view(), 120, {600, 300});
    ViewInput::click(planner.view(), Qt::MiddleButton, {200, 200});
    const QList<FurnitureItem *> pieces = planner.pieces();
    const auto named = [&pieces](const QString &name) -> const FurnitureItem * {
        const auto found = std::find_if(pieces.begin(), pieces.end(),
                                        [&name](const FurnitureItem *piece) { return piece->name == name; });
        return found == pieces.end() ? nullptr : *found;
    };
    const FurnitureItem *stool = named("stool");
    const FurnitureItem *chair = named("chair");
    QVERIFY(stool && chair);
    QCOMPARE(stool->rotationAngle, 90.0);
    QCOMPARE(stool->rotation(), 90.0);
    QCOMPARE(chair->layer, 0);
    QCOMPARE(chair->zValue(), 0.0);
}

void TestSaveLoad::loadReplacesCatalogueAndKeepsViewSettings()
{
    const QString name = folder.filePath("catalogue.sav");
    QVERIFY(FileBytes::write(name, "300\n200\n:/Pictures/Pictures/yoga.png\n1\nmat\n180\n60\n"
                            ":/Pictures/Pictures/yoga.png\n--- \n0\n"));
    PlannerWindow planner;
    planner.addToPlan(1);
    planner.load(name);

    QCOMPARE(planner.model()->rowCount(), 1);
    QCOMPARE(planner.row(0), (QStringList{"mat", "180", "60", ":/Pictures/Pictures/yoga.png"}));
    QCOMPARE(planner.model()->horizontalHeaderItem(2)->text(), QStringLiteral("Height [cm]"));
    QVERIFY(!planner.model()->horizontalHeaderItem(3));
    QTableView *table = planner.table();
    QVERIFY(table->isColumnHidden(3));
    QCOMPARE(table->columnWidth(0), 120);
    QCOMPARE(table->columnWidth(1), 90);
    QCOMPARE(table->columnWidth(2), 90);
    QCOMPARE(planner.scene()->items().size(), 1);
    QCOMPARE(planner.scene()->sceneRect(), QRectF(0, 0, 300, 200));
    QVERIFY(planner.renderRoom(QRectF(0, 0, 300, 200)).pixel(150, 100) != qRgb(0, 0, 0));
}

void TestSaveLoad::piecesOnOneLayerTradePlacesAfterReload()
{
    PlannerWindow planner;
    FurnitureItem *lower = planner.addToPlan(1);
    FurnitureItem *upper = planner.addToPlan(3);
    QCOMPARE(planner.pieces(), (QList<FurnitureItem *>{upper, lower}));
    const QString name = folder.filePath("stack.sav");
    saveAs(planner, name);
    planner.load(name);
    const QList<FurnitureItem *> pieces = planner.pieces();
    QCOMPARE(pieces.size(), 2);
    QCOMPARE(pieces.first()->name, QStringLiteral("chair"));
    QCOMPARE(pieces.last()->name, QStringLiteral("couch"));
}

void TestSaveLoad::cancelledLoadChangesNothing()
{
    PlannerWindow planner;
    planner.addToPlan(1);
    ModalDriver driver;
    QString title;
    QString text;
    driver.answerFileDialog(QString());
    driver.answerMessageBox(&title, &text);
    planner.action("actionLoad")->trigger();
    QVERIFY(driver.finished());
    QCOMPARE(title, QStringLiteral("Error"));
    QCOMPARE(text, QStringLiteral("Could not read the file."));
    QCOMPARE(planner.model()->rowCount(), 18);
    QCOMPARE(planner.pieces().size(), 1);
}

void TestSaveLoad::loadOfEmptyFileEmptiesEverything()
{
    const QString name = folder.filePath("empty.sav");
    QVERIFY(FileBytes::write(name, ""));
    PlannerWindow planner;
    planner.addToPlan(1);
    planner.load(name);
    QCOMPARE(planner.model()->rowCount(), 0);
    QCOMPARE(planner.model()->horizontalHeaderItem(0)->text(), QStringLiteral("Name"));
    QCOMPARE(planner.scene()->items().size(), 1);
    QVERIFY(planner.pieces().isEmpty());
    // A room of 0 x 0 without a picture: the view shows nothing but its background.
    const QImage shown = planner.view()->viewport()->grab().toImage();
    QImage background(shown.size(), shown.format());
    background.fill(QColor(195, 194, 202));
    QCOMPARE(shown, background);
}

void TestSaveLoad::loadOfFileThatIsNoPlanChangesNothing_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");

    QFile photo(":/Pictures/Pictures/sofa.jpeg");
    QVERIFY(photo.open(QIODevice::ReadOnly));
    QTest::newRow("photo") << "holiday.jpeg" << photo.readAll();
    QTest::newRow("another program's save file")
        << "game.sav" << QByteArray("SAVEGAME\x01\x00\x00\x00level 3\nlives 2\n", 27);
    QByteArray nul = "1000\n400\n:/Pictures/Pictures/background.png\n0\n--- \n0\n";
    nul.insert(5, '\0');
    QTest::newRow("plan with a NUL byte") << "damaged.sav" << nul;
}

void TestSaveLoad::loadOfFileThatIsNoPlanChangesNothing()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    const QString name = folder.filePath(fileName);
    QVERIFY(FileBytes::write(name, bytes));

    PlannerWindow planner;
    planner.changeRoom(300, 700, ":/Pictures/Pictures/sofa.jpeg");
    planner.makeCurrent(0);
    planner.press("buttonRemoveFromList");
    planner.addToPlan(2)->setPos(350, 120);
    const PlanDocument plan = planner.plan();
    QCOMPARE(planner.pieceShowingOtherwise(), QString());
    const QImage room = planner.renderRoom(QRectF(0, 0, 700, 300));

    ModalDriver driver;
    QString title;
    QString text;
    driver.answerFileDialog(name);
    driver.answerMessageBox(&title, &text);
    planner.action("actionLoad")->trigger();
    QVERIFY(driver.finished());
    QCOMPARE(title, QStringLiteral("Error"));
    QCOMPARE(text, QStringLiteral("Could not load \"%1\": it is not a plan file.").arg(fileName));

    QCOMPARE(planner.plan(), plan);
    QCOMPARE(planner.pieceShowingOtherwise(), QString());
    QCOMPARE(planner.scene()->sceneRect(), QRectF(0, 0, 700, 300));
    QCOMPARE(planner.renderRoom(QRectF(0, 0, 700, 300)), room);
    QCOMPARE(FileBytes::read(name), bytes);
}

void TestSaveLoad::loadOfPathThatIsNoFileChangesNothing_data()
{
    QTest::addColumn<QString>("path");
    const QString pipe = folder.filePath("pipe.sav");
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    QTest::newRow("named pipe") << pipe;
    QTest::newRow("folder") << folder.path();
    QTest::newRow("endless device") << QStringLiteral("/dev/zero");
}

void TestSaveLoad::loadOfPathThatIsNoFileChangesNothing()
{
    // Opening a pipe would block until a writer comes: the planner would hang for good.
    QFETCH(QString, path);
    PlannerWindow planner;
    planner.addToPlan(3);
    ModalDriver driver;
    QString title;
    QString text;
    driver.answerMessageBox(&title, &text);
    planner.loadPastDialog(path);
    QVERIFY(driver.finished());
    QCOMPARE(title, QStringLiteral("Error"));
    QCOMPARE(text, QStringLiteral("Could not read the file."));
    QCOMPARE(planner.model()->rowCount(), 18);
    QCOMPARE(planner.pieces().size(), 1);
}

// The process's own memory as a file: it opens, and its first read fails with an
// I/O error, as a file on a failing disk or on a share gone away does. That a read
// failing later is no end of the file either, the reader's own tests show.
void TestSaveLoad::loadOfFileWhoseReadFailsChangesNothing()
{
    PlannerWindow planner;
    planner.changeRoom(300, 700, ":/Pictures/Pictures/sofa.jpeg");
    planner.addToPlan(2)->setPos(350, 120);
    const PlanDocument plan = planner.plan();

    const QString name = QStringLiteral("/proc/self/mem");
    QVERIFY(QFileInfo(name).isFile());
    QCOMPARE(loadPastDialog(planner, name),
             (QStringList{"Error", "Could not read \"mem\": Input/output error."}));
    QCOMPARE(planner.plan(), plan);
    QCOMPARE(planner.scene()->sceneRect(), QRectF(0, 0, 700, 300));
}

void TestSaveLoad::loadOfFileLargerThanAnyPlanChangesNothing_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("sizeText");
    QTest::newRow("one byte more than 64 MiB") << qint64(64) * 1024 * 1024 + 1 << "67,108,865";
    QTest::newRow("300 MB") << qint64(300000000) << "300,000,000";
    QTest::newRow("3 GiB") << qint64(3) * 1024 * 1024 * 1024 << "3,221,225,472";
}

// Turned away by its size alone, before a byte of it is read: the files here are
// sparse, so they take no room on the disk, and hold nothing but NUL bytes, which
// would have been refused as no plan had they been read.
void TestSaveLoad::loadOfFileLargerThanAnyPlanChangesNothing()
{
    QFETCH(qint64, size);
    QFETCH(QString, sizeText);
    const QString name = folder.filePath("huge.sav");
    {
        QFile huge(name);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(size));
    }
    PlannerWindow planner;
    planner.addToPlan(2);
    const PlanDocument plan = planner.plan();
    QCOMPARE(loadPastDialog(planner, name),
             (QStringList{"Error", QStringLiteral("Could not load \"huge.sav\": it holds %1 bytes, "
                                                  "more than the 64 MiB a plan file may hold.")
                                           .arg(sizeText)}));
    QCOMPARE(planner.plan(), plan);
}

void TestSaveLoad::loadReadsTheBytesTheReaderReads_data()
{
    QTest::addColumn<QByteArray>("file");
    const QByteArray room = "100\n50\nroom.png\n";
    QTest::newRow("carriage return inside a name")
        << room + "1\ncou\rch\n170\n80\ncouch.png\n--- \n0\n";
    QTest::newRow("two carriage returns before a line feed")
        << QByteArray("100\n50\nroom.png\r\r\n0\n--- \n0\n");
    QTest::newRow("carriage return ending the file") << QByteArray("100\n50\nroom.png\r");
    QTest::newRow("windows line ends")
        << QByteArray("100\r\n50\r\nroom.png\r\n1\r\nchair\r\n40\r\n40\r\nchair.png\r\n--- \r\n0\r\n");
}

// What the tests and the fuzz target read through the reader is what Load applies.
void TestSaveLoad::loadReadsTheBytesTheReaderReads()
{
    QFETCH(QByteArray, file);
    const QString name = folder.filePath("bytes.sav");
    QVERIFY(FileBytes::write(name, file));
    const std::optional<PlanDocument> expected = PlanBytes::read(file);
    QVERIFY(expected);
    PlannerWindow planner;
    QCOMPARE(loadPastDialog(planner, name).last(), QStringLiteral("<none>"));
    QCOMPARE(PlanComparison::exactDifference(planner.plan(), *expected), QString());
}

void TestSaveLoad::windowsEncodedPlanLoadsWithAccentsAndSavesAsUtf8()
{
    // Written where the system's encoding was Windows-1252: "ü" is the one byte FC
    // and "€" the byte 80.
    const QByteArray windows = "1000\n400\n/home/j\xfcrgen/K\xfc" "che.png\n1\n"
                               "K\xfc" "chentisch \x80\n120\n80\n/home/j\xfcrgen/tisch.png\n--- \n1\n"
                               "K\xfc" "chentisch \x80\n120\n80\n/home/j\xfcrgen/tisch.png\n"
                               "300\n200\n0\n0\n";
    const QString name = folder.filePath("kueche.sav");
    QVERIFY(FileBytes::write(name, windows));

    PlannerWindow planner;
    planner.load(name);
    const QString table = QStringLiteral("K\u00fcchentisch \u20ac");
    const QString picture = QStringLiteral("/home/j\u00fcrgen/tisch.png");
    QCOMPARE(planner.plan().catalogue, (QList<CatalogueEntry>{{table, "120", "80", picture}}));
    QCOMPARE(planner.pieces().size(), 1);
    QCOMPARE(planner.pieces().first()->name, table);

    const QString again = folder.filePath("again.sav");
    QCOMPARE(saveAs(planner, again), QStringLiteral("<none>"));
    QByteArray utf8 = windows;
    utf8.replace("\xfc", "\xc3\xbc").replace("\x80", "\xe2\x82\xac");
    QCOMPARE(FileBytes::read(again), utf8);
}

void TestSaveLoad::pictureColumnStaysHiddenWhenCatalogueIsRefilled_data()
{
    // Each way of emptying the catalogue, then a way of filling it again.
    QTest::addColumn<QByteArray>("loaded"); // loaded first; null: nothing loaded
    QTest::addColumn<bool>("removeEveryRow");
    QTest::addColumn<bool>("loadRowsAfter"); // refilled by Load, else by a new item

    const QByteArray noRows = "1000\n400\n:/Pictures/Pictures/background.png\n0\n--- \n0\n";
    const QByteArray twoRows = "1000\n400\n:/Pictures/Pictures/background.png\n2\n"
                               "chair\n40\n40\n:/Pictures/Pictures/chair.png\n"
                               "couch\n170\n80\n:/Pictures/Pictures/couch.png\n--- \n0\n";
    QTest::newRow("file without rows, then a new item") << noRows << false << false;
    QTest::newRow("empty file, then a new item") << QByteArray("") << false << false;
    QTest::newRow("every row removed, then a new item") << QByteArray() << true << false;
    QTest::newRow("loaded rows all removed, then a new item") << twoRows << true << false;
    QTest::newRow("file without rows, then a file with rows") << noRows << false << true;
}

void TestSaveLoad::pictureColumnStaysHiddenWhenCatalogueIsRefilled()
{
    QFETCH(QByteArray, loaded);
    QFETCH(bool, removeEveryRow);
    QFETCH(bool, loadRowsAfter);
    const QString picture = folder.filePath("crib.png");
    QVERIFY(QImage(":/Pictures/Pictures/babybed.jpg").save(picture));

    PlannerWindow planner;
    if (!loaded.isNull()) {
        const QString first = folder.filePath("first.sav");
        QVERIFY(FileBytes::write(first, loaded));
        planner.load(first);
    }
    // Each press must take a row away, so a row that stays fails here at once.
    while (removeEveryRow && planner.model()->rowCount() > 0) {
        const int rows = planner.model()->rowCount();
        planner.makeCurrent(0);
        planner.press("buttonRemoveFromList");
        QCOMPARE(planner.model()->rowCount(), rows - 1);
    }
    QCOMPARE(planner.model()->rowCount(), 0);

    CatalogueEntry expected;
    if (loadRowsAfter) {
        const QString rows = folder.filePath("rows.sav");
        QVERIFY(FileBytes::write(rows, "1000\n400\n:/Pictures/Pictures/background.png\n1\n"
                                "mat\n180\n60\n:/Pictures/Pictures/yoga.png\n--- \n0\n"));
        planner.load(rows);
        expected = {"mat", "180", "60", ":/Pictures/Pictures/yoga.png"};
    } else {
        QVERIFY(planner.addNewItem("crib", 120, 80, picture));
        expected = {"crib", "80", "120", picture};
    }

    QCOMPARE(planner.plan().catalogue, QList<CatalogueEntry>{expected});
    QTableView *table = planner.table();
    QHeaderView *header = table->horizontalHeader();
    QVERIFY(table->isColumnHidden(3));
    QCOMPARE(header->count() - header->hiddenSectionCount(), 3);
    QCOMPARE(table->columnWidth(0), 120);
    QCOMPARE(table->columnWidth(1), 90);
    QCOMPARE(table->columnWidth(2), 90);
}

QTEST_MAIN(TestSaveLoad)
#include "tst_saveload.moc"
