#include "dialogs/changebackgroundform.h"

#include "dialogs/dialogwidgets.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>

namespace {

constexpr int captionWidth = 50;
constexpr int displayWidth = 80;
constexpr int smallestSize = 1;
constexpr int largestSize = 1000;
constexpr int startSize = 500;

} // namespace

// The widgets are created in an order unrelated to their rows. The order fixes the
// tab order (buttons first, then the sliders and "Browse..."), which users of the
// dialog are used to, so it is kept.
void ChangeBackgroundForm::setupForm(QDialog *dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName("ChangeBackground");
    dialog->resize(477, 364);
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName("gridLayout");
    createFirstHalf(dialog);
    createSecondHalf(dialog);

    // Slots are connected last, so the sliders' own setup above never reaches the
    // display slots: the displays keep their first texts until the user moves a slider.
    retranslateForm(dialog);
    QMetaObject::connectSlotsByName(dialog);
}

void ChangeBackgroundForm::createFirstHalf(QDialog *dialog)
{
    label_3 = DialogWidgets::createLabel(dialog, "label_3", captionWidth);
    gridLayout->addWidget(label_3, 1, 0, 1, 1);
    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName("buttonBox");
    buttonBox->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    gridLayout->addWidget(buttonBox, 3, 2, 1, 2);
    heightSlider = DialogWidgets::createSizeSlider(dialog, "heightSlider", smallestSize, largestSize, startSize);
    gridLayout->addWidget(heightSlider, 0, 1, 1, 2);
    label_5 = DialogWidgets::createLabel(dialog, "label_5", captionWidth);
    gridLayout->addWidget(label_5, 0, 0, 1, 1);
    widthDisplay = DialogWidgets::createLabel(dialog, "widthDisplay", displayWidth);
    gridLayout->addWidget(widthDisplay, 1, 3, 1, 1);
    horizontalSpacer = new QSpacerItem(207, 30, QSizePolicy::Expanding, QSizePolicy::Minimum);
    gridLayout->addItem(horizontalSpacer, 3, 0, 1, 2);
}

void ChangeBackgroundForm::createSecondHalf(QDialog *dialog)
{
    widthSlider = DialogWidgets::createSizeSlider(dialog, "widthSlider", smallestSize, largestSize, startSize);
    widthSlider->setSliderPosition(startSize);
    gridLayout->addWidget(widthSlider, 1, 1, 1, 2);
    pushButton = DialogWidgets::createBrowseButton(dialog, displayWidth);
    gridLayout->addWidget(pushButton, 2, 3, 1, 1);
    heightDisplay = DialogWidgets::createLabel(dialog, "heightDisplay", displayWidth);
    gridLayout->addWidget(heightDisplay, 0, 3, 1, 1);
    pathEdit = new QLineEdit(dialog);
    pathEdit->setObjectName("pathEdit");
    // The path comes from the file dialog alone, which spares the user typing it.
    pathEdit->setEnabled(false);
    gridLayout->addWidget(pathEdit, 2, 1, 1, 2);
    label_4 = DialogWidgets::createLabel(dialog, "label_4", captionWidth);
    gridLayout->addWidget(label_4, 2, 0, 1, 1);
}

void ChangeBackgroundForm::retranslateForm(QDialog *dialog)
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("ChangeBackground", text, nullptr);
    };
    dialog->setWindowTitle(tr("Dialog"));
    label_3->setText(tr("Width:"));
    label_5->setText(tr("Height:"));
    widthDisplay->setText(tr("500 cm"));
    pushButton->setText(tr("Browse..."));
    heightDisplay->setText(tr("500 cm"));
    label_4->setText(tr("Picture:"));
}
