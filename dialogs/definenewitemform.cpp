#include "dialogs/definenewitemform.h"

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
constexpr int largestSize = 300;
constexpr int startSize = 100;

} // namespace

void DefineNewItemForm::setupForm(QDialog *dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName("DefineNewItem");
    dialog->resize(477, 364);
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName("gridLayout");
    createNameRow(dialog);
    createSizeRows(dialog);
    createPictureRow(dialog);
    createButtonRow(dialog);

    // Created after the button box although it sits in row 1, so it comes last in
    // the tab order; users of the dialog are used to that order.
    heightSlider = DialogWidgets::createSizeSlider(dialog, "heightSlider", smallestSize, largestSize, startSize);
    gridLayout->addWidget(heightSlider, 1, 1, 1, 2);

    // Slots are connected last, so the sliders' own setup above never reaches the
    // display slots: the displays keep their first texts until the user moves a slider.
    retranslateForm(dialog);
    QMetaObject::connectSlotsByName(dialog);
}

void DefineNewItemForm::createNameRow(QDialog *dialog)
{
    label = DialogWidgets::createLabel(dialog, "label", captionWidth);
    gridLayout->addWidget(label, 0, 0, 1, 1);
    nameEdit = new QLineEdit(dialog);
    nameEdit->setObjectName("nameEdit");
    gridLayout->addWidget(nameEdit, 0, 1, 1, 2);
    horizontalSpacer = new QSpacerItem(80, 22, QSizePolicy::Fixed, QSizePolicy::Minimum);
    gridLayout->addItem(horizontalSpacer, 0, 3, 1, 1);
}

void DefineNewItemForm::createSizeRows(QDialog *dialog)
{
    label_5 = DialogWidgets::createLabel(dialog, "label_5", captionWidth);
    gridLayout->addWidget(label_5, 1, 0, 1, 1);
    heightDisplay = DialogWidgets::createLabel(dialog, "heightDisplay", displayWidth);
    gridLayout->addWidget(heightDisplay, 1, 3, 1, 1);
    label_3 = DialogWidgets::createLabel(dialog, "label_3", captionWidth);
    gridLayout->addWidget(label_3, 2, 0, 1, 1);
    widthSlider = DialogWidgets::createSizeSlider(dialog, "widthSlider", smallestSize, largestSize, startSize);
    gridLayout->addWidget(widthSlider, 2, 1, 1, 2);
    widthDisplay = DialogWidgets::createLabel(dialog, "widthDisplay", displayWidth);
    gridLayout->addWidget(widthDisplay, 2, 3, 1, 1);
}

void DefineNewItemForm::createPictureRow(QDialog *dialog)
{
    label_4 = DialogWidgets::createLabel(dialog, "label_4", captionWidth);
    gridLayout->addWidget(label_4, 3, 0, 1, 1);
    pathEdit = new QLineEdit(dialog);
    pathEdit->setObjectName("pathEdit");
    // The path comes from the file dialog alone, which spares the user typing it.
    pathEdit->setEnabled(false);
    gridLayout->addWidget(pathEdit, 3, 1, 1, 2);
    pushButton = DialogWidgets::createBrowseButton(dialog, displayWidth);
    gridLayout->addWidget(pushButton, 3, 3, 1, 1);
}

void DefineNewItemForm::createButtonRow(QDialog *dialog)
{
    horizontalSpacer_2 = new QSpacerItem(207, 30, QSizePolicy::Expanding, QSizePolicy::Minimum);
    gridLayout->addItem(horizontalSpacer_2, 4, 0, 1, 2);
    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName("buttonBox");
    buttonBox->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    gridLayout->addWidget(buttonBox, 4, 2, 1, 2);
}

void DefineNewItemForm::retranslateForm(QDialog *dialog)
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("DefineNewItem", text, nullptr);
    };
    dialog->setWindowTitle(tr("Dialog"));
    label->setText(tr("Name:"));
    label_5->setText(tr("Height:"));
    heightDisplay->setText(tr("100 cm"));
    label_3->setText(tr("Width:"));
    widthDisplay->setText(tr("100 cm"));
    label_4->setText(tr("Picture:"));
    pushButton->setText(tr("Browse..."));
}
