/*
 * Tests the ChangeBackground dialog through the steps a user takes. Each test creates a fresh
 * dialog and runs it modally through ModalDriver::runModal with a lambda that acts while it is
 * open and ends it with OK, Cancel or another exit. Afterwards it checks what the lambda captured
 * and what the done signal carried, as recorded by a QSignalSpy.
 */
#include "dialogs/changebackground.h"
#include "support/dialogform.h"
#include "support/modaldriver.h"

#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace DialogForm;

namespace {

// The done signal's arguments in their order, height before width, as QSignalSpy stores one
// emission.
QVariantList emitted(int height, int width, const QString &path)
{
    return {height, width, path};
}

} // namespace

class TestChangeBackground : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void formStartsAsBuilt();
    void displayFollowsSlider_data();
    void displayFollowsSlider();
    void okEmitsHeightBeforeWidth_data();
    void okEmitsHeightBeforeWidth();
    void refusedPathKeepsDialogOpen_data();
    void refusedPathKeepsDialogOpen();
    void reopeningKeepsLastValues();
    void endingWithoutOkKeepsEdits_data();
    void endingWithoutOkKeepsEdits();

private:
    QTemporaryDir pictureDir;
    QString picture;
    QString pictureWithLineBreak;
};

void TestChangeBackground::initTestCase()
{
    // The file dialog remembers its last folder in the settings; keep that out of $HOME.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(pictureDir.isValid());
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    picture = pictureDir.filePath(QStringLiteral("room.png"));
    // A real file whose name holds a line break, so that Browse can pick a path the dialog must
    // refuse.
    pictureWithLineBreak = pictureDir.filePath(QStringLiteral("two\nlines.png"));
    QVERIFY(image.save(picture));
    QVERIFY(image.save(pictureWithLineBreak));
}

void TestChangeBackground::formStartsAsBuilt()
{
    ChangeBackground dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("ChangeBackground"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Dialog"));
    QCOMPARE(dialog.size(), QSize(477, 364));
    comparePictureControls(dialog, 1000);
    // The displays start with a space, "500 cm", a text that no slider move produces, as the other
    // tests show.
    QCOMPARE(pictureFields(dialog), (QStringList{"", "500", "500 cm", "500", "500 cm"}));

    // In creation order, which is also the tab order: the buttons come first.
    compareGrid(dialog, {
        {"label_3", 1, 0, 1, 1},       {"buttonBox", 3, 2, 1, 2},
        {"heightSlider", 0, 1, 1, 2},  {"label_5", 0, 0, 1, 1},
        {"widthDisplay", 1, 3, 1, 1},  {"widthSlider", 1, 1, 1, 2},
        {"pushButton", 2, 3, 1, 1},    {"heightDisplay", 0, 3, 1, 1},
        {"pathEdit", 2, 1, 1, 2},      {"label_4", 2, 0, 1, 1},
    });

    // The disabled path field takes no focus.
    ModalDriver driver;
    QStringList order;
    // The tab chain is read while the dialog runs, and Cancel ends the run so runModal can return.
    QVERIFY(driver.runModal(dialog, [&] {
        order = tabOrder(dialog);
        press(dialog, QDialogButtonBox::Cancel);
    }));
    QCOMPARE(order, (QStringList{"OK", "Cancel", "heightSlider", "widthSlider", "pushButton"}));
}

void TestChangeBackground::displayFollowsSlider_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<QList<int>>("values"); // set in order
    QTest::addColumn<int>("key");           // pressed afterwards, 0 for none
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("otherDisplay");

    QTest::newRow("height moved to 750")
        << "heightSlider" << QList<int>{750} << 0 << "heightDisplay" << "750cm" << "widthDisplay";
    QTest::newRow("width moved to 750")
        << "widthSlider" << QList<int>{750} << 0 << "widthDisplay" << "750cm" << "heightDisplay";
    // Coming back to the start value still rewrites the display, so "500cm" without the space
    // replaces the built "500 cm".
    QTest::newRow("width moved away and back to 500")
        << "widthSlider" << QList<int>{750, 500} << 0 << "widthDisplay" << "500cm"
        << "heightDisplay";
    // Home sets the slider to its lower end, 1, and End to its upper end, 1000.
    QTest::newRow("height to its lower end with Home")
        << "heightSlider" << QList<int>{} << int(Qt::Key_Home) << "heightDisplay" << "1cm"
        << "widthDisplay";
    QTest::newRow("width to its upper end with End")
        << "widthSlider" << QList<int>{} << int(Qt::Key_End) << "widthDisplay" << "1000cm"
        << "heightDisplay";
}

void TestChangeBackground::displayFollowsSlider()
{
    QFETCH(QString, slider);
    QFETCH(QList<int>, values);
    QFETCH(int, key);
    QFETCH(QString, display);
    QFETCH(QString, expected);
    QFETCH(QString, otherDisplay);

    ChangeBackground dialog;
    ModalDriver driver;
    QString shown;
    QString otherShown;
    const auto moveAndLook = [&] {
        auto *moved = dialog.findChild<QSlider *>(slider);
        for (int value : values)
            moved->setValue(value);
        // A key of 0 means none; otherwise the int stored in the data row is cast back to Qt::Key.
        if (key)
            QTest::keyClick(moved, Qt::Key(key));
        shown = dialog.findChild<QLabel *>(display)->text();
        otherShown = dialog.findChild<QLabel *>(otherDisplay)->text();
        press(dialog, QDialogButtonBox::Cancel);
    };
    QVERIFY(driver.runModal(dialog, moveAndLook));
    QCOMPARE(shown, expected);
    // The untouched display keeps its built text, space included.
    QCOMPARE(otherShown, QStringLiteral("500 cm"));
}

void TestChangeBackground::okEmitsHeightBeforeWidth_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("width");

    QTest::newRow("height 300, width 800") << 300 << 800;
    // The slider ends reached by Home and End, so both extremes must come through in the emission
    // unchanged.
    QTest::newRow("both ends") << 1000 << 1;
}

void TestChangeBackground::okEmitsHeightBeforeWidth()
{
    QFETCH(int, height);
    QFETCH(int, width);

    ChangeBackground dialog;
    ModalDriver driver;
    // The spy counts emissions of done and keeps each one's arguments.
    QSignalSpy spy(&dialog, &ChangeBackground::done);
    const auto fillInAndConfirm = [&] {
        setSizes(dialog, height, width);
        browse(driver, dialog, picture);
        press(dialog, QDialogButtonBox::Ok);
    };
    QVERIFY(driver.runModal(dialog, fillInAndConfirm));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0), emitted(height, width, picture));
}

void TestChangeBackground::refusedPathKeepsDialogOpen_data()
{
    QTest::addColumn<QStringList>("browsed"); // one file dialog each; "" cancels it
    QTest::addColumn<QString>("text");

    const QString blankPath = QStringLiteral("Sorry, the path of the icon cannot be left blank.");
    QTest::newRow("no picture chosen") << QStringList{} << blankPath;
    // An empty entry cancels the second file dialog, which leaves the path field empty even though
    // a picture was chosen before.
    QTest::newRow("second Browse cancelled clears the path")
        << QStringList{picture, ""} << blankPath;
    QTest::newRow("path with line break")
        << QStringList{pictureWithLineBreak}
        << QStringLiteral("Sorry, the path of the icon cannot contain a line break.");
}

void TestChangeBackground::refusedPathKeepsDialogOpen()
{
    QFETCH(QStringList, browsed);
    QFETCH(QString, text);

    ChangeBackground dialog;
    ModalDriver driver;
    QSignalSpy spy(&dialog, &ChangeBackground::done);
    QList<ModalDriver::Message> shown;
    QStringList before;
    QStringList after;
    bool openAfterRefusal = false;
    const auto fillInAndConfirm = [&] {
        setSizes(dialog, 300, 800);
        for (const QString &path : browsed)
            browse(driver, dialog, path);
        before = pictureFields(dialog);
        // Registered before OK, because pressing OK opens the message box modally; shown collects
        // each box's title, text and buttons.
        driver.answerMessageBox(&shown);
        press(dialog, QDialogButtonBox::Ok);
        // Read right after the box is answered, while the run is still open; Cancel then ends it.
        openAfterRefusal = dialog.isVisible();
        after = pictureFields(dialog);
        press(dialog, QDialogButtonBox::Cancel);
    };
    QVERIFY(driver.runModal(dialog, fillInAndConfirm));
    // The path field as it stood before OK: empty when nothing was browsed or the last Browse was
    // cancelled, otherwise the last path browsed.
    QCOMPARE(before.at(0), browsed.isEmpty() ? QString() : browsed.last());
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).title, QStringLiteral("Path not accepted."));
    QCOMPARE(shown.at(0).text, text);
    QCOMPARE(shown.at(0).buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(openAfterRefusal);
    // The refusal changes none of the fields.
    QCOMPARE(after, before);
    QCOMPARE(spy.count(), 0);
}

// Once a picture has been chosen, it stays, and later runs may change the size alone.
void TestChangeBackground::reopeningKeepsLastValues()
{
    ChangeBackground dialog;
    ModalDriver driver;
    QSignalSpy spy(&dialog, &ChangeBackground::done);
    const auto fillInAndConfirm = [&] {
        setSizes(dialog, 300, 800);
        browse(driver, dialog, picture);
        press(dialog, QDialogButtonBox::Ok);
    };
    QStringList reopened;
    const auto confirmAtOnce = [&] {
        // The second run opens with the first run's picture and sizes, and OK emits them again
        // unchanged.
        reopened = pictureFields(dialog);
        press(dialog, QDialogButtonBox::Ok);
    };
    const auto resizeAndConfirm = [&] {
        setSizes(dialog, 600, 400);
        press(dialog, QDialogButtonBox::Ok);
    };
    // The same dialog object is run three times, so whatever one run leaves in its widgets is what
    // the next run opens with.
    QVERIFY(driver.runModal(dialog, fillInAndConfirm));
    QVERIFY(driver.runModal(dialog, confirmAtOnce));
    QVERIFY(driver.runModal(dialog, resizeAndConfirm));
    QCOMPARE(reopened, (QStringList{picture, "300", "300cm", "800", "800cm"}));
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.at(0), emitted(300, 800, picture));
    QCOMPARE(spy.at(1), spy.at(0));
    // The third run changes only the sizes; the picture chosen in the first run is still sent.
    QCOMPARE(spy.at(2), emitted(600, 400, picture));
}

void TestChangeBackground::endingWithoutOkKeepsEdits_data()
{
    QTest::addColumn<Ending>("ending");
    QTest::newRow("Cancel button") << Ending::CancelButton;
    QTest::newRow("Escape key") << Ending::EscapeKey;
    QTest::newRow("window closed") << Ending::WindowClosed;
}

void TestChangeBackground::endingWithoutOkKeepsEdits()
{
    QFETCH(Ending, ending);

    ChangeBackground dialog;
    ModalDriver driver;
    QSignalSpy spy(&dialog, &ChangeBackground::done);
    const auto editAndLeave = [&] {
        child<QSlider>(dialog, "widthSlider")->setValue(750);
        browse(driver, dialog, picture);
        // Each ending closes the run without OK, so done is never emitted, yet the slider and path
        // edits stay for the next run.
        endWithoutOk(dialog, ending);
    };
    QStringList reopened;
    const auto lookAndCancel = [&] {
        reopened = pictureFields(dialog);
        press(dialog, QDialogButtonBox::Cancel);
    };
    QVERIFY(driver.runModal(dialog, editAndLeave));
    QVERIFY(driver.runModal(dialog, lookAndCancel));
    // The height was never touched, so its display still reads the built "500 cm".
    QCOMPARE(reopened, (QStringList{picture, "500", "500 cm", "750", "750cm"}));
    QCOMPARE(spy.count(), 0);
}

// QTEST_MAIN builds the application object and runs each private slot in declaration order, with
// initTestCase first.
QTEST_MAIN(TestChangeBackground)
#include "tst_changebackground.moc"
