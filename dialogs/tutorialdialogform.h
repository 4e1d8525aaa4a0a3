#pragma once

class QDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;

// Builds and labels the tutorial's widget tree. Holds non-owning pointers: the
// widgets belong to the dialog's object tree, the inner layouts and the spacer to
// the dialog's layout.
struct TutorialDialogForm
{
    QVBoxLayout *verticalLayout = nullptr;
    QLabel *Heading = nullptr;
    QLabel *text = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QSpacerItem *horizontalSpacer = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *pushButton = nullptr;
    QPushButton *pushButton_2 = nullptr;
    QPushButton *pushButton_3 = nullptr;

    // Builds the tree, sets its texts, then connects the dialog's on_<object>_<signal> slots.
    void setupForm(QDialog *dialog);
    void retranslateForm(QDialog *dialog);

private:
    void createPageLabels(QDialog *dialog);
    void createButtonRow(QDialog *dialog);
};
