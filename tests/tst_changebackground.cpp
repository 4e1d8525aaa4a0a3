#include "dialogs/changebackground.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Far above what any run here needs; it only turns a hang into a failure.
constexpr int hangLimitMs = 5000;

// While alive, rejects every open modal window, innermost first, each time the
// limit passes, so a dialog that never closes fails the test instead of hanging it.
class ModalWatchdog
{
public:
    ModalWatchdog()
    {
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
            fired = true;
            for (int depth = 0; depth < 8 && QApplication::activeModalWidget(); ++depth) {
                QWidget *modal = QApplication::activeModalWidget();
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        timer.start(hangLimitMs);
    }

    bool hasFired() const { return fired; }

private:
    QTimer timer;
    bool fired = false;
};

struct ShownMessage
{
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
};

// One modal run of a dialog. The script that plays inside it announces each window
// it is about to open (a message box, a file dialog) before the action that opens
// it, because the answer can only run inside that window's own modal loop.
class ModalRun
{
public:
    // Records what the next message box says and presses its OK.
    void answerMessageBox(QList<ShownMessage> *shown)
    {
        expectWindow([shown] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            shown->append({box->windowTitle(), box->text(), box->standardButtons()});
            QAbstractButton *ok = box->button(QMessageBox::Ok);
            if (!ok)
                box->reject();
            QVERIFY(ok);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
    }

    // Picks the file in the next file dialog, or cancels it when the path is empty.
    void answerFileDialog(const QString &path)
    {
        expectWindow([path] {
            auto *fileDialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(fileDialog);
            const QString caption = fileDialog->windowTitle();
            const QStringList filters = fileDialog->nameFilters();
            if (path.isEmpty()) {
                fileDialog->reject();
            } else {
                fileDialog->selectFile(path);
                static_cast<QDialog *>(fileDialog)->accept(); // protected in QFileDialog
            }
            QCOMPARE(caption, QStringLiteral("Load"));
            QCOMPARE(filters, QStringList{QStringLiteral("Images (*.png *.jpg *.jpeg)")});
        });
    }

    // True when the script ended the run itself, every announced window was answered
    // and the watchdog had nothing to do.
    bool play(QDialog &dialog, const std::function<void(ModalRun &)> &script)
    {
        bool endedByScript = false;
        QTimer::singleShot(0, &answers, [&] {
            if (QApplication::activeModalWidget() == &dialog)
                script(*this);
            endedByScript = !dialog.isVisible();
            if (!endedByScript)
                dialog.reject(); // a script that stopped early need not wait for the watchdog
        });
        dialog.setModal(true);
        dialog.exec();
        return endedByScript && unanswered == 0 && !watchdog.hasFired();
    }

private:
    void expectWindow(const std::function<void()> &answer)
    {
        ++unanswered;
        QTimer::singleShot(0, &answers, [this, answer] {
            --unanswered;
            answer();
        });
    }

    // Context of the pending answers: an answer whose window never opened dies with
    // its run instead of firing in a later one.
    QObject answers;
    int unanswered = 0;
    ModalWatchdog watchdog;
};

// Runs the dialog as the main window does (modal, exec) with the script inside the run.
bool runModal(QDialog &dialog, const std::function<void(ModalRun &)> &script)
{
    ModalRun run;
    return run.play(dialog, script);
}

template <typename T>
T *child(const QDialog &dialog, const char *objectName)
{
    return dialog.findChild<T *>(QString::fromLatin1(objectName));
}

void setSizes(const QDialog &dialog, int height, int width)
{
    child<QSlider>(dialog, "heightSlider")->setValue(height);
    child<QSlider>(dialog, "widthSlider")->setValue(width);
}

void browse(ModalRun &run, const QDialog &dialog, const QString &path)
{
    run.answerFileDialog(path);
    QTest::mouseClick(child<QPushButton>(dialog, "pushButton"), Qt::LeftButton);
}

void pressButton(const QDialog &dialog, QDialogButtonBox::StandardButton which)
{
    QTest::mouseClick(child<QDialogButtonBox>(dialog, "buttonBox")->button(which), Qt::LeftButton);
}

// Everything the user can see or change, for before/after comparisons.
QStringList fields(const QDialog &dialog)
{
    return {child<QLineEdit>(dialog, "pathEdit")->text(),
            QString::number(child<QSlider>(dialog, "heightSlider")->value()),
            child<QLabel>(dialog, "heightDisplay")->text(),
            QString::number(child<QSlider>(dialog, "widthSlider")->value()),
            child<QLabel>(dialog, "widthDisplay")->text()};
}

QVariantList emitted(int height, int width, const QString &path)
{
    return {height, width, path};
}

enum class Ending { CancelButton, EscapeKey, WindowClosed };

void endWithoutOk(QDialog &dialog, Ending ending)
{
    switch (ending) {
    case Ending::CancelButton:
        pressButton(dialog, QDialogButtonBox::Cancel);
        break;
    case Ending::EscapeKey:
        QTest::keyClick(&dialog, Qt::Key_Escape);
        break;
    case Ending::WindowClosed:
        dialog.close();
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(Ending)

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
    for (const char *name : {"heightSlider", "widthSlider"}) {
        const auto *slider = child<QSlider>(dialog, name);
        QVERIFY2(slider, name);
        QCOMPARE(slider->minimum(), 1);
        QCOMPARE(slider->maximum(), 1000);
        QCOMPARE(slider->orientation(), Qt::Horizontal);
    }
    QCOMPARE(fields(dialog), (QStringList{"", "500", "500 cm", "500", "500 cm"}));
    QVERIFY(!child<QLineEdit>(dialog, "pathEdit")->isEnabled());
    QCOMPARE(child<QPushButton>(dialog, "pushButton")->text(), QStringLiteral("Browse..."));

    // In creation order, which is also the tab order: the buttons come first.
    struct Cell { const char *name; int row, column, rowSpan, columnSpan; };
    const Cell cells[] = {
        {"label_3", 1, 0, 1, 1},       {"buttonBox", 3, 2, 1, 2},
        {"heightSlider", 0, 1, 1, 2},  {"label_5", 0, 0, 1, 1},
        {"widthDisplay", 1, 3, 1, 1},  {"widthSlider", 1, 1, 1, 2},
        {"pushButton", 2, 3, 1, 1},    {"heightDisplay", 0, 3, 1, 1},
        {"pathEdit", 2, 1, 1, 2},      {"label_4", 2, 0, 1, 1},
    };
    QStringList expectedOrder;
    for (const Cell &cell : cells)
        expectedOrder << QString::fromLatin1(cell.name);
    QStringList createdOrder;
    for (const QWidget *widget : dialog.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        createdOrder << widget->objectName();
    QCOMPARE(createdOrder, expectedOrder);

    auto *grid = child<QGridLayout>(dialog, "gridLayout");
    QVERIFY(grid);
    for (const Cell &cell : cells) {
        const int index = grid->indexOf(child<QWidget>(dialog, cell.name));
        QVERIFY2(index >= 0, cell.name);
        int row = -1, column = -1, rowSpan = -1, columnSpan = -1;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        QCOMPARE(QList<int>({row, column, rowSpan, columnSpan}),
                 QList<int>({cell.row, cell.column, cell.rowSpan, cell.columnSpan}));
    }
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
    QTest::newRow("width moved away and back to 500")
        << "widthSlider" << QList<int>{750, 500} << 0 << "widthDisplay" << "500cm"
        << "heightDisplay";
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
    QString shown;
    QString otherShown;
    const auto moveAndLook = [&](ModalRun &) {
        auto *moved = dialog.findChild<QSlider *>(slider);
        for (int value : values)
            moved->setValue(value);
        if (key)
            QTest::keyClick(moved, Qt::Key(key));
        shown = dialog.findChild<QLabel *>(display)->text();
        otherShown = dialog.findChild<QLabel *>(otherDisplay)->text();
        pressButton(dialog, QDialogButtonBox::Cancel);
    };
    QVERIFY(runModal(dialog, moveAndLook));
    QCOMPARE(shown, expected);
    QCOMPARE(otherShown, QStringLiteral("500 cm"));
}

void TestChangeBackground::okEmitsHeightBeforeWidth_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("width");

    QTest::newRow("height 300, width 800") << 300 << 800;
    QTest::newRow("both ends") << 1000 << 1;
}

void TestChangeBackground::okEmitsHeightBeforeWidth()
{
    QFETCH(int, height);
    QFETCH(int, width);

    ChangeBackground dialog;
    QSignalSpy spy(&dialog, &ChangeBackground::done);
    const auto fillInAndConfirm = [&](ModalRun &run) {
        setSizes(dialog, height, width);
        browse(run, dialog, picture);
        pressButton(dialog, QDialogButtonBox::Ok);
    };
    QVERIFY(runModal(dialog, fillInAndConfirm));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0), emitted(height, width, picture));
}

void TestChangeBackground::refusedPathKeepsDialogOpen_data()
{
    QTest::addColumn<QStringList>("browsed"); // one file dialog each; "" cancels it
    QTest::addColumn<QString>("text");

    const QString blankPath = QStringLiteral("Sorry, the path of the icon cannot be left blank.");
    QTest::newRow("no picture chosen") << QStringList{} << blankPath;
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
    QSignalSpy spy(&dialog, &ChangeBackground::done);
    QList<ShownMessage> shown;
    QStringList before;
    QStringList after;
    bool openAfterRefusal = false;
    const auto fillInAndConfirm = [&](ModalRun &run) {
        setSizes(dialog, 300, 800);
        for (const QString &path : browsed)
            browse(run, dialog, path);
        before = fields(dialog);
        run.answerMessageBox(&shown);
        pressButton(dialog, QDialogButtonBox::Ok);
        openAfterRefusal = dialog.isVisible();
        after = fields(dialog);
        pressButton(dialog, QDialogButtonBox::Cancel);
    };
    QVERIFY(runModal(dialog, fillInAndConfirm));
    QCOMPARE(before.at(0), browsed.isEmpty() ? QString() : browsed.last());
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).title, QStringLiteral("Path not accepted."));
    QCOMPARE(shown.at(0).text, text);
    QCOMPARE(shown.at(0).buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(openAfterRefusal);
    QCOMPARE(after, before);
    QCOMPARE(spy.count(), 0);
}

// Once a picture has been chosen, it stays, and later runs may change the size alone.
void TestChangeBackground::reopeningKeepsLastValues()
{
    ChangeBackground dialog;
    QSignalSpy spy(&dialog, &ChangeBackground::done);
    const auto fillInAndConfirm = [&](ModalRun &run) {
        setSizes(dialog, 300, 800);
        browse(run, dialog, picture);
        pressButton(dialog, QDialogButtonBox::Ok);
    };
    QStringList reopened;
    const auto confirmAtOnce = [&](ModalRun &) {
        reopened = fields(dialog);
        pressButton(dialog, QDialogButtonBox::Ok);
    };
    const auto resizeAndConfirm = [&](ModalRun &) {
        setSizes(dialog, 600, 400);
        pressButton(dialog, QDialogButtonBox::Ok);
    };
    QVERIFY(runModal(dialog, fillInAndConfirm));
    QVERIFY(runModal(dialog, confirmAtOnce));
    QVERIFY(runModal(dialog, resizeAndConfirm));
    QCOMPARE(reopened, (QStringList{picture, "300", "300cm", "800", "800cm"}));
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.at(0), emitted(300, 800, picture));
    QCOMPARE(spy.at(1), spy.at(0));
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
    QSignalSpy spy(&dialog, &ChangeBackground::done);
    const auto editAndLeave = [&](ModalRun &run) {
        child<QSlider>(dialog, "widthSlider")->setValue(750);
        browse(run, dialog, picture);
        endWithoutOk(dialog, ending);
    };
    QStringList reopened;
    const auto lookAndCancel = [&](ModalRun &) {
        reopened = fields(dialog);
        pressButton(dialog, QDialogButtonBox::Cancel);
    };
    QVERIFY(runModal(dialog, editAndLeave));
    QVERIFY(runModal(dialog, lookAndCancel));
    QCOMPARE(reopened, (QStringList{picture, "500", "500 cm", "750", "750cm"}));
    QCOMPARE(spy.count(), 0);
}

QTEST_MAIN(TestChangeBackground)
#include "tst_changebackground.moc"
