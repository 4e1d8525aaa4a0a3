#pragma once

class QDialog;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpacerItem;

// Builds and labels the new item dialog's widget tree. Holds non-owning pointers:
// the widgets belong to the dialog's object tree and the spacers to its layout.
struct DefineNewItemForm
{
    QGridLayout *gridLayout = nullptr;
    QLabel *label = nullptr;
    QLineEdit *nameEdit = nullptr;
    QSpacerItem *horizontalSpacer = nullptr;
    QLabel *label_5 = nullptr;
    QLabel *heightDisplay = nullptr;
    QLabel *label_3 = nullptr;
    QSlider *widthSlider = nullptr;
    QLabel *widthDisplay = nullptr;
    QLabel *label_4 = nullptr;
    QLineEdit *pathEdit = nullptr;
    QPushButton *pushButton = nullptr;
    QSpacerItem *horizontalSpacer_2 = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
    QSlider *heightSlider = nullptr;

    // Builds the tree, sets its texts, then connects the dialog's on_<object>_<signal> slots.
    void setupForm(QDialog *dialog);
    void retranslateForm(QDialog *dialog);

private:
    void createNameRow(QDialog *dialog);
    void createSizeRows(QDialog *dialog);
    void createPictureRow(QDialog *dialog);
    void createButtonRow(QDialog *dialog);
};
