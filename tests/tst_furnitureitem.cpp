#include <QTest>
class TestFurnitureItem : public QObject { Q_OBJECT };
QTEST_MAIN(TestFurnitureItem)
#include "tst_furnitureitem.moc"
