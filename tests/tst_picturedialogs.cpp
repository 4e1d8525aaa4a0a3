/*
 * Runs the same Qt Test cases over the new item dialog and the background dialog, checking their
 * forms, slider displays, path checks and the values they keep between runs. Each test builds a
 * PictureDialog, which owns one dialog and a QSignalSpy on its done signal. The test then scripts
 * user actions inside ModalDriver::runModal and stores what it sees in locals. Those locals are
 * compared only after the modal run ends. The picture paths are saved once in initTestCase and
 * feed both the data tables and the tests.
 */
#include "dialogs/changebackground.h"
#include "dialogs/definenewitem.h"
#include "support/dialogform.h"
#include "support/modaldriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace DialogForm;

namespace {

// Chooses which dialog a PictureDialog builds, and is the first column of every data table.
enum class Dialog { NewItem, Background };

// One of the two dialogs, made for one test, with a spy on its done signal.
class PictureDialog
{
public:
    // Builds the dialog with no parent and hands it to owned at once. The spy is made after that,
    // since it connects to the done signal of that object.
    explicit PictureDialog(Dialog which)
    {
        if (which == Dialog::NewItem) {
            auto *newItem = new DefineNewItem;
            owned.reset(newItem);
            // The spy records each emission of done as a list of its arguments, which the tests
            // compare with rows such as {120, 80, "chair", picture}.
            done = std::make_unique<QSignalSpy>(newItem, &DefineNewItem::done);
        } else {
            auto *background = new ChangeBackground;
            owned.reset(background);
            done = std::make_unique<QSignalSpy>(background, &ChangeBackground::done);
        }
    }

    // A const PictureDialog still hands out a changeable dialog through the pointer, so the tests
    // keep the wrapper const and act on the form through this reference.
    QDialog &dialog() const { return *owned; }
    const QSignalSpy &emitted() const { return *done; }
    // Null for the background dialog, which has no name field.
    QLineEdit *nameEdit() const { return child<QLineEdit>(*owned, "nameEdit"); }

    // Types name into the name field, where the dialog has one.
    void typeName(const QString &name) const
    {
        // For the background dialog nameEdit is null and nothing is typed, so its rows pass an
        // empty name that is never used.
        if (QLineEdit *edit = nameEdit())
            QTest::keyClicks(edit, name);
    }

    // Everything the user can see or change: pictureFields, then the name where the
    // dialog has one, so that the path comes first in both dialogs.
    QStringList fields() const
    {
        // For a new item dialog at its start this gives {"", "100", "100 cm", "100", "100 cm",
        // ""}: the path, the height value and display, the width value and display, then the name.
        QStringList shown = pictureFields(*owned);
        if (nameEdit())
            shown << nameEdit()->text();
        return shown;
    }

private:
    // Declared before done, and members are destroyed in reverse order, so the spy goes before the
    // dialog it watches.
    std::unique_ptr<QDialog> owned;
    std::unique_ptr<QSignalSpy> done;
};

} // namespace

// QTest::addColumn and QFETCH need these types registered with QVariant to hold them as column
// values.
Q_DECLARE_METATYPE(Dialog)
Q_DECLARE_METATYPE(DialogForm::Cell)

// What the new item and background dialogs do alike: their forms, the size sliders
// with their displays, Browse... and the path check, and what they keep between runs.
// Every case runs over both dialogs; the new item dialog's name checks have their own tests.
class TestPictureDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Each slot with a _data twin runs once per row that its data function adds, and QFETCH reads
    // that row's columns by name and type.
    void formStartsAsBuilt_data();
    void formStartsAsBuilt();
    void displayFollowsSlider_data();
    void displayFollowsSlider();
    void okEmitsHeightBeforeWidth_data();
    void okEmitsHeightBeforeWidth();
    void refusedPathKeepsDialogOpen_data();
    void refusedPathKeepsDialogOpen();
    void reopeningKeepsLastValues_data();
    void reopeningKeepsLastValues();
    void endingWithoutOkKeepsEdits_data();
    void endingWithoutOkKeepsEdits();

private:
    // Holds the files saved in initTestCase; the three QString members are their full paths, and
    // an empty path means the save failed.
    PictureFolder pictures;
    QString picture;
    QString pictureWithLineBreak;
    QString pictureWithControl; // its name holds a bell character
};

// Runs before every data function and test, so picture is already set when the data tables put it
// into rows.
void TestPictureDialogs::initTestCase()
{
    // The file dialog remembers its last folder in the settings; keep that out of $HOME.
    QStandardPaths::setTestModeEnabled(true);
    picture = pictures.save(QStringLiteral("chair.png"));
    // A file name with a newline gives a path that Browse... can return but that the path check
    // refuses, as the broken path rows expect.
    pictureWithLineBreak = pictures.save(QStringLiteral("two\nlines.png"));
    pictureWithControl = pictures.save(QStringLiteral("bell\a.png"));
    QVERIFY(!pictureWithControl.isEmpty());
    QVERIFY(!picture.isEmpty());
    QVERIFY(!pictureWithLineBreak.isEmpty());
}

void TestPictureDialogs::formStartsAsBuilt_data()
{
    QTest::addColumn<Dialog>("dialog");
    QTest::addColumn<QString>("objectName");
    // The maximum is 300 for new item and 1000 for background, the same upper ends that the End
    // key reaches in displayFollowsSlider.
    QTest::addColumn<int>("sliderMaximum");
    QTest::addColumn<QStringList>("startFields");
    QTest::addColumn<QList<Cell>>("cells"); // in creation order
    // The labels and the disabled path field are absent, and the buttons appear by their text.
    QTest::addColumn<QStringList>("focusOrder");

    // The height slider is created last, so it comes last in the tab order.
    QTest::newRow("new item")
        << Dialog::NewItem << "DefineNewItem" << 300
        << QStringList{"", "100", "100 cm", "100", "100 cm", ""}
        << QList<Cell>{
               {"label", 0, 0, 1, 1},         {"nameEdit", 0, 1, 1, 2},
               {"label_5", 1, 0, 1, 1},       {"heightDisplay", 1, 3, 1, 1},
               {"label_3", 2, 0, 1, 1},       {"widthSlider", 2, 1, 1, 2},
               {"widthDisplay", 2, 3, 1, 1},  {"label_4", 3, 0, 1, 1},
               {"pathEdit", 3, 1, 1, 2},      {"pushButton", 3, 3, 1, 1},
               {"buttonBox", 4, 2, 1, 2},     {"heightSlider", 1, 1, 1, 2},
           }
        << QStringList{"nameEdit", "widthSlider", "pushButton", "OK", "Cancel", "heightSlider"};
    // The buttons are created first, so they come first in the tab order.
    QTest::newRow("background")
        << Dialog::Background << "ChangeBackground" << 1000
        << QStringList{"", "500", "500 cm", "500", "500 cm"}
        << QList<Cell>{
               {"label_3", 1, 0, 1, 1},       {"buttonBox", 3, 2, 1, 2},
               {"heightSlider", 0, 1, 1, 2},  {"label_5", 0, 0, 1, 1},
               {"widthDisplay", 1, 3, 1, 1},  {"widthSlider", 1, 1, 1, 2},
               {"pushButton", 2, 3, 1, 1},    {"heightDisplay", 0, 3, 1, 1},
               {"pathEdit", 2, 1, 1, 2},      {"label_4", 2, 0, 1, 1},
           }
        << QStringList{"OK", "Cancel", "heightSlider", "widthSlider", "pushButton"};
}

void TestPictureDialogs::formStartsAsBuilt()
{
    QFETCH(Dialog, dialog);
    QFETCH(QString, objectName);
    QFETCH(int, sliderMaximum);
    QFETCH(QStringList, startFields);
    QFETCH(QList<Cell>, cells);
    QFETCH(QStringList, focusOrder);

    const PictureDialog opened(dialog);
    QDialog &form = opened.dialog();
    QCOMPARE(form.objectName(), objectName);
    QCOMPARE(form.windowTitle(), QStringLiteral("Dialog"));
    QCOMPARE(form.size(), QSize(477, 364));
    comparePictureControls(form, sliderMaximum);
    QCOMPARE(opened.fields(), startFields);
    compareGrid(form, cells);

    // The disabled path field takes no focus.
    ModalDriver driver;
    QStringList order;
    // The tab order is read while the dialog runs modal, and Cancel ends that run. A failing
    // QCOMPARE inside the lambda would return from the lambda without pressing Cancel, so results
    // are compared only after runModal returns.
    QVERIFY(driver.runModal(form, [&] {
        order = tabOrder(form);
        press(form, QDialogButtonBox::Cancel);
    }));
    QCOMPARE(order, focusOrder);
}

void TestPictureDialogs::displayFollowsSlider_data()
{
    QTest::addColumn<Dialog>("dialog");
    QTest::addColumn<QString>("slider");
    QTest::addColumn<QList<int>>("values"); // set in order
    QTest::addColumn<int>("key");           // pressed afterwards, 0 for none
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("otherDisplay");
    QTest::addColumn<QString>("otherExpected"); // the text it starts with

    // Each dialog's sliders: where they start, a place to move them to, and their ends.
    struct Range
    {
        Dialog dialog;
        const char *prefix;
        int start;
        int moved;
        const char *startText; // before any move
        const char *movedText;
        const char *backText; // moved away and back to the start
        const char *largestText;
    };
    // startText has a space before cm, but every text written after a move has none. So moving 100
    // to 150 and back shows "100cm", not the starting "100 cm".
    const Range ranges[] = {
        {Dialog::NewItem, "new item", 100, 150, "100 cm", "150cm", "100cm", "300cm"},
        {Dialog::Background, "background", 500, 750, "500 cm", "750cm", "500cm", "1000cm"},
    };
    struct Side
    {
        const char *name;
        const char *slider;
        const char *display;
        const char *otherDisplay;
    };
    const Side sides[] = {
        {"height", "heightSlider", "heightDisplay", "widthDisplay"},
        {"width", "widthSlider", "widthDisplay", "heightDisplay"},
    };
    // Two dialogs times two sliders times four rows gives 16 rows, named like "background: width
    // moved to 750".
    for (const Range &range : ranges) {
        for (const Side &side : sides) {
            const auto addRow = [&](const char *how, const QList<int> &values, int key,
                                    const char *expected) {
                // otherExpected is always the range's startText, because these rows never touch
                // the other slider.
                QTest::addRow("%s: %s %s", range.prefix, side.name, how)
                    << range.dialog << side.slider << values << key << side.display << expected
                    << side.otherDisplay << range.startText;
            };
            // qPrintable points into a temporary that lives until the end of this statement, which
            // includes the addRow call that names the row.
            addRow(qPrintable(QStringLiteral("moved to %1").arg(range.moved)), {range.moved}, 0,
                   range.movedText);
            addRow(qPrintable(QStringLiteral("moved away and back to %1").arg(range.start)),
                   {range.moved, range.start}, 0, range.backText);
            // Home drives the slider to its minimum, which shows 1cm in both dialogs, and End
            // drives it to the maximum that formStartsAsBuilt checks.
            addRow("to its lower end with Home", {}, Qt::Key_Home, "1cm");
            addRow("to its upper end with End", {}, Qt::Key_End, range.largestText);
        }
    }
}

void TestPictureDialogs::displayFollowsSlider()
{
    QFETCH(Dialog, dialog);
    QFETCH(QString, slider);
    QFETCH(QList<int>, values);
    QFETCH(int, key);
    QFETCH(QString, display);
    QFETCH(QString, expected);
    QFETCH(QString, otherDisplay);
    QFETCH(QString, otherExpected);

    const PictureDialog opened(dialog);
    QDialog &form = opened.dialog();
    ModalDriver driver;
    QString shown;
    QString otherShown;
    const auto moveAndLook = [&] {
        auto *moved = form.findChild<QSlider *>(slider);
        // Values are set one after another, so {750, 500} first changes the display and then
        // brings the slider back to its start value.
        for (int value : values)
            moved->setValue(value);
        if (key)
            QTest::keyClick(moved, Qt::Key(key));
        shown = form.findChild<QLabel *>(display)->text();
        otherShown = form.findChild<QLabel *>(otherDisplay)->text();
        press(form, QDialogButtonBox::Cancel);
    };
    QVERIFY(driver.runModal(form, moveAndLook));
    QCOMPARE(shown, expected);
    QCOMPARE(otherShown, otherExpected);
}

void TestPictureDialogs::okEmitsHeightBeforeWidth_data()
{
    QTest::addColumn<Dialog>("dialog");
    QTest::addColumn<QString>("name"); // typed where the dialog has a name field
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("width");
    QTest::addColumn<QVariantList>("emitted");

    // emitted lists the done arguments in order: height, width, the name for new item only, then
    // the picture's path.
    QTest::newRow("new item: height 120, width 80")
        << Dialog::NewItem << "chair" << 120 << 80 << QVariantList{120, 80, "chair", picture};
    // A name of three blanks is emitted unchanged, so the dialog neither trims nor refuses it.
    QTest::newRow("new item: name of blanks kept as typed")
        << Dialog::NewItem << "   " << 1 << 300 << QVariantList{1, 300, "   ", picture};
    QTest::newRow("background: height 300, width 800")
        << Dialog::Background << "" << 300 << 800 << QVariantList{300, 800, picture};
    // Height sits at its upper end of 1000 and width at its lower end of 1.
    QTest::newRow("background: both ends")
        << Dialog::Background << "" << 1000 << 1 << QVariantList{1000, 1, picture};
}

void TestPictureDialogs::okEmitsHeightBeforeWidth()
{
    QFETCH(Dialog, dialog);
    QFETCH(QString, name);
    QFETCH(int, height);
    QFETCH(int, width);
    QFETCH(QVariantList, emitted);

    const PictureDialog opened(dialog);
    QDialog &form = opened.dialog();
    ModalDriver driver;
    const auto fillInAndConfirm = [&] {
        opened.typeName(name);
        setSizes(form, height, width);
        // Browse... is answered with picture, which leaves it in the path field before OK is
        // pressed.
        browse(driver, form, picture);
        press(form, QDialogButtonBox::Ok);
    };
    QVERIFY(driver.runModal(form, fillInAndConfirm));
    // OK must emit done exactly once, and at(0) holds that emission's arguments as a QVariantList.
    QCOMPARE(opened.emitted().count(), 1);
    QCOMPARE(opened.emitted().at(0), emitted);
}

void TestPictureDialogs::refusedPathKeepsDialogOpen_data()
{
    QTest::addColumn<Dialog>("dialog");
    QTest::addColumn<QStringList>("browsed"); // one file dialog each; "" cancels it
    QTest::addColumn<QString>("text");

    const QString blankPath = QStringLiteral("Sorry, the path of the icon cannot be left blank.");
    const QString brokenPath = QStringLiteral(
        "Sorry, the path of the icon cannot contain a line break or another control character.");
    for (const auto &[dialog, prefix] : {std::pair{Dialog::NewItem, "new item"},
                                         std::pair{Dialog::Background, "background"}}) {
        // With no Browse... at all, the path stays empty and the blank path message is expected.
        QTest::addRow("%s: no picture chosen", prefix) << dialog << QStringList{} << blankPath;
        // Browse picks picture and then a second Browse is cancelled. The path is cleared rather
        // than kept, so OK sees a blank path.
        QTest::addRow("%s: second Browse cancelled clears the path", prefix)
            << dialog << QStringList{picture, ""} << blankPath;
        QTest::addRow("%s: path with line break", prefix)
            << dialog << QStringList{pictureWithLineBreak} << brokenPath;
        QTest::addRow("%s: path with a control character", prefix)
            << dialog << QStringList{pictureWithControl} << brokenPath;
    }
}

void TestPictureDialogs::refusedPathKeepsDialogOpen()
{
    QFETCH(Dialog, dialog);
    QFETCH(QStringList, browsed);
    QFETCH(QString, text);

    const PictureDialog opened(dialog);
    QDialog &form = opened.dialog();
    ModalDriver driver;
    Refusal refusal;
    const auto fillInAndConfirm = [&] {
        opened.typeName(QStringLiteral("chair"));
        setSizes(form, 120, 80);
        for (const QString &path : browsed)
            browse(driver, form, path);
        // The lambda lets pressRefusedOk read the fields of either dialog just before OK is
        // refused.
        refusal = pressRefusedOk(driver, form, [&] { return opened.fields(); });
    };
    QVERIFY(driver.runModal(form, fillInAndConfirm));
    // The path is the first entry of fields. With no Browse it must be empty; otherwise it is the
    // last path browsed, which is "" for the cancelled row.
    QCOMPARE(refusal.before.at(0), browsed.isEmpty() ? QString() : browsed.last());
    if (opened.nameEdit())
        QCOMPARE(refusal.before.last(), QStringLiteral("chair"));
    compareRefusal(refusal, QStringLiteral("Path not accepted."), text);
    QCOMPARE(opened.emitted().count(), 0);
}

void TestPictureDialogs::reopeningKeepsLastValues_data()
{
    QTest::addColumn<Dialog>("dialog");
    QTest::addColumn<QString>("name"); // typed where the dialog has a name field
    QTest::addColumn<QList<int>>("sizes"); // height and width, in the first run
    QTest::addColumn<QStringList>("reopened");
    QTest::addColumn<QVariantList>("emitted");
    QTest::addColumn<QList<int>>("newSizes"); // in the third run
    QTest::addColumn<QVariantList>("emittedWithNewSizes");

    QTest::newRow("new item")
        << Dialog::NewItem << "chair" << QList<int>{120, 80}
        << QStringList{picture, "120", "120cm", "80", "80cm", "chair"}
        << QVariantList{120, 80, "chair", picture} << QList<int>{250, 60}
        << QVariantList{250, 60, "chair", picture};
    QTest::newRow("background")
        << Dialog::Background << "" << QList<int>{300, 800}
        << QStringList{picture, "300", "300cm", "800", "800cm"}
        << QVariantList{300, 800, picture} << QList<int>{600, 400}
        << QVariantList{600, 400, picture};
}

// Once confirmed, the values stay: OK at once repeats them, and a later run may change
// the size alone, keeping the picture (and the name) chosen before.
void TestPictureDialogs::reopeningKeepsLastValues()
{
    QFETCH(Dialog, dialog);
    QFETCH(QString, name);
    QFETCH(QList<int>, sizes);
    QFETCH(QStringList, reopened);
    QFETCH(QVariantList, emitted);
    QFETCH(QList<int>, newSizes);
    QFETCH(QVariantList, emittedWithNewSizes);

    const PictureDialog opened(dialog);
    QDialog &form = opened.dialog();
    ModalDriver driver;
    const auto fillInAndConfirm = [&] {
        opened.typeName(name);
        setSizes(form, sizes.at(0), sizes.at(1));
        browse(driver, form, picture);
        press(form, QDialogButtonBox::Ok);
    };
    QStringList shown;
    const auto confirmAtOnce = [&] {
        shown = opened.fields();
        press(form, QDialogButtonBox::Ok);
    };
    const auto resizeAndConfirm = [&] {
        setSizes(form, newSizes.at(0), newSizes.at(1));
        press(form, QDialogButtonBox::Ok);
    };
    // All three runs use the same dialog object, so the second and third runs see what the dialog
    // kept from the run before.
    QVERIFY(driver.runModal(form, fillInAndConfirm));
    QVERIFY(driver.runModal(form, confirmAtOnce));
    QCOMPARE(opened.emitted().count(), 2);
    QVERIFY(driver.runModal(form, resizeAndConfirm));
    // shown was captured in the second run and is compared only now.
    QCOMPARE(shown, reopened);
    QCOMPARE(opened.emitted().count(), 3);
    QCOMPARE(opened.emitted().at(0), emitted);
    // The second run pressed OK without edits and emitted the same arguments as the first.
    QCOMPARE(opened.emitted().at(1), opened.emitted().at(0));
    // The third emission carries the new sizes with the picture, and for new item the name, kept
    // from the first run.
    QCOMPARE(opened.emitted().at(2), emittedWithNewSizes);
}

void TestPictureDialogs::endingWithoutOkKeepsEdits_data()
{
    QTest::addColumn<Dialog>("dialog");
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<QString>("name"); // typed where the dialog has a name field
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("value");
    QTest::addColumn<QStringList>("reopened");

    // Each way of ending without OK is paired with both dialogs, six rows in all.
    for (const auto &[ending, how] : {std::pair{Ending::CancelButton, "Cancel button"},
                                      std::pair{Ending::EscapeKey, "Escape key"},
                                      std::pair{Ending::WindowClosed, "window closed"}}) {
        QTest::addRow("new item: %s", how)
            << Dialog::NewItem << ending << "lamp" << "heightSlider" << 150
            << QStringList{picture, "150", "150cm", "100", "100 cm", "lamp"};
        QTest::addRow("background: %s", how)
            << Dialog::Background << ending << "" << "widthSlider" << 750
            << QStringList{picture, "500", "500 cm", "750", "750cm"};
    }
}

void TestPictureDialogs::endingWithoutOkKeepsEdits()
{
    QFETCH(Dialog, dialog);
    QFETCH(Ending, ending);
    QFETCH(QString, name);
    QFETCH(QString, slider);
    QFETCH(int, value);
    QFETCH(QStringList, reopened);

    const PictureDialog opened(dialog);
    QDialog &form = opened.dialog();
    ModalDriver driver;
    const auto editAndLeave = [&] {
        opened.typeName(name);
        // findChild looks the slider up by its object name, so the slider column must hold a name
        // the form uses.
        form.findChild<QSlider *>(slider)->setValue(value);
        browse(driver, form, picture);
        endWithoutOk(form, ending);
    };
    QStringList shown;
    const auto lookAndCancel = [&] {
        shown = opened.fields();
        press(form, QDialogButtonBox::Cancel);
    };
    QVERIFY(driver.runModal(form, editAndLeave));
    QVERIFY(driver.runModal(form, lookAndCancel));
    QCOMPARE(shown, reopened);
    // Neither run pressed OK, so done was never emitted, yet the second run still showed the first
    // run's edits.
    QCOMPARE(opened.emitted().count(), 0);
}

// QTEST_MAIN supplies main and the application object. The moc include below is needed because the
// Q_OBJECT class is declared in this file.
QTEST_MAIN(TestPictureDialogs)
#include "tst_picturedialogs.moc"
