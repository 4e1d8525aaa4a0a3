#pragma once

#include "dialogs/pictureform.h"

// Builds and labels the new item dialog's widget tree: a name row above the picture
// dialogs' shared rows. Holds non-owning pointers: the widgets belong to the dialog's
// object tree and the spacers to its layout.
struct DefineNewItemForm : PictureForm
{
    QLabel *label = nullptr; // "Name:"
    QLineEdit *nameEdit = nullptr;
    QSpacerItem *horizontalSpacer = nullptr;

    // Builds the tree, sets its texts, then connects the dialog's on_<object>_<signal> slots.
    void setupForm(QDialog *dialog);
    void retranslateForm(QDialog *dialog);

    // Refuses an empty name, and one that a plan file could not store.
    bool nameAccepted(QWidget *dialog) const;

private:
    void createNameRow(QDialog *dialog);
};
