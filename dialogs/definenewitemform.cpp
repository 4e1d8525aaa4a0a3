#include "dialogs/definenewitemform.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>

void DefineNewItemForm::setupForm(QDialog *dialog)
{
    createGrid(dialog, "DefineNewItem");
    createNameRow(dialog);
    // The height slider is created last although it sits in the first of these rows,
    // so it comes last in the tab order; users of the dialog are used to that order.
    createPieces(dialog, {.first = 1, .largestSize = 300, .startSize = 100},
                 {Piece::HeightCaption, Piece::HeightDisplay, Piece::WidthCaption,
                  Piece::WidthSlider, Piece::WidthDisplay, Piece::PictureCaption,
                  Piece::PathEdit, Piece::BrowseButton, Piece::ButtonSpacer, Piece::ButtonBox,
                  Piece::HeightSlider});

    // Slots are connected last, so the sliders' own setup above never reaches the
    // display slots: the displays keep their first texts until the user moves a slider.
    retranslateForm(dialog);
    QMetaObject::connectSlotsByName(dialog);
}

void DefineNewItemForm::createNameRow(QDialog *dialog)
{
    label = createCaption(dialog, "label");
    gridLayout->addWidget(label, 0, 0, 1, 1);
    nameEdit = new QLineEdit(dialog);
    nameEdit->setObjectName("nameEdit");
    gridLayout->addWidget(nameEdit, 0, 1, 1, 2);
    horizontalSpacer = new QSpacerItem(80, 22, QSizePolicy::Fixed, QSizePolicy::Minimum);
    gridLayout->addItem(horizontalSpacer, 0, 3, 1, 1);
}

void DefineNewItemForm::retranslateForm(QDialog *dialog)
{
    retranslatePieces(dialog, "DefineNewItem", "100 cm");
    label->setText(QCoreApplication::translate("DefineNewItem", "Name:", nullptr));
}

bool DefineNewItemForm::nameAccepted(QWidget *dialog) const
{
    return fieldAccepted(dialog, nameEdit, QStringLiteral("Name not accepted."),
                         QStringLiteral("name"));
}
