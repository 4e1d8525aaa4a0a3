#include "dialogs/pictureform.h"

#include "plan/picturedecoder.h"
#include "planfile/planfilewriter.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>

namespace {

// What the file dialog offers: JPEG and PNG first, as the planner always did; then
// every format the readers report, each ending in lower and upper case, since phones
// and cameras name their files IMG_0042.HEIC; then any file at all.
QString pictureFilters()
{
    QStringList patterns;
    for (const QByteArray &format : PictureDecoder::readableFormats()) {
        const QString ending = QString::fromLatin1(format).toLower();
        patterns << QStringLiteral("*.") + ending << QStringLiteral("*.") + ending.toUpper();
    }
    return QStringLiteral("Images (*.png *.jpg *.jpeg);;All pictures (%1);;All files (*)")
            .arg(patterns.join(' '));
}

constexpr int captionWidth = 50;
constexpr int displayWidth = 80;

// A label centred in its cell and at most maximumWidth wide.
QLabel *createLabel(QDialog *dialog, const char *objectName, int maximumWidth)
{
    auto *label = new QLabel(dialog);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setMaximumSize(QSize(maximumWidth, QWIDGETSIZE_MAX));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QSlider *createSlider(QDialog *dialog, const char *objectName, const PictureForm::Rows &rows)
{
    auto *slider = new QSlider(dialog);
    slider->setObjectName(QString::fromLatin1(objectName));
    slider->setMinimum(1);
    slider->setMaximum(rows.largestSize);
    slider->setValue(rows.startSize);
    slider->setOrientation(Qt::Horizontal);
    return slider;
}

QLineEdit *createPathEdit(QDialog *dialog)
{
    auto *edit = new QLineEdit(dialog);
    edit->setObjectName("pathEdit");
    // The path comes from the file dialog alone, which spares the user typing it.
    edit->setEnabled(false);
    return edit;
}

QPushButton *createBrowseButton(QDialog *dialog)
{
    auto *button = new QPushButton(dialog);
    button->setObjectName("pushButton");
    // Ignored lets the grid size the button to its cell instead of to its text.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(0);
    policy.setHeightForWidth(button->sizePolicy().hasHeightForWidth());
    button->setSizePolicy(policy);
    button->setMaximumSize(QSize(displayWidth, QWIDGETSIZE_MAX));
    return button;
}

QDialogButtonBox *createButtonBox(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(dialog);
    buttons->setObjectName("buttonBox");
    buttons->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    return buttons;
}

void showCentimetres(QLabel *display, const QSlider *slider)
{
    // Reads the slider itself rather than a signal's value, so the display always
    // shows what OK would report.
    display->setText(QString::number(slider->value()) + QStringLiteral("cm"));
}

} // namespace

void PictureForm::showHeight() const
{
    showCentimetres(heightDisplay, heightSlider);
}

void PictureForm::showWidth() const
{
    showCentimetres(widthDisplay, widthSlider);
}

void PictureForm::choosePicture(QWidget *dialog) const
{
    // A cancelled file dialog returns an empty path, which clears the field on purpose:
    // OK then refuses it until a picture is chosen again.
    pathEdit->setText(QFileDialog::getOpenFileName(dialog, QStringLiteral("Load"), QString(),
                                                   pictureFilters()));
}

bool PictureForm::pictureAccepted(QWidget *dialog) const
{
    return fieldAccepted(dialog, pathEdit, QStringLiteral("Path not accepted."),
                         QStringLiteral("path of the icon"));
}

QLabel *PictureForm::createCaption(QDialog *dialog, const char *objectName)
{
    return createLabel(dialog, objectName, captionWidth);
}

void PictureForm::createGrid(QDialog *dialog, const char *objectName)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QString::fromLatin1(objectName));
    dialog->resize(477, 364);
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName("gridLayout");
}

void PictureForm::createPieces(QDialog *dialog, const Rows &rows,
                               std::initializer_list<Piece> order)
{
    for (const Piece piece : order)
        createPiece(dialog, rows, piece);
}

// Captions go on the left, the sliders and the path across the middle two columns,
// the displays and "Browse..." on the right, and the spacer and the buttons below.
void PictureForm::createPiece(QDialog *dialog, const Rows &rows, Piece piece)
{
    const int heightRow = rows.first;
    const int widthRow = rows.first + 1;
    const int pictureRow = rows.first + 2;
    const int buttonRow = rows.first + 3;
    switch (piece) {
    case Piece::HeightCaption:
        label_5 = place(createCaption(dialog, "label_5"), heightRow, 0, 1);
        break;
    case Piece::HeightSlider:
        heightSlider = place(createSlider(dialog, "heightSlider", rows), heightRow, 1, 2);
        break;
    case Piece::HeightDisplay:
        heightDisplay = place(createLabel(dialog, "heightDisplay", displayWidth), heightRow, 3, 1);
        break;
    case Piece::WidthCaption:
        label_3 = place(createCaption(dialog, "label_3"), widthRow, 0, 1);
        break;
    case Piece::WidthSlider:
        widthSlider = place(createSlider(dialog, "widthSlider", rows), widthRow, 1, 2);
        break;
    case Piece::WidthDisplay:
        widthDisplay = place(createLabel(dialog, "widthDisplay", displayWidth), widthRow, 3, 1);
        break;
    case Piece::PictureCaption:
        label_4 = place(createCaption(dialog, "label_4"), pictureRow, 0, 1);
        break;
    case Piece::PathEdit:
        pathEdit = place(createPathEdit(dialog), pictureRow, 1, 2);
        break;
    case Piece::BrowseButton:
        pushButton = place(createBrowseButton(dialog), pictureRow, 3, 1);
        break;
    case Piece::ButtonSpacer:
        buttonSpacer = new QSpacerItem(207, 30, QSizePolicy::Expanding, QSizePolicy::Minimum);
        gridLayout->addItem(buttonSpacer, buttonRow, 0, 1, 2);
        break;
    case Piece::ButtonBox:
        buttonBox = place(createButtonBox(dialog), buttonRow, 2, 2);
        break;
    }
}

template <typename Widget>
Widget *PictureForm::place(Widget *widget, int row, int column, int columnSpan)
{
    gridLayout->addWidget(widget, row, column, 1, columnSpan);
    return widget;
}

void PictureForm::retranslatePieces(QDialog *dialog, const char *context, const char *startText)
{
    const auto tr = [context](const char *text) {
        return QCoreApplication::translate(context, text, nullptr);
    };
    dialog->setWindowTitle(tr("Dialog"));
    label_5->setText(tr("Height:"));
    heightDisplay->setText(tr(startText));
    label_3->setText(tr("Width:"));
    widthDisplay->setText(tr(startText));
    label_4->setText(tr("Picture:"));
    pushButton->setText(tr("Browse..."));
}

bool PictureForm::fieldAccepted(QWidget *dialog, const QLineEdit *field, const QString &title,
                                const QString &what)
{
    const QString text = field->text();
    QString refusal;
    if (text.isEmpty())
        refusal = QStringLiteral("Sorry, the %1 cannot be left blank.").arg(what);
    else if (!PlanFileWriter::isStorable(text))
        refusal = QStringLiteral("Sorry, the %1 cannot contain a line break or another control "
                                  "character.").arg(what);
    if (refusal.isEmpty())
        return true;
    QMessageBox::information(dialog, title, refusal);
    return false;
}
