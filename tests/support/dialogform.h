#pragma once

#include "modaldriver.h"

#include <QDialogButtonBox>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>

class QDialog;

// Short ways into the dialogs built from forms, by the object names the forms give
// their widgets, and the user's ways of working them.
namespace DialogForm {

template <typename T>
T *child(const QWidget &form, const char *objectName)
{
    return form.findChild<T *>(QString::fromLatin1(objectName));
}

// Clicks a push button of the form with the left mouse button.
void press(const QWidget &form, const char *buttonName);
// Clicks one of the standard buttons in the form's "buttonBox".
void press(const QWidget &form, QDialogButtonBox::StandardButton which);

// The ways a user leaves a dialog without confirming it.
enum class Ending { CancelButton, EscapeKey, WindowClosed };
void endWithoutOk(QDialog &dialog, Ending ending);

// A widget's place in the form's "gridLayout".
struct Cell
{
    const char *name;
    int row, column, rowSpan, columnSpan;
};
// Compares the form's widgets, in creation order (which is also the tab order), with
// the cells, and each widget's place in the grid with its cell.
void compareGrid(const QWidget &form, const QList<Cell> &cells);
// Where the Tab key takes the focus in the shown dialog, from the widget that has it
// when the dialog opens round to the last one before it: object names, and the texts
// of the unnamed buttons of a button box.
QStringList tabOrder(QDialog &dialog);

// The two picture dialogs share these controls: height and width sliders, each with
// a display, and a read-only path that Browse... fills.
// Compares them with how the forms build them, the sliders going from 1 to sliderMaximum.
void comparePictureControls(const QWidget &form, int sliderMaximum);
void setSizes(const QWidget &form, int height, int width);
// What pressing OK did when the dialog refused its input: the message boxes it showed,
// whether it stayed open, and its fields as the test reads them before and after.
struct Refusal
{
    QList<ModalDriver::Message> shown;
    bool stayedOpen = false;
    QStringList before;
    QStringList after;
};
// Presses OK in the shown dialog, answering the message box it should show, then
// leaves the dialog with Cancel.
Refusal pressRefusedOk(ModalDriver &driver, QDialog &dialog,
                       const std::function<QStringList()> &fields);
// Fails unless OK showed one box, titled title, saying text, with a lone OK button, and
// left the dialog open with every field as it was.
void compareRefusal(const Refusal &refusal, const QString &title, const QString &text);

// Small picture files in a temporary folder, for the file dialog to pick.
class PictureFolder
{
public:
    // Saves a picture as fileName in the folder and returns its path; empty on failure.
    QString save(const QString &fileName);

private:
    QTemporaryDir folder;
};
// Picks path in the file dialog that Browse... opens; an empty path cancels it.
void browse(ModalDriver &driver, const QWidget &form, const QString &path);
// Path, height, height display, width, width display: that part as the user sees it.
QStringList pictureFields(const QWidget &form);

} // namespace DialogForm

Q_DECLARE_METATYPE(DialogForm::Ending)
