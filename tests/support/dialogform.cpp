/*
 * Helpers that work a form's widgets by object name through QTest mouse and key events, and check
 * what they find with QCOMPARE and QVERIFY, so a mismatch fails the calling test. Wherever a press
 * opens a message box or file dialog, the ModalDriver is given its answer first, since the modal
 * loop runs inside the press.
 */
#include "dialogform.h"

#include "modaldriver.h"

#include <QImageReader>
#include <QAbstractButton>
#include <QDialog>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

namespace DialogForm {

void press(const QWidget &form, const char *buttonName)
{
    QTest::mouseClick(child<QPushButton>(form, buttonName), Qt::LeftButton);
}

void press(const QWidget &form, QDialogButtonBox::StandardButton which)
{
    QTest::mouseClick(child<QDialogButtonBox>(form, "buttonBox")->button(which), Qt::LeftButton);
}

void endWithoutOk(QDialog &dialog, Ending ending)
{
    // Each Ending takes its own route: a click on Cancel, an Escape key event, or a close request.
    switch (ending) {
    case Ending::CancelButton:
        press(dialog, QDialogButtonBox::Cancel);
        break;
    case Ending::EscapeKey:
        QTest::keyClick(&dialog, Qt::Key_Escape);
        break;
    case Ending::WindowClosed:
        dialog.close();
        break;
    }
}

void compareGrid(const QWidget &form, const QList<Cell> &cells)
{
    QStringList expectedOrder;
    for (const Cell &cell : cells)
        expectedOrder << QString::fromLatin1(cell.name);
    QStringList createdOrder;
    // Direct children only, in the order findChildren returns them; the layout is no widget, and
    // widgets nested deeper are left out.
    for (const QWidget *widget : form.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        createdOrder << widget->objectName();
    QCOMPARE(createdOrder, expectedOrder);

    auto *grid = child<QGridLayout>(form, "gridLayout");
    QVERIFY(grid);
    for (const Cell &cell : cells) {
        // indexOf gives -1 for a widget outside the grid; the cell's name then labels the failure.
        const int index = grid->indexOf(child<QWidget>(form, cell.name));
        QVERIFY2(index >= 0, cell.name);
        int row = -1, column = -1, rowSpan = -1, columnSpan = -1;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        // Compared as lists, so a failure shows all four numbers at once.
        QCOMPARE(QList<int>({row, column, rowSpan, columnSpan}),
                 QList<int>({cell.row, cell.column, cell.rowSpan, cell.columnSpan}));
    }
}

namespace {

QString focusName(const QWidget *widget)
{
    // An unnamed button is known by its text without mnemonic marks: "&Cancel" gives "Cancel".
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget);
        button && widget->objectName().isEmpty()) {
        return QString(button->text()).remove(QLatin1Char('&'));
    }
    return widget->objectName();
}

// The dialogs' second filter: every format Qt's readers report, in both cases.
QString allPicturesFilter()
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << "*." + QString::fromLatin1(format) << "*." + QString::fromLatin1(format).toUpper();
    return QStringLiteral("All pictures (%1)").arg(patterns.join(' '));
}

} // namespace

QStringList tabOrder(QDialog &dialog)
{
    QStringList order;
    const QWidget *first = dialog.focusWidget();
    // A dialog with no focus widget yields an empty order.
    if (!first)
        return order;
    order << focusName(first);
    // Bounded, so that a focus chain without a way back fails instead of hanging.
    for (int step = 0; step < 32; ++step) {
        // Sent to whichever widget has the focus now, so each press moves on from the last.
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
        if (dialog.focusWidget() == first)
            return order;
        order << focusName(dialog.focusWidget());
    }
    // Marks an order that went 32 steps without returning to the first widget.
    order << QStringLiteral("(no way back to the first)");
    return order;
}

void comparePictureControls(const QWidget &form, int sliderMaximum)
{
    for (const char *name : {"heightSlider", "widthSlider"}) {
        const auto *slider = child<QSlider>(form, name);
        QVERIFY2(slider, name);
        QCOMPARE(slider->minimum(), 1);
        QCOMPARE(slider->maximum(), sliderMaximum);
        QCOMPARE(slider->orientation(), Qt::Horizontal);
    }
    QVERIFY(!child<QLineEdit>(form, "pathEdit")->isEnabled());
    QCOMPARE(child<QPushButton>(form, "pushButton")->text(), QStringLiteral("Browse..."));
}

void setSizes(const QWidget &form, int height, int width)
{
    child<QSlider>(form, "heightSlider")->setValue(height);
    child<QSlider>(form, "widthSlider")->setValue(width);
}

Refusal pressRefusedOk(ModalDriver &driver, QDialog &dialog,
                       const std::function<QStringList()> &fields)
{
    Refusal refusal;
    // Read before OK, and the driver told where to record the box, because the box is shown and
    // answered within the press.
    refusal.before = fields();
    driver.answerMessageBox(&refusal.shown);
    press(dialog, QDialogButtonBox::Ok);
    // Read before Cancel ends the dialog, since being visible now means OK kept it open.
    refusal.stayedOpen = dialog.isVisible();
    refusal.after = fields();
    press(dialog, QDialogButtonBox::Cancel);
    return refusal;
}

void compareRefusal(const Refusal &refusal, const QString &title, const QString &text)
{
    QCOMPARE(refusal.shown.size(), 1);
    QCOMPARE(refusal.shown.at(0).title, title);
    QCOMPARE(refusal.shown.at(0).text, text);
    QCOMPARE(refusal.shown.at(0).buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(refusal.stayedOpen);
    QCOMPARE(refusal.after, refusal.before);
}

QString PictureFolder::save(const QString &fileName)
{
    // An unusable temporary folder gives an empty path, as does a failed save.
    if (!folder.isValid())
        return {};
    // A 4 by 4 dark red square: small, but a real PNG file.
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    const QString path = folder.filePath(fileName);
    return image.save(path, "PNG") ? path : QString();
}

void browse(ModalDriver &driver, const QWidget &form, const QString &path)
{
    // Primed before the press that opens the dialog, which runs within the press.
    driver.answerFileDialog(path, QStringLiteral("Load"),
                            {QStringLiteral("Images (*.png *.jpg *.jpeg)"), allPicturesFilter(),
                             QStringLiteral("All files (*)")});
    press(form, "pushButton");
}

QStringList pictureFields(const QWidget &form)
{
    return {child<QLineEdit>(form, "pathEdit")->text(),
            QString::number(child<QSlider>(form, "heightSlider")->value()),
            child<QLabel>(form, "heightDisplay")->text(),
            QString::number(child<QSlider>(form, "widthSlider")->value()),
            child<QLabel>(form, "widthDisplay")->text()};
}

} // namespace DialogForm
