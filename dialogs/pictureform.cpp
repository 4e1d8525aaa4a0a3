#include "dialogs/pictureform.h"

#include "plan/planfilewriter.h"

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

constexpr int captionWidth = 50;
constexpr int displayWidth = 80;

// A piece's place: its row below the first of the form's rows, its column and how many
// columns it spans. Captions go on the left, sliders and the path across the middle,
// displays and "Browse..." on the right, the spacer and the buttons below them all.
struct Cell
{
    int row;
    int column;
    int columnSpan;
};

Cell cellOf(PictureForm::Piece piece)
{
    using Piece = PictureForm::Piece;
    switch (piece) {
    case Piece::HeightCaption: return {0, 0, 1};
    case Piece::HeightSlider: return {0, 1, 2};
    case Piece::HeightDisplay: return {0, 3, 1};
    case Piece::WidthCaption: return {1, 0, 1};
    case Piece::WidthSlider: return {1, 1, 2};
    case Piece::WidthDisplay: return {1, 3, 1};
    case Piece::PictureCaption: return {2, 0, 1};
    case Piece::PathEdit: return {2, 1, 2};
    case Piece::BrowseButton: return {2, 3, 1};
    case Piece::ButtonSpacer: return {3, 0, 2};
    case Piece::ButtonBox: return {3, 2, 2};
    }
    return {};
}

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
                                                   QStringLiteral("Images (*.png *.jpg *.jpeg)")));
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
    for (const Piece piece : order) {
        const Cell cell = cellOf(piece);
        const int row = rows.first + cell.row;
        if (piece == Piece::ButtonSpacer) {
            buttonSpacer = new QSpacerItem(207, 30, QSizePolicy::Expanding, QSizePolicy::Minimum);
            gridLayout->addItem(buttonSpacer, row, cell.column, 1, cell.columnSpan);
        } else {
            gridLayout->addWidget(createWidget(dialog, rows, piece), row, cell.column, 1,
                                  cell.columnSpan);
        }
    }
}

QWidget *PictureForm::createWidget(QDialog *dialog, const Rows &rows, Piece piece)
{
    switch (piece) {
    case Piece::HeightCaption: return label_5 = createCaption(dialog, "label_5");
    case Piece::HeightSlider: return heightSlider = createSlider(dialog, "heightSlider", rows);
    case Piece::HeightDisplay:
        return heightDisplay = createLabel(dialog, "heightDisplay", displayWidth);
    case Piece::WidthCaption: return label_3 = createCaption(dialog, "label_3");
    case Piece::WidthSlider: return widthSlider = createSlider(dialog, "widthSlider", rows);
    case Piece::WidthDisplay:
        return widthDisplay = createLabel(dialog, "widthDisplay", displayWidth);
    case Piece::PictureCaption: return label_4 = createCaption(dialog, "label_4");
    case Piece::PathEdit: return pathEdit = createPathEdit(dialog);
    case Piece::BrowseButton: return pushButton = createBrowseButton(dialog);
    case Piece::ButtonBox: return buttonBox = createButtonBox(dialog);
    case Piece::ButtonSpacer: break;
    }
    return nullptr;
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
        refusal = QStringLiteral("Sorry, the %1 cannot contain a line break.").arg(what);
    if (refusal.isEmpty())
        return true;
    QMessageBox::information(dialog, title, refusal);
    return false;
}
