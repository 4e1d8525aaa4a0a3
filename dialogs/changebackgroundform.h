#pragma once

class QDialog;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpacerItem;

// Builds and labels the background dialog's widget tree. Holds non-owning pointers:
// the widgets belong to the dialog's object tree and the spacer to its layout.
struct ChangeBackgroundForm
{
    QGridLayout *gridLayout = nullptr;
    QLabel *label_3 = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
    QSlider *heightSlider = nullptr;
    QLabel *label_5 = nullptr;
    QLabel *widthDisplay = nullptr;
    QSpacerItem *horizontalSpacer = nullptr;
    QSlider *widthSlider = nullptr;
    QPushButton *pushButton = nullptr;
    QLabel *heightDisplay = nullptr;
    QLineEdit *pathEdit = nullptr;
    QLabel *label_4 = nullptr;

    // Builds the tree, sets its texts, then connects the dialog's on_<object>_<signal> slots.
    void setupForm(QDialog *dialog);
    void retranslateForm(QDialog *dialog);

private:
    void createFirstHalf(QDialog *dialog);
    void createSecondHalf(QDialog *dialog);
};
