/*
 * Converts between CatalogueEntry values and rows of a QStandardItemModel, one item per Column in
 * enum order. A row read from a plan also keeps that plan's folder as extra data on its picture
 * item. builtInEntries supplies the default rows, with pictures in the program's resources.
 * setHeader and applyViewSettings must be run again whenever the model is cleared, so the picture
 * column stays present and hidden.
 */
#include "catalogue.h"

#include <QStandardItemModel>
#include <QTableView>

namespace {

// Held by the picture cell, beside its text, so that Save writes the path alone.
constexpr int planFolderRole = Qt::UserRole + 1;

// Builds a Qt resource path; for example, "chair.png" becomes ":/Pictures/Pictures/chair.png".
QString picture(const char *fileName)
{
    return QStringLiteral(":/Pictures/Pictures/") + QLatin1String(fileName);
}

// The items are returned in Column order because appendRow places them by position. With an empty
// folder no role data is stored, so planFolder() later reads an empty string.
QList<QStandardItem *> itemsFor(const CatalogueEntry &entry, const QString &planFolder)
{
    auto *pictureItem = new QStandardItem(entry.picturePath);
    if (!planFolder.isEmpty())
        pictureItem->setData(planFolder, planFolderRole);
    return {new QStandardItem(entry.name), new QStandardItem(entry.width),
            new QStandardItem(entry.height), pictureItem};
}

} // namespace

QList<CatalogueEntry> Catalogue::builtInEntries()
{
    // This order is the row order. Width and height are decimal texts that are converted only when
    // a piece is placed; for example, "dining_table" is 90 wide and 160 high.
    return {
        {"big shelf", "90", "30", picture("big shelf.png")},
        {"chair", "40", "40", picture("chair.png")},
        {"coffee_table", "90", "90", picture("coffee_table.png")},
        {"couch", "170", "80", picture("couch.png")},
        {"desk", "140", "60", picture("desk.png")},
        {"desk chair", "50", "50", picture("desk chair.png")},
        {"dining_table", "90", "160", picture("dining_table.png")},
        {"plant", "40", "40", picture("plant.png")},
        {"small shelf", "45", "30", picture("small shelf.png")},
        {"step", "36", "36", picture("step.png")},
        {"stool", "35", "35", picture("stool.png")},
        {"white cabinet", "90", "37", picture("white cabinet.png")},
        {"space for back excercise", "180", "150", picture("back_excercise.png")},
        {"bed", "165", "200", picture("bed.jpg")},
        {"dryer", "140", "56", picture("dryer.jpg")},
        {"nappy changing table", "82", "54", picture("nappychanging.jpg")},
        {"baby bed", "65", "125", picture("babybed.jpg")},
        {"play pen", "240", "140", picture("playpen.png")},
    };
}

void Catalogue::setHeader(QStandardItemModel &model)
{
    // A view can only hide a column that exists: were the picture column added by the
    // first row after the catalogue was emptied, it would show.
    model.setColumnCount(ColumnCount);
    // Only the three visible columns get header texts.
    model.setHorizontalHeaderItem(NameColumn, new QStandardItem(QStringLiteral("Name")));
    model.setHorizontalHeaderItem(WidthColumn, new QStandardItem(QStringLiteral("Width [cm]")));
    model.setHorizontalHeaderItem(HeightColumn, new QStandardItem(QStringLiteral("Height [cm]")));
}

void Catalogue::fillBuiltIn(QStandardItemModel &model)
{
    const QList<CatalogueEntry> entries = builtInEntries();
    for (const CatalogueEntry &builtIn : entries)
        appendRow(model, builtIn);
}

void Catalogue::applyViewSettings(QTableView *view)
{
    // Acts on the view's current model, so it must follow setModel.
    view->setColumnHidden(PictureColumn, true);
    view->setColumnWidth(NameColumn, 120);
    view->setColumnWidth(WidthColumn, 90);
    view->setColumnWidth(HeightColumn, 90);
}

void Catalogue::appendRow(QStandardItemModel &model, const CatalogueEntry &entry,
                          const QString &planFolder)
{
    // Appends one four-cell row after the last one.
    model.appendRow(itemsFor(entry, planFolder));
}

QString Catalogue::planFolder(const QStandardItemModel &model, int row)
{
    // A missing row or cell, or a row made without a folder, gives an empty string.
    const QStandardItem *item = model.item(row, PictureColumn);
    return item ? item->data(planFolderRole).toString() : QString();
}

CatalogueEntry Catalogue::entry(const QStandardItemModel &model, int row)
{
    // A missing cell yields a null text, so an out-of-range row gives four null strings rather
    // than failing.
    const auto text = [&](int column) {
        const QStandardItem *item = model.item(row, column);
        return item ? item->text() : QString();
    };
    return {text(NameColumn), text(WidthColumn), text(HeightColumn), text(PictureColumn)};
}
