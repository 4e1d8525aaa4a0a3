/*
 * Tests the tutorial dialog with Qt Test: how the form is built, how its pages are stepped through
 * and remembered across openings, whether page bodies are treated as rich text, and how extra
 * height is shared out. Each behaviour test builds a TutorialDialog and hands a callback to
 * ModalDriver::runModal. The callback works on the shown dialog and ends the run by pressing Close
 * or Escape. The helpers look and playSteps let the navigation rows replay key sequences across
 * several runs and capture one snapshot of the final page.
 */
#include "dialogs/tutorialdialog.h"
#include "support/dialogform.h"
#include "support/modaldriver.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace DialogForm;

namespace {

// What the user sees of one page.
struct Seen
{
    QString title;
    QString heading;
    QString body;
    bool backEnabled = false;
    bool nextEnabled = false;
    bool closeEnabled = false;
    // True only when Back, Next and Close are all visible at once.
    bool allButtonsVisible = false;
};

// Finds widgets by object name: pushButton is Back, pushButton_2 is Next and pushButton_3 is
// Close, matching the button texts checked in formStartsAsBuilt.
Seen look(const QDialog &dialog)
{
    const auto *back = child<QPushButton>(dialog, "pushButton");
    const auto *next = child<QPushButton>(dialog, "pushButton_2");
    const auto *close = child<QPushButton>(dialog, "pushButton_3");
    return {dialog.windowTitle(),
            child<QLabel>(dialog, "Heading")->text(),
            child<QLabel>(dialog, "text")->text(),
            back->isEnabled(),
            next->isEnabled(),
            close->isEnabled(),
            back->isVisible() && next->isVisible() && close->isVisible()};
}

// Plays the steps from `next` on: 'N' Next, 'B' Back, 'C' Close, 'E' Escape. Returns
// at the end of the run; when the steps run out first, looks at the page and closes.
void playSteps(QDialog &dialog, const QString &steps, qsizetype &next, Seen *seen, bool *looked)
{
    // `next` is the caller's index and survives between runs, so each run resumes where the last
    // one stopped. For "NNC", run one plays N, N and C and leaves next at 3; run two finds no
    // steps left, so it looks at the page and closes.
    while (next < steps.size()) {
        switch (steps.at(next++).toLatin1()) {
        case 'N':
            press(dialog, "pushButton_2");
            break;
        case 'B':
            press(dialog, "pushButton");
            break;
        case 'C':
            press(dialog, "pushButton_3");
            // Close and Escape end the run without a look, so the next run shows whether the
            // dialog reopens on the same page.
            return;
        case 'E':
            QTest::keyClick(&dialog, Qt::Key_Escape);
            return;
        default:
            QFAIL("unknown step");
        }
    }
    *seen = look(dialog);
    *looked = true;
    // This Close ends the last run, and `looked` stops the caller's loop.
    press(dialog, "pushButton_3");
}

} // namespace

// QTest runs the private slots as test functions; navigation_data supplies the rows for
// navigation.
class TestTutorialDialog : public QObject
{
    Q_OBJECT

private slots:
    void formStartsAsBuilt();
    void navigation_data();
    void navigation();
    void bodiesAreRichText();
    void extraHeightGoesToBody();
};

void TestTutorialDialog::formStartsAsBuilt()
{
    TutorialDialog dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("TutorialDialog"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Dialog"));
    // The dialog has not been shown yet, so this is the size it is constructed with.
    QCOMPARE(dialog.size(), QSize(418, 413));
    QCOMPARE(dialog.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QVERIFY(child<QLabel>(dialog, "Heading")->font().bold());
    QVERIFY(child<QLabel>(dialog, "text")->wordWrap());
    QCOMPARE(child<QPushButton>(dialog, "pushButton")->text(), QStringLiteral("<< Back"));
    QCOMPARE(child<QPushButton>(dialog, "pushButton_2")->text(), QStringLiteral("Next >>"));
    QCOMPARE(child<QPushButton>(dialog, "pushButton_3")->text(), QStringLiteral("Close"));

    // Top to bottom: heading, body, then the button row with the spacer on its left.
    auto *column = dialog.findChild<QVBoxLayout *>(QStringLiteral("verticalLayout"));
    auto *row = dialog.findChild<QHBoxLayout *>(QStringLiteral("horizontalLayout_2"));
    auto *buttons = dialog.findChild<QHBoxLayout *>(QStringLiteral("horizontalLayout"));
    QVERIFY(column && row && buttons);
    // Exactly three items are expected, so an extra widget or a reordering inside the column fails
    // here.
    QCOMPARE(column->count(), 3);
    QCOMPARE(column->itemAt(0)->widget(), child<QLabel>(dialog, "Heading"));
    QCOMPARE(column->itemAt(1)->widget(), child<QLabel>(dialog, "text"));
    QCOMPARE(column->itemAt(2)->layout(), row);
    QCOMPARE(row->count(), 2);
    // The spacer comes before the nested button layout, so it sits to the left of the buttons.
    QVERIFY(row->itemAt(0)->spacerItem());
    QCOMPARE(row->itemAt(1)->layout(), buttons);
    QCOMPARE(buttons->count(), 3);
    QCOMPARE(buttons->itemAt(0)->widget(), child<QPushButton>(dialog, "pushButton"));
    QCOMPARE(buttons->itemAt(1)->widget(), child<QPushButton>(dialog, "pushButton_2"));
    QCOMPARE(buttons->itemAt(2)->widget(), child<QPushButton>(dialog, "pushButton_3"));
}

void TestTutorialDialog::navigation_data()
{
    QTest::addColumn<QString>("steps"); // see playSteps; 'C' and 'E' end a run, and the
                                        // dialog is run again for the steps after them
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("bodyExcerpt");
    QTest::addColumn<bool>("backEnabled");
    QTest::addColumn<bool>("nextEnabled");

    const QString welcome = QStringLiteral("Tutorial - Welcome");
    const QString list = QStringLiteral("Tutorial - Using the list");
    const QString items = QStringLiteral("Tutorial - Controlling the items in the plan");
    const QString saving = QStringLiteral("Tutorial - Saving and Loading");

    // With no steps, the first run looks straight away, so this row checks the page shown on first
    // opening.
    QTest::newRow("first opening shows page 1") << "" << welcome << "Hi Brelka!" << false << true;
    QTest::newRow("one Next shows page 2")
        << "N" << list << "look to the list" << true << true;
    QTest::newRow("three Nexts reach page 4")
        << "NNN" << saving << "save a plan" << true << false;
    QTest::newRow("Back from page 4 shows page 3")
        << "NNNB" << items << "manipulate the items" << true << true;
    QTest::newRow("Back from page 2 shows page 1")
        << "NB" << welcome << "Hi Brelka!" << false << true;
    // Two Nexts and Close take one run; the second run looks, so page 3 here means the page is
    // kept between openings.
    QTest::newRow("closed on page 3 reopens on page 3")
        << "NNC" << items << "manipulate the items" << true << true;
    QTest::newRow("left with Escape on page 4 reopens on page 4")
        << "NNNE" << saving << "save a plan" << true << false;
    QTest::newRow("closed on page 1 reopens on page 1")
        << "C" << welcome << "Hi Brelka!" << false << true;
}

void TestTutorialDialog::navigation()
{
    QFETCH(QString, steps);
    QFETCH(QString, heading);
    QFETCH(QString, bodyExcerpt);
    QFETCH(bool, backEnabled);
    QFETCH(bool, nextEnabled);

    TutorialDialog dialog;
    ModalDriver driver;
    // Shared with playSteps by reference; it counts the steps used so far across every run.
    qsizetype next = 0;
    Seen seen;
    bool looked = false;
    const auto playUntilRunEnds = [&] { playSteps(dialog, steps, next, &seen, &looked); };
    // Each run either uses at least one step or looks, so at most steps.size() + 1 runs are
    // needed. "C" needs two runs, and "" needs one. The bound stops the loop if looking never
    // happens.
    for (int run = 0; !looked && run <= steps.size(); ++run)
        QVERIFY(driver.runModal(dialog, playUntilRunEnds));
    QVERIFY(looked);
    QCOMPARE(seen.title, QStringLiteral("Dialog"));
    QCOMPARE(seen.heading, heading);
    // The body is compared by excerpt because it holds markup, and on failure the whole body is
    // printed.
    QVERIFY2(seen.body.contains(bodyExcerpt), qPrintable(seen.body));
    QCOMPARE(seen.backEnabled, backEnabled);
    QCOMPARE(seen.nextEnabled, nextEnabled);
    QVERIFY(seen.closeEnabled);
    QVERIFY(seen.allButtonsVisible);
}

// "<br>" must show as line breaks, never as literal text: the label must take the
// bodies for rich text, which the automatic format does for text that starts with a tag.
void TestTutorialDialog::bodiesAreRichText()
{
    TutorialDialog dialog;
    ModalDriver driver;
    QStringList bodies;
    Qt::TextFormat format = Qt::PlainText;
    // Reads the format once on page 1, then presses Next three times and reads each body,
    // collecting four pages in all before closing.
    const auto readAllPages = [&] {
        format = child<QLabel>(dialog, "text")->textFormat();
        bodies << child<QLabel>(dialog, "text")->text();
        for (int page = 2; page <= 4; ++page) {
            press(dialog, "pushButton_2");
            bodies << child<QLabel>(dialog, "text")->text();
        }
        press(dialog, "pushButton_3");
    };
    QVERIFY(driver.runModal(dialog, readAllPages));
    // AutoText together with mightBeRichText being true for every body means the label renders the
    // markup instead of showing tags.
    QCOMPARE(format, Qt::AutoText);
    QCOMPARE(bodies.size(), 4);
    for (const QString &body : bodies)
        QVERIFY2(Qt::mightBeRichText(body), qPrintable(body));
}

void TestTutorialDialog::extraHeightGoesToBody()
{
    TutorialDialog dialog;
    ModalDriver driver;
    QList<int> before;
    QList<int> after;
    // Measures in this order: the heading, the body and the Close button, which stands for the
    // button row.
    const auto heights = [&] {
        return QList<int>{child<QLabel>(dialog, "Heading")->height(),
                          child<QLabel>(dialog, "text")->height(),
                          child<QPushButton>(dialog, "pushButton_3")->height()};
    };
    const auto growAndClose = [&] {
        before = heights();
        // Heights are read straight after this call, so the test relies on the shown dialog's
        // layout reapplying geometry during the resize.
        dialog.resize(dialog.width(), dialog.height() + 200);
        after = heights();
        press(dialog, "pushButton_3");
    };
    QVERIFY(driver.runModal(dialog, growAndClose));
    QCOMPARE(after.at(0), before.at(0));
    // All 200 extra pixels must go to the body. For example, a body 300 high becomes 500, while
    // the heading and Close button keep their heights.
    QCOMPARE(after.at(1), before.at(1) + 200);
    QCOMPARE(after.at(2), before.at(2));
}

// The class is declared in this .cpp with Q_OBJECT, so its moc output is included below.
// QTEST_MAIN supplies main and runs the slots.
QTEST_MAIN(TestTutorialDialog)
#include "tst_tutorialdialog.moc"
