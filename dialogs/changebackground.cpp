#include "dialogs/changebackground.h"

#include "dialogs/changebackgroundform.h"
#include "dialogs/dialogwidgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>

ChangeBackground::ChangeBackground(QWidget *parent)
    : QDialog(parent), form(new ChangeBackgroundForm)
{
    form->setupForm(this);
}

ChangeBackground::~ChangeBackground()
{
    delete form;
}

void ChangeBackground::on_heightSlider_valueChanged(int)
{
    DialogWidgets::showCentimetres(form->heightDisplay, form->heightSlider);
}

void ChangeBackground::on_widthSlider_valueChanged(int)
{
    DialogWidgets::showCentimetres(form->widthDisplay, form->widthSlider);
}

void ChangeBackground::on_buttonBox_accepted()
{
    const QString path = form->pathEdit->text();
    // The sizes need no check: the sliders cannot leave 1 to 1000.
    if (!DialogWidgets::acceptablePicturePath(this, path))
        return;
    emit done(form->heightSlider->value(), form->widthSlider->value(), path);
    // Ended like Cancel: callers learn the outcome from done() alone, never from exec().
    close();
}

void ChangeBackground::on_buttonBox_rejected()
{
    close();
}

void ChangeBackground::on_pushButton_clicked()
{
    // A cancelled file dialog returns an empty path, which clears the field on purpose:
    // OK then refuses it until a picture is chosen again.
    form->pathEdit->setText(DialogWidgets::choosePicture(this));
}
