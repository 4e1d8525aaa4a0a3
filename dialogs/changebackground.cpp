#include "dialogs/changebackground.h"

#include "dialogs/changebackgroundform.h"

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

// Plan files hold one value per line without escaping, so a line break inside the
// path would split it into two values.
bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

bool refusePath(QWidget *parent, const char *text)
{
    QMessageBox::information(parent, QStringLiteral("Path not accepted."),
                             QString::fromLatin1(text));
    return false;
}

// The sizes need no check: the sliders cannot leave 1 to 1000.
bool acceptable(QWidget *parent, const QString &path)
{
    if (path.isEmpty())
        return refusePath(parent, "Sorry, the path of the icon cannot be left blank.");
    if (hasLineBreak(path))
        return refusePath(parent, "Sorry, the path of the icon cannot contain a line break.");
    return true;
}

} // namespace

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
    showCentimetres(form->heightDisplay, form->heightSlider);
}

void ChangeBackground::on_widthSlider_valueChanged(int)
{
    showCentimetres(form->widthDisplay, form->widthSlider);
}

void ChangeBackground::on_buttonBox_accepted()
{
    const QString path = form->pathEdit->text();
    if (!acceptable(this, path))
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
    form->pathEdit->setText(QFileDialog::getOpenFileName(
        this, QStringLiteral("Load"), QString(), QStringLiteral("Images (*.png *.jpg *.jpeg)")));
}
