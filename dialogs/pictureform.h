#pragma once

#include <QString>

#include <initializer_list>

class QDialog;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpacerItem;
class QWidget;

// The part of a form that the new item and background dialogs share: a height and a
// width slider, each with its caption and display, the picture path with "Browse...",
// and OK and Cancel beside an expanding spacer, all in the dialog's grid. Holds
// non-owning pointers: the widgets belong to the dialog's object tree and the spacer
// to its layout. Each form chooses the order in which the pieces are created, since
// that order is also the dialog's tab order.
struct PictureForm
{
    QGridLayout *gridLayout = nullptr;
    QLabel *label_5 = nullptr; // "Height:"
    QSlider *heightSlider = nullptr;
    QLabel *heightDisplay = nullptr;
    QLabel *label_3 = nullptr; // "Width:"
    QSlider *widthSlider = nullptr;
    QLabel *widthDisplay = nullptr;
    QLabel *label_4 = nullptr; // "Picture:"
    QLineEdit *pathEdit = nullptr;
    QPushButton *pushButton = nullptr; // "Browse..."
    QSpacerItem *buttonSpacer = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    // Each display shows its slider's value followed directly by "cm", as in "150cm".
    void showHeight() const;
    void showWidth() const;
    // Sets the path to the picture the user picks; a cancelled file dialog clears it.
    void choosePicture(QWidget *dialog) const;
    // Refuses an empty path, and one that a plan file could not store.
    bool pictureAccepted(QWidget *dialog) const;

    enum class Piece {
        HeightCaption, HeightSlider, HeightDisplay,
        WidthCaption, WidthSlider, WidthDisplay,
        PictureCaption, PathEdit, BrowseButton,
        ButtonSpacer, ButtonBox,
    };
    // Where the pieces go and what the sliders offer: the height row comes first, then
    // the width, the picture and the button rows; both sliders run from 1 to largestSize.
    struct Rows
    {
        int first;
        int largestSize;
        int startSize;
    };

protected:
    // A caption label like "Height:": centred in its cell, at most 50 pixels wide.
    static QLabel *createCaption(QDialog *dialog, const char *objectName);
    // Names the dialog (unless it has a name), gives it its first size and a grid.
    void createGrid(QDialog *dialog, const char *objectName);
    // Creates the pieces in the order given and places each in its cell.
    void createPieces(QDialog *dialog, const Rows &rows, std::initializer_list<Piece> order);
    // Sets the window title and the pieces' texts; both displays start with startText.
    void retranslatePieces(QDialog *dialog, const char *context, const char *startText);
    // Refuses the field's text when it is empty or holds a line break or another control character, which a plan file
    // could not store, in a box titled title that calls the field what.
    static bool fieldAccepted(QWidget *dialog, const QLineEdit *field, const QString &title,
                              const QString &what);

private:
    // Creates the piece, keeps it in its pointer and places it in its cell.
    void createPiece(QDialog *dialog, const Rows &rows, Piece piece);
    // Adds widget to the grid in one row, and returns it.
    template <typename Widget>
    Widget *place(Widget *widget, int row, int column, int columnSpan);
};
