#pragma once

#include <QDialog>
#include <QString>

struct ChangeBackgroundForm;

// Asks for the room: a picture file and a height and a width (1 to 1000 cm). Reports
// only through done(); the plan is the receiver's business. Nothing is reset between
// runs and the dialog is never told the plan's room, so each run starts with what
// its own last run left.
class ChangeBackground : public QDialog
{
    Q_OBJECT

public:
    explicit ChangeBackground(QWidget *parent = nullptr);
    ~ChangeBackground() override;

signals:
    // Height comes before width, as in every size the plan passes around. The name
    // hides QDialog::done(int) on purpose: this class never calls it, and one done
    // keeps &ChangeBackground::done unambiguous for connect().
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
#endif
    void done(int height, int width, const QString &picturePath);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

private slots:
    void on_heightSlider_valueChanged(int value);
    void on_widthSlider_valueChanged(int value);
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();
    void on_pushButton_clicked();

private:
    ChangeBackgroundForm *form;
};
