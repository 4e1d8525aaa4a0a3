#pragma once

#include <QDialog>
#include <QString>

struct DefineNewItemForm;

// Asks for a new catalogue entry: a name, a height and a width (1 to 300 cm) and a
// picture file. Reports only through done(); the catalogue is the receiver's business.
// Nothing is reset between runs, so each run starts with what the last one left.
class DefineNewItem : public QDialog
{
    Q_OBJECT

public:
    explicit DefineNewItem(QWidget *parent = nullptr);
    ~DefineNewItem() override;

signals:
    // Height comes before width, as in every size the plan passes around. The name
    // hides QDialog::done(int) on purpose: this class never calls it, and one done
    // keeps &DefineNewItem::done unambiguous for connect().
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
#endif
    void done(int height, int width, const QString &name, const QString &picturePath);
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
    DefineNewItemForm *form;
};
