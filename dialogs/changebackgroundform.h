#pragma once

#include "dialogs/pictureform.h"

// Builds and labels the background dialog's widget tree: the picture dialogs' shared
// rows alone. Holds non-owning pointers: the widgets belong to the dialog's object
// tree and the spacer to its layout.
struct ChangeBackgroundForm : PictureForm
{
    // Builds the tree, sets its texts, then connects the dialog's on_<object>_<signal> slots.
    void setupForm(QDialog *dialog);
    void retranslateForm(QDialog *dialog);
};
