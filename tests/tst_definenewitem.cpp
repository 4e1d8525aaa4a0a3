#include "dialogs/definenewitem.h"
#include "support/dialogform.h"
#include "support/modaldriver.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace DialogForm;

namespace {

void typeName(const QDialog &dialog, const QString &name)
{
    QTest::keyClicks(child<QLineEdit>(dialog, "nameEdit"), name);
}

// Line breaks cannot be typed into a line edit, but they can be pasted.
void pasteName(const QDialog &dialog, const QString &name)
{
    QGuiApplication::clipboard()->setText(name);
    QTest::keyClick(child<QLineEdit>(dialog, "nameEdit"), Qt::Key_V, Qt::ControlModifier);
}

// Everything the user can see or change, for before/after comparisons.
QStringList fields(const QDialog &dialog)
{
    return QStringList{child<QLineEdit>(dialog, "nameEdit")->text()} + pictureFields(dialog);
}

QVariantList emitted(int height, int width, const QString &name, const QString &path)
{
    return {height, width, name, path};
}

} // namespace

class TestDefineNewItem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void formStartsAsBuilt();
    void displayFollowsSlider_data();
    void displayFollowsSlider();
    void okEmitsHeightBeforeWidth_data();
    void okEmitsHeightBeforeWidth();
    void refusedInputKeepsDialogOpen_data();
    void refusedInputKeepsDialogOpen();
    void okOnReopeningRepeatsValues();
    void endingWithoutOkKeepsEdits_data();
    void endingWithoutOkKeepsEdits();

private:
    QTemporaryDir pictureDir;
    QString picture;
    QString pictureWithLineBreak;
};

void TestDefineNewItem::initTestCase()
{
    // The file dialog remembers its last folder in the settings; keep that out of $HOME.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(pictureDir.isValid());
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    picture = pictureDir.filePath(QStringLiteral("chair.png"));
    pictureWithLineBreak = pictureDir.filePath(QStringLiteral("two\nlines.png"));
    QVERIFY(image.save(picture));
    QVERIFY(image.save(pictureWithLineBreak));
}

void TestDefineNewItem::formStartsAsBuilt()
{
    DefineNewItem dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("DefineNewItem"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Dialog"));
    QCOMPARE(dialog.size(), QSize(477, 364));
    comparePictureControls(dialog, 300);
    QCOMPARE(fields(dialog), (QStringList{"", "", "100", "100 cm", "100", "100 cm"}));

    // In creation order, which is also the tab order: the height slider comes last.
    compareGrid(dialog, {
        {"label", 0, 0, 1, 1},         {"nameEdit", 0, 1, 1, 2},
        {"label_5", 1, 0, 1, 1},       {"heightDisplay", 1, 3, 1, 1},
        {"label_3", 2, 0, 1, 1},       {"widthSlider", 2, 1, 1, 2},
        {"widthDisplay", 2, 3, 1, 1},  {"label_4", 3, 0, 1, 1},
        {"pathEdit", 3, 1, 1, 2},      {"pushButton", 3, 3, 1, 1},
        {"buttonBox", 4, 2, 1, 2},     {"heightSlider", 1, 1, 1, 2},
    });

    // The disabled path field takes no focus.
    ModalDriver driver;
    QStringList order;
    QVERIFY(driver.runModal(dialog, [&] {
        order = tabOrder(dialog);
        press(dialog, QDialogButtonBox::Cancel);
    }));
    QCOMPARE(order, (QStringList{"nameEdit", "widthSlider", "pushButton", "OK", "Cancel", "heightSlider"}));
}

void TestDefineNewItem::displayFollowsSlider_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<QList<int>>("values"); // set in order
    QTest::addColumn<int>("key");           // pressed afterwards, 0 for none
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("otherDisplay");

    QTest::newRow("height moved to 150")
        << "heightSlider" << QList<int>{150} << 0 << "heightDisplay" << "150cm" << "widthDisplay";
    QTest::newRow("width moved to 150")
        << "widthSlider" << QList<int>{150} << 0 << "widthDisplay" << "150cm" << "heightDisplay";
    QTest::newRow("height moved away and back to 100")
        << "heightSlider" << QList<int>{150, 100} << 0 << "heightDisplay" << "100cm"
        << "widthDisplay";
    QTest::newRow("width to its lower end with Home")
        << "widthSlider" << QList<int>{} << int(Qt::Key_Home) << "widthDisplay" << "1cm"
        << "heightDisplay";
    QTest::newRow("height to its upper end with End")
        << "heightSlider" << QList<int>{} << int(Qt::Key_End) << "heightDisplay" << "300cm"
        << "widthDisplay";
}

void TestDefineNewItem::displayFollowsSlider()
{
    QFETCH(QString, slider);
    QFETCH(QList<int>, values);
    QFETCH(int, key);
    QFETCH(QString, display);
    QFETCH(QString, expected);
    QFETCH(QString, otherDisplay);

    DefineNewItem dialog;
    ModalDriver driver;
    QString shown;
    QString otherShown;
    const auto moveAndLook = [&] {
        auto *moved = dialog.findChild<QSlider *>(slider);
        for (int value : values)
            moved->setValue(value);
        if (key)
            QTest::keyClick(moved, Qt::Key(key));
        shown = dialog.findChild<QLabel *>(display)->text();
        otherShown = dialog.findChild<QLabel *>(otherDisplay)->text();
        press(dialog, QDialogButtonBox::Cancel);
    };
    QVERIFY(driver.runModal(dialog, moveAndLook));
    QCOMPARE(shown, expected);
    QCOMPARE(otherShown, QStringLiteral("100 cm"));
}

void TestDefineNewItem::okEmitsHeightBeforeWidth_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("width");

    QTest::newRow("height 120, width 80") << "chair" << 120 << 80;
    QTest::newRow("name of blanks kept as typed") << "   " << 1 << 300;
}

void TestDefineNewItem::okEmitsHeightBeforeWidth()
{
    QFETCH(QString, name);
    QFETCH(int, height);
    QFETCH(int, width);

    DefineNewItem dialog;
    ModalDriver driver;
    QSignalSpy spy(&dialog, &DefineNewItem::done);
    const auto fillInAndConfirm = [&] {
        typeName(dialog, name);
        setSizes(dialog, height, width);
        browse(driver, dialog, picture);
        press(dialog, QDialogButtonBox::Ok);
    };
    QVERIFY(driver.runModal(dialog, fillInAndConfirm));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0), emitted(height, width, name, picture));
}

void TestDefineNewItem::refusedInputKeepsDialogOpen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QStringList>("browsed"); // one file dialog each; "" cancels it
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    const QString nameRefused = QStringLiteral("Name not accepted.");
    const QString pathRefused = QStringLiteral("Path not accepted.");
    const QString blankName = QStringLiteral("Sorry, the name cannot be left blank.");
    const QString brokenName = QStringLiteral("Sorry, the name cannot contain a line break.");
    const QString blankPath = QStringLiteral("Sorry, the path of the icon cannot be left blank.");
    const QString brokenPath =
        QStringLiteral("Sorry, the path of the icon cannot contain a line break.");

    QTest::newRow("name and path empty: only the name is refused")
        << "" << false << QStringList{} << nameRefused << blankName;
    QTest::newRow("path empty") << "chair" << false << QStringList{} << pathRefused << blankPath;
    QTest::newRow("second Browse cancelled clears the path")
        << "chair" << false << QStringList{picture, ""} << pathRefused << blankPath;
    QTest::newRow("pasted name with line feed")
        << "chair\nleg" << true << QStringList{picture} << nameRefused << brokenName;
    QTest::newRow("pasted name with carriage return")
        << "chair\rleg" << true << QStringList{picture} << nameRefused << brokenName;
    QTest::newRow("name with line break refused before empty path")
        << "chair\nleg" << true << QStringList{} << nameRefused << brokenName;
    QTest::newRow("path with line break")
        << "chair" << false << QStringList{pictureWithLineBreak} << pathRefused << brokenPath;
}

void TestDefineNewItem::refusedInputKeepsDialogOpen()
{
    QFETCH(QString, name);
    QFETCH(bool, pasted);
    QFETCH(QStringList, browsed);
    QFETCH(QString, title);
    QFETCH(QString, text);

    DefineNewItem dialog;
    ModalDriver driver;
    QSignalSpy spy(&dialog, &DefineNewItem::done);
    QList<ModalDriver::Message> shown;
    QStringList before;
    QStringList after;
    bool openAfterRefusal = false;
    const auto fillInAndConfirm = [&] {
        pasted ? pasteName(dialog, name) : typeName(dialog, name);
        setSizes(dialog, 120, 80);
        for (const QString &path : browsed)
            browse(driver, dialog, path);
        before = fields(dialog);
        driver.answerMessageBox(&shown);
        press(dialog, QDialogButtonBox::Ok);
        openAfterRefusal = dialog.isVisible();
        after = fields(dialog);
        press(dialog, QDialogButtonBox::Cancel);
    };
    QVERIFY(driver.runModal(dialog, fillInAndConfirm));
    QCOMPARE(before.at(0), name);
    QCOMPARE(before.at(1), browsed.isEmpty() ? QString() : browsed.last());
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).title, title);
    QCOMPARE(shown.at(0).text, text);
    QCOMPARE(shown.at(0).buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(openAfterRefusal);
    QCOMPARE(after, before);
    QCOMPARE(spy.count(), 0);
}

void TestDefineNewItem::okOnReopeningRepeatsValues()
{
    DefineNewItem dialog;
    ModalDriver driver;
    QSignalSpy spy(&dialog, &DefineNewItem::done);
    const auto fillInAndConfirm = [&] {
        typeName(dialog, QStringLiteral("chair"));
        setSizes(dialog, 120, 80);
        browse(driver, dialog, picture);
        press(dialog, QDialogButtonBox::Ok);
    };
    QStringList reopened;
    const auto confirmAtOnce = [&] {
        reopened = fields(dialog);
        press(dialog, QDialogButtonBox::Ok);
    };
    QVERIFY(driver.runModal(dialog, fillInAndConfirm));
    QVERIFY(driver.runModal(dialog, confirmAtOnce));
    QCOMPARE(reopened, (QStringList{"chair", picture, "120", "120cm", "80", "80cm"}));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0), emitted(120, 80, QStringLiteral("chair"), picture));
    QCOMPARE(spy.at(1), spy.at(0));
}

void TestDefineNewItem::endingWithoutOkKeepsEdits_data()
{
    QTest::addColumn<Ending>("ending");
    QTest::newRow("Cancel button") << Ending::CancelButton;
    QTest::newRow("Escape key") << Ending::EscapeKey;
    QTest::newRow("window closed") << Ending::WindowClosed;
}

void TestDefineNewItem::endingWithoutOkKeepsEdits()
{
    QFETCH(Ending, ending);

    DefineNewItem dialog;
    ModalDriver driver;
    QSignalSpy spy(&dialog, &DefineNewItem::done);
    const auto editAndLeave = [&] {
        typeName(dialog, QStringLiteral("lamp"));
        child<QSlider>(dialog, "heightSlider")->setValue(150);
        browse(driver, dialog, picture);
        endWithoutOk(dialog, ending);
    };
    QStringList reopened;
    const auto lookAndCancel = [&] {
        reopened = fields(dialog);
        press(dialog, QDialogButtonBox::Cancel);
    };
    QVERIFY(driver.runModal(dialog, editAndLeave));
    QVERIFY(driver.runModal(dialog, lookAndCancel));
    QCOMPARE(reopened, (QStringList{"lamp", picture, "150", "150cm", "100", "100 cm"}));
    QCOMPARE(spy.count(), 0);
}

QTEST_MAIN(TestDefineNewItem)
#include "tst_definenewitem.moc"
