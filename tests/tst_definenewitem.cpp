#include "dialogs/definenewitem.h"
#include "support/dialogform.h"
#include "support/modaldriver.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardPaths>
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

} // namespace

// The checks of the name, which only the new item dialog asks for; what it shares with
// the background dialog is tested with both in tst_picturedialogs.
class TestDefineNewItem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void refusedNameKeepsDialogOpen_data();
    void refusedNameKeepsDialogOpen();

private:
    PictureFolder pictures;
    QString picture;
};

void TestDefineNewItem::initTestCase()
{
    // The file dialog remembers its last folder in the settings; keep that out of $HOME.
    QStandardPaths::setTestModeEnabled(true);
    picture = pictures.save(QStringLiteral("chair.png"));
    QVERIFY(!picture.isEmpty());
}

void TestDefineNewItem::refusedNameKeepsDialogOpen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QStringList>("browsed"); // one file dialog each
    QTest::addColumn<QString>("text");

    const QString blankName = QStringLiteral("Sorry, the name cannot be left blank.");
    const QString brokenName = QStringLiteral(
        "Sorry, the name cannot contain a line break or another control character.");

    QTest::newRow("name and path empty: only the name is refused")
        << "" << false << QStringList{} << blankName;
    QTest::newRow("pasted name with line feed")
        << "chair\nleg" << true << QStringList{picture} << brokenName;
    QTest::newRow("pasted name with carriage return")
        << "chair\rleg" << true << QStringList{picture} << brokenName;
    QTest::newRow("pasted name with an escape character")
        << "chair\x1b[0m" << true << QStringList{picture} << brokenName;
    QTest::newRow("name with line break refused before empty path")
        << "chair\nleg" << true << QStringList{} << brokenName;
}

void TestDefineNewItem::refusedNameKeepsDialogOpen()
{
    QFETCH(QString, name);
    QFETCH(bool, pasted);
    QFETCH(QStringList, browsed);
    QFETCH(QString, text);

    DefineNewItem dialog;
    ModalDriver driver;
    QSignalSpy spy(&dialog, &DefineNewItem::done);
    Refusal refusal;
    const auto fillInAndConfirm = [&] {
        pasted ? pasteName(dialog, name) : typeName(dialog, name);
        setSizes(dialog, 120, 80);
        for (const QString &path : browsed)
            browse(driver, dialog, path);
        refusal = pressRefusedOk(driver, dialog, [&] { return fields(dialog); });
    };
    QVERIFY(driver.runModal(dialog, fillInAndConfirm));
    QCOMPARE(refusal.before.at(0), name);
    QCOMPARE(refusal.before.at(1), browsed.isEmpty() ? QString() : browsed.last());
    compareRefusal(refusal, QStringLiteral("Name not accepted."), text);
    QCOMPARE(spy.count(), 0);
}

QTEST_MAIN(TestDefineNewItem)
#include "tst_definenewitem.moc"
