#include "dialogs/changebackgroundform.h"

#include <QDialog>

void ChangeBackgroundForm::setupForm(QDialog *dialog)
{
    createGrid(dialog, "ChangeBackground");
    // The pieces are created in an order unrelated to their rows. The order fixes the
    // tab order (buttons first, then the sliders and "Browse..."), which users of the
    // dialog are used to, so it is kept.
    createPieces(dialog, {.first = 0, .largestSize = 1000, .startSize = 500},
                 {Piece::WidthCaption, Piece::ButtonBox, Piece::HeightSlider,
                  Piece::HeightCaption, Piece::WidthDisplay, Piece::ButtonSpacer,
                  Piece::WidthSlider, Piece::BrowseButton, Piece::HeightDisplay, Piece::PathEdit,
                  Piece::PictureCaption});

    // Slots are connected last, so the sliders' own setup above never reaches the
    // display slots: the displays keep their first texts until the user moves a slider.
    retranslateForm(dialog);
    QMetaObject::connectSlotsByName(dialog);
}

void ChangeBackgroundForm::retranslateForm(QDialog *dialog)
{
    retranslatePieces(dialog, "ChangeBackground", "500 cm");
}
