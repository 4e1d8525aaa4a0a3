#include "dialogs/changebackground.h"

#include "dialogs/changebackgroundform.h"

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
    form->showHeight();
}

void ChangeBackground::on_widthSlider_valueChanged(int)
{
    form->showWidth();
}

void ChangeBackground::on_buttonBox_accepted()
{
    // The sizes need no check: the sliders cannot leave 1 to 1000.
    if (!form->pictureAccepted(this))
        return;
    emit done(form->heightSlider->value(), form->widthSlider->value(), form->pathEdit->text());
    // Ended like Cancel: callers learn the outcome from done() alone, never from exec().
    close();
}

void ChangeBackground::on_buttonBox_rejected()
{
    close();
}

void ChangeBackground::on_pushButton_clicked()
{
    form->choosePicture(this);
}
