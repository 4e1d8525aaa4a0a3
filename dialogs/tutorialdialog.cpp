/*
 * Shows a four-page tutorial, one page at a time. The dialog keeps the current page number,
 * counted from 1. pushButton_2 steps it forward and pushButton steps it back, and each button is
 * enabled or disabled as the page reaches an end. showPage copies the page's heading and body into
 * the form's labels.
 */
#include "dialogs/tutorialdialog.h"

#include "dialogs/tutorialdialogform.h"

#include <QLabel>
#include <QPushButton>

#include <array>

namespace {

// One tutorial page: the text for the form's Heading label and for its text label.
struct Page
{
    const char *heading;
    // Starts with a tag so that the label, left at automatic format, renders it as
    // rich text: "<br>" breaks lines and the words wrap at the label's width.
    const char *body;
};

// Like every text the program sets itself, the pages bypass translation; only the
// form's texts go through it.
constexpr std::array<Page, 4> pages{{
    {"Tutorial - Welcome",
     "<br>"
     "Hi Brelka!<br><br>"
     "This program will help us arrange the living room, and will help us decide "
     "what pieces of furniture to buy. It is very simple to use. Just follow this "
     "short tutorial to find out how."},
    {"Tutorial - Using the list",
     "<br>"
     "First of all, look to the list on the right side of the screen. That's a list "
     "of all the pieces of furniture that we can experiment with. The height and "
     "the width are shown as well (the height is the vertical part on the plan, and "
     "the width is the horizontal part on the plan).<br><br>"
     "You can add a custom item to the list by clicking on the 'Add new item to "
     "list' button. When you do a new dialog will appear. Just set the name, the "
     "width, the height, and select a picture to represent it in the plan.<br><br>"
     "To remove an item, just select it and press the 'Remove item from list' "
     "button.<br><br>"
     "In order to add an item to the view, simply select the item on the plan, and "
     "click on the 'Add selected item to plan' button. You may add as many items as "
     "you like."},
    {"Tutorial - Controlling the items in the plan",
     "<br>"
     "It is simple to manipulate the items when they are already in the plan. In "
     "order to move an item, simply click on it, and (while keeping the mouse "
     "clicked) drag it to where you like.<br><br>"
     "In order to remove the item from the plan, simple move the mouse over the "
     "item, and use the right-mouse-click to remove it. To remove all items, simply "
     "select 'Reset' from the menu.<br><br>"
     "In order to rotate the item, move the mouse over the item, and rotate the "
     "mouse wheel.<br><br>"
     "Finally it is possible to control which item should be drawn on top of the "
     "others. There are 3 layers on the plan. When an item is added to the plan, it "
     "is automatically put on the bottom layer. In order to raise the item to a "
     "higher layer, move the mouse over the item, and click on the middle mouse "
     "button. If the item is already in the top layer, clicking on the middle mouse "
     "button will move it to the bottom layer again.<br><br>"
     "When two items are on the same layer, the most recent one counts as being on "
     "top."},
    {"Tutorial - Saving and Loading",
     "<br>"
     "It is possible to save a plan which you like. Simply select the save option "
     "from the menu or toolbar. Next select or enter a file name.<br><br>"
     "You can load the plan and list at any time, using the load option in the menu "
     "or toolbar."},
}};

constexpr int firstPage = 1;
// Follows the table's size, so adding a page moves the end that disables the forward button (4
// here).
constexpr int lastPage = static_cast<int>(pages.size());

} // namespace

TutorialDialog::TutorialDialog(QWidget *parent)
    : QDialog(parent), form(new TutorialDialogForm), page(firstPage)
{
    // Must come before showPage, which writes into the labels that setupForm creates.
    form->setupForm(this);
    showPage(page);
}

TutorialDialog::~TutorialDialog()
{
    delete form;
}

void TutorialDialog::showPage(int number)
{
    // A number outside 1 to lastPage is ignored, and the labels keep the page they last showed.
    if (number < firstPage || number > lastPage)
        return;
    // Page numbers start at 1 and the array at 0, so page 4 reads pages[3].
    const Page &shown = pages[static_cast<std::size_t>(number - firstPage)];
    // Set as Latin-1 without translation, unlike the form's own texts.
    form->Heading->setText(QString::fromLatin1(shown.heading));
    form->text->setText(QString::fromLatin1(shown.body));
}

// Close keeps the page and the buttons' states for the next run.
void TutorialDialog::on_pushButton_3_clicked()
{
    close();
}

void TutorialDialog::on_pushButton_2_clicked()
{
    // The step comes before the checks, so they test the new page. Going from 3 to 4 disables the
    // forward button, and going from 1 to 2 re-enables the back button.
    ++page;
    if (page == lastPage)
        form->pushButton_2->setEnabled(false);
    if (page == firstPage + 1)
        form->pushButton->setEnabled(true);
    showPage(page);
}

void TutorialDialog::on_pushButton_clicked()
{
    // Going from 4 to 3 re-enables the forward button, and going from 2 to 1 disables the back
    // button.
    --page;
    if (page == lastPage - 1)
        form->pushButton_2->setEnabled(true);
    if (page == firstPage)
        form->pushButton->setEnabled(false);
    showPage(page);
}
