#include "dialogs/definenewitem.h"

#include "dialogs/definenewitemform.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSlider>

namespace {

// The display reads the slider itself rather than the signal's value, so it always
// shows what OK would report.
void showCentimetres(QLabel *display, const QSlider *slider)
{
    display->setText(QString::number(slider->value()) + QStringLiteral("cm"));
}

// Plan files hold one value per line without escaping, so a line break inside a
// name or a path would split it into two values.
bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

bool refuse(QWidget *parent, const char *title, const char *text)
{
    QMessageBox::information(parent, QString::fromLatin1(title), QString::fromLatin1(text));
    return false;
}

// The first failing check wins, so the user sees one message at a time.
bool acceptable(QWidget *parent, const QString &name, const QString &path)
{
    if (name.isEmpty())
        return refuse(parent, "Name not accepted.", "Sorry, the name cannot be left blank.");
    if (hasLineBreak(name))
        return refuse(parent, "Name not accepted.", "Sorry, the name cannot contain a line break.");
    if (path.isEmpty())
        return refuse(parent, "Path not accepted.",
                      "Sorry, the path of the icon cannot be left blank.");
    if (hasLineBreak(path))
        return refuse(parent, "Path not accepted.",
                      "Sorry, the path of the icon cannot contain a line break.");
    return true;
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
    showCentimetres(form->heightDisplay, form->heightSlider);
}

void DefineNewItem::on_widthSlider_valueChanged(int)
{
    showCentimetres(form->widthDisplay, form->widthSlider);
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
    form->pathEdit->setText(QFileDialog::getOpenFileName(
        this, QStringLiteral("Load"), QString(), QStringLiteral("Images (*.png *.jpg *.jpeg)")));
}
