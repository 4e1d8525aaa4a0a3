/*
 * Builds the widgets that the picture dialogs share and checks the texts they accept. Each create
 * function makes a child of the dialog, gives it an object name so that connectSlotsByName can
 * match the dialog's on_<object>_<signal> slots, and returns it for the caller to place. The check
 * functions report each refusal through refuse(), so every failing check shows one message and
 * returns false.
 */
#include "dialogs/dialogwidgets.h"

#include "plan/planfilewriter.h"

#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>

namespace DialogWidgets {

QLabel *createLabel(QDialog *dialog, const char *objectName, int maximumWidth)
{
    auto *label = new QLabel(dialog);
    // The object name is what slot matching relies on, so renaming it silently disconnects the
    // dialog's slot.
    label->setObjectName(QString::fromLatin1(objectName));
    // Only the width is capped; QWIDGETSIZE_MAX leaves the height free.
    label->setMaximumSize(QSize(maximumWidth, QWIDGETSIZE_MAX));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QSlider *createSizeSlider(QDialog *dialog, const char *objectName, int minimum, int maximum,
                          int value)
{
    auto *slider = new QSlider(dialog);
    slider->setObjectName(QString::fromLatin1(objectName));
    slider->setMinimum(minimum);
    slider->setMaximum(maximum);
    // The value is set after the range because QSlider clamps it. Set first, under the default
    // range of 0 to 99, a value of 500 would be stored as 99.
    slider->setValue(value);
    slider->setOrientation(Qt::Horizontal);
    return slider;
}

QPushButton *createBrowseButton(QDialog *dialog, int maximumWidth)
{
    auto *button = new QPushButton(dialog);
    // This name is what the dialogs' on_pushButton_clicked slot is matched against.
    button->setObjectName("pushButton");
    // Ignored lets the grid size the button to its cell instead of to its text.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(0);
    // Keeps the button's own height-for-width setting while replacing the rest of the policy.
    policy.setHeightForWidth(button->sizePolicy().hasHeightForWidth());
    button->setSizePolicy(policy);
    button->setMaximumSize(QSize(maximumWidth, QWIDGETSIZE_MAX));
    return button;
}

void showCentimetres(QLabel *display, const QSlider *slider)
{
    // Reads the slider itself rather than a signal's value, so the display always
    // shows what OK would report.
    display->setText(QString::number(slider->value()) + QStringLiteral("cm"));
}

QString choosePicture(QWidget *parent)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Load"), QString(),
                                        QStringLiteral("Images (*.png *.jpg *.jpeg)"));
}

bool refuse(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::information(parent, title, text);
    return false;
}

bool acceptablePicturePath(QWidget *parent, const QString &path)
{
    const QString title = QStringLiteral("Path not accepted.");
    // Emptiness is checked first, so a blank path gets the blank-path message rather than the
    // storability one.
    if (path.isEmpty())
        return refuse(parent, title, QStringLiteral("Sorry, the path of the icon cannot be left blank."));
    if (!PlanFileWriter::isStorable(path)) {
        return refuse(parent, title,
                      QStringLiteral("Sorry, the path of the icon cannot contain a line break or "
                                     "another control character."));
    }
    return true;
}

} // namespace DialogWidgets
