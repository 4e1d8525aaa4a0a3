#pragma once

#include "planfile/plandocument.h"

class QStandardItemModel;
class QTableView;

// The furniture catalogue's row format: four text cells a row, name, width and
// height in centimetres as decimal texts, and the picture path in a hidden column.
class Catalogue
{
public:
    enum Column { NameColumn, WidthColumn, HeightColumn, PictureColumn, ColumnCount };

    // Header items "Name", "Width [cm]" and "Height [cm]"; the picture column has none.
    // The model gets all four columns, rows or not, so that the view can hide the
    // picture column of an empty catalogue too.
    static void setHeader(QStandardItemModel &model);
    // The 18 built-in entries as rows 0 to 17.
    static void fillBuiltIn(QStandardItemModel &model);
    // Hides the picture column and sets the column widths; needed again after
    // QStandardItemModel::clear(), which drops them.
    static void applyViewSettings(QTableView *view);

    // A row read from a plan file keeps that file's folder, where its picture is
    // looked for when the path names nothing (see PictureLocator); a row made here
    // has none.
    static void appendRow(QStandardItemModel &model, const CatalogueEntry &entry,
                          const QString &planFolder = QString());
    static QString planFolder(const QStandardItemModel &model, int row);
    // The four texts of a row; every row has all four cells.
    static CatalogueEntry entry(const QStandardItemModel &model, int row);
    static QList<CatalogueEntry> builtInEntries();
};
