#include "dialogs/definenewitem.h"

#include "dialogs/definenewitemform.h"

#include <QLineEdit>
#include <QSlider>

DefineNewItem::DefineNewItem(QWidget *parent)
    : QDialog(parent), form(new DefineNewItemForm)
{
    form->setupForm(this);
}

DefineNewItem::~DefineNewItem()
{
    delete form;
}

void DefineNewItem::on_heightSlider_valueChanged(int)
{
    form->showHeight();
}

void DefineNewItem::on_widthSlider_valueChanged(int)
{
    form->showWidth();
}

void DefineNewItem::on_buttonBox_accepted()
{
    // The first failing check wins, so the user sees one message at a time.
    if (!form->nameAccepted(this) || !form->pictureAccepted(this))
        return;
    emit done(form->heightSlider->value(), form->widthSlider->value(), form->nameEdit->text(),
              form->pathEdit->text());
    // Ended like Cancel: callers learn the outcome from done() alone, never from exec().
    close();
}

void DefineNewItem::on_buttonBox_rejected()
{
    close();
}

void DefineNewItem::on_pushButton_clicked()
{
    form->choosePicture(this);
}
