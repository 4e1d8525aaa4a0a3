#pragma once

#include <QString>

class QDialog;
class QLabel;
class QPushButton;
class QSlider;
class QWidget;

// Pieces that the new item and background dialogs share: how their widgets are
// made, how a size is shown, and which texts they accept.
namespace DialogWidgets {

// A label centred in its cell and at most maximumWidth wide.
QLabel *createLabel(QDialog *dialog, const char *objectName, int maximumWidth);
// A horizontal slider over [minimum, maximum] starting at value.
QSlider *createSizeSlider(QDialog *dialog, const char *objectName, int minimum, int maximum,
                          int value);
// The "Browse..." button, sized by its grid cell rather than by its text.
QPushButton *createBrowseButton(QDialog *dialog, int maximumWidth);

// Shows the slider's value followed directly by "cm", as in "150cm".
void showCentimetres(QLabel *display, const QSlider *slider);
// Asks for a picture file; empty when the user cancels.
QString choosePicture(QWidget *parent);

// Shows the refusal and returns false, so a check can end with `return refuse(...)`.
bool refuse(QWidget *parent, const QString &title, const QString &text);
// Refuses an empty picture path, and one that a plan file could not store.
bool acceptablePicturePath(QWidget *parent, const QString &path);

} // namespace DialogWidgets
