#include "dialogs/definenewitem.h"

#include "dialogs/definenewitemform.h"
#include "dialogs/dialogwidgets.h"
#include "plan/planfilewriter.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>

namespace {

// The first failing check wins, so the user sees one message at a time.
bool acceptable(QWidget *parent, const QString &name, const QString &path)
{
    const QString title = QStringLiteral("Name not accepted.");
    if (name.isEmpty())
        return DialogWidgets::refuse(parent, title, QStringLiteral("Sorry, the name cannot be left blank."));
    if (!PlanFileWriter::isStorable(name)) {
        return DialogWidgets::refuse(parent, title,
                                     QStringLiteral("Sorry, the name cannot contain a line break or another "
                                                    "control character."));
    }
    return DialogWidgets::acceptablePicturePath(parent, path);
}

} // namespace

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
    DialogWidgets::showCentimetres(form->heightDisplay, form->heightSlider);
}

void DefineNewItem::on_widthSlider_valueChanged(int)
{
    DialogWidgets::showCentimetres(form->widthDisplay, form->widthSlider);
}

void DefineNewItem::on_buttonBox_accepted()
{
    const QString path = form->pathEdit->text();
    const QString name = form->nameEdit->text();
    if (!acceptable(this, name, path))
        return;
    emit done(form->heightSlider->value(), form->widthSlider->value(), name, path);
    // Ended like Cancel: callers learn the outcome from done() alone, never from exec().
    close();
}

void DefineNewItem::on_buttonBox_rejected()
{
    close();
}

void DefineNewItem::on_pushButton_clicked()
{
    // A cancelled file dialog returns an empty path, which clears the field on purpose:
    // OK then refuses it until a picture is chosen again.
    form->pathEdit->setText(DialogWidgets::choosePicture(this));
}
