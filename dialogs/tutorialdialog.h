#pragma once

#include <QDialog>

struct TutorialDialogForm;

// Four pages of help, stepped through with "<< Back" and "Next >>". Closing keeps
// the page, so the next run opens where the user left off.
class TutorialDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TutorialDialog(QWidget *parent = nullptr);
    ~TutorialDialog() override;

private slots:
    void on_pushButton_3_clicked();
    void on_pushButton_2_clicked();
    void on_pushButton_clicked();

private:
    // Shows the heading and body of page 1 to 4; any other number changes nothing.
    void showPage(int number);

    TutorialDialogForm *form;
    int page; // 1 to 4: the buttons that would leave that range are disabled at its ends
};
