/*
 * Builds the tutorial dialog's widgets: a bold heading label and a word-wrapped body label stacked
 * in a vertical layout, then a row holding a spacer and three buttons. setupForm runs the steps in
 * a fixed order. The vertical layout comes first because both create functions add to it. Texts
 * are set only once the widgets exist. Slots are connected last, so each button already has the
 * object name that the dialog's on_<name>_clicked slots are matched against.
 */
#include "dialogs/tutorialdialogform.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Replaces the widget's size policy with the given directions at zero stretch, carrying over only
// its current height-for-width flag.
void setPolicy(QWidget *widget, QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical)
{
    QSizePolicy policy(horizontal, vertical);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(0);
    policy.setHeightForWidth(widget->sizePolicy().hasHeightForWidth());
    widget->setSizePolicy(policy);
}

// Expanding buttons share the row's width evenly whatever their texts.
QPushButton *createButton(QDialog *dialog, const char *objectName)
{
    auto *button = new QPushButton(dialog);
    button->setObjectName(QString::fromLatin1(objectName));
    setPolicy(button, QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace

void TutorialDialogForm::setupForm(QDialog *dialog)
{
    // A name the caller already gave the dialog is kept.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName("TutorialDialog");
    dialog->resize(418, 413);
    setPolicy(dialog, QSizePolicy::Preferred, QSizePolicy::Fixed);
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName("verticalLayout");
    createPageLabels(dialog);
    createButtonRow(dialog);
    retranslateForm(dialog);
    QMetaObject::connectSlotsByName(dialog);
}

// Only the body may grow, so a taller window gives all its extra height to the text.
void TutorialDialogForm::createPageLabels(QDialog *dialog)
{
    Heading = new QLabel(dialog);
    Heading->setObjectName("Heading");
    setPolicy(Heading, QSizePolicy::Preferred, QSizePolicy::Fixed);
    QFont font;
    font.setBold(true);
    Heading->setFont(font);
    Heading->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    verticalLayout->addWidget(Heading);

    text = new QLabel(dialog);
    text->setObjectName("text");
    setPolicy(text, QSizePolicy::Preferred, QSizePolicy::Expanding);
    text->setMinimumSize(QSize(0, 0));
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setWordWrap(true);
    verticalLayout->addWidget(text);
}

void TutorialDialogForm::createButtonRow(QDialog *dialog)
{
    // Created without a parent; the outer vertical layout takes it over when it is added below.
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName("horizontalLayout_2");
    // The 40 by 20 expanding spacer sits left of the buttons and takes a share of any spare width.
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout_2->addItem(horizontalSpacer);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName("horizontalLayout");
    // Buttons in order: pushButton is "<< Back", pushButton_2 is "Next >>", pushButton_3 is
    // "Close", matching the dialog's three slots.
    pushButton = createButton(dialog, "pushButton");
    // The tutorial opens on its first page, where there is nothing to go back to.
    pushButton->setEnabled(false);
    horizontalLayout->addWidget(pushButton);
    pushButton_2 = createButton(dialog, "pushButton_2");
    horizontalLayout->addWidget(pushButton_2);
    pushButton_3 = createButton(dialog, "pushButton_3");
    horizontalLayout->addWidget(pushButton_3);

    horizontalLayout_2->addLayout(horizontalLayout);
    verticalLayout->addLayout(horizontalLayout_2);
}

void TutorialDialogForm::retranslateForm(QDialog *dialog)
{
    // Every text is translated in the "TutorialDialog" context whatever the dialog's object name
    // is.
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("TutorialDialog", text, nullptr);
    };
    dialog->setWindowTitle(tr("Dialog"));
    // Placeholders only: the dialog puts its first page in before it is ever shown.
    Heading->setText(tr("text"));
    text->setText(tr("text\n"));
    pushButton->setText(tr("<< Back"));
    pushButton_2->setText(tr("Next >>"));
    pushButton_3->setText(tr("Close"));
}
