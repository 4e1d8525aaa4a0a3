#include "dialogs/changebackgroundform.h"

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

QLabel *createLabel(QDialog *dialog, const char *objectName, int maximumWidth)
{
    auto *label = new QLabel(dialog);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setMaximumSize(QSize(maximumWidth, QWIDGETSIZE_MAX));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QSlider *createSizeSlider(QDialog *dialog, const char *objectName)
{
    auto *slider = new QSlider(dialog);
    slider->setObjectName(QString::fromLatin1(objectName));
    slider->setMinimum(smallestSize);
    slider->setMaximum(largestSize);
    slider->setValue(startSize);
    return slider;
}

QPushButton *createBrowseButton(QDialog *dialog)
{
    auto *button = new QPushButton(dialog);
    button->setObjectName("pushButton");
    // Ignored lets the grid size the button to its cell instead of to its text.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(0);
    policy.setHeightForWidth(button->sizePolicy().hasHeightForWidth());
    button->setSizePolicy(policy);
    button->setMaximumSize(QSize(displayWidth, QWIDGETSIZE_MAX));
    return button;
}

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
    label_3 = createLabel(dialog, "label_3", captionWidth);
    gridLayout->addWidget(label_3, 1, 0, 1, 1);
    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName("buttonBox");
    buttonBox->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    gridLayout->addWidget(buttonBox, 3, 2, 1, 2);
    heightSlider = createSizeSlider(dialog, "heightSlider");
    heightSlider->setOrientation(Qt::Horizontal);
    gridLayout->addWidget(heightSlider, 0, 1, 1, 2);
    label_5 = createLabel(dialog, "label_5", captionWidth);
    gridLayout->addWidget(label_5, 0, 0, 1, 1);
    widthDisplay = createLabel(dialog, "widthDisplay", displayWidth);
    gridLayout->addWidget(widthDisplay, 1, 3, 1, 1);
    horizontalSpacer = new QSpacerItem(207, 30, QSizePolicy::Expanding, QSizePolicy::Minimum);
    gridLayout->addItem(horizontalSpacer, 3, 0, 1, 2);
}

void ChangeBackgroundForm::createSecondHalf(QDialog *dialog)
{
    widthSlider = createSizeSlider(dialog, "widthSlider");
    widthSlider->setSliderPosition(startSize);
    widthSlider->setOrientation(Qt::Horizontal);
    gridLayout->addWidget(widthSlider, 1, 1, 1, 2);
    pushButton = createBrowseButton(dialog);
    gridLayout->addWidget(pushButton, 2, 3, 1, 1);
    heightDisplay = createLabel(dialog, "heightDisplay", displayWidth);
    gridLayout->addWidget(heightDisplay, 0, 3, 1, 1);
    pathEdit = new QLineEdit(dialog);
    pathEdit->setObjectName("pathEdit");
    // The path comes from the file dialog alone, which spares the user typing it.
    pathEdit->setEnabled(false);
    gridLayout->addWidget(pathEdit, 2, 1, 1, 2);
    label_4 = createLabel(dialog, "label_4", captionWidth);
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
