/*
 * Tests the plan file format from both ends: a PlanDocument written to bytes must read back
 * unchanged, the writer's bytes must match the format exactly, and the reader must be lenient with
 * odd but printable text while refusing bytes no plan holds. Small QIODevice and QFile subclasses
 * stand in for full disks, short writes, failing reads, endless pipes and disks pulled out. With
 * these the writer, reader and saver are checked to report each failure instead of handing back
 * partial data. Saver tests check that an in-place save either completes, puts the earlier bytes
 * back, or says the file is incomplete.
 */
#include "planfile/planfilereader.h"
#include "planfile/planfilesaver.h"
#include "planfile/planfilewriter.h"
#include "support/filebytes.h"
#include "support/planbytes.h"
#include "support/plancomparison.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Registers the two types with the meta-type system so that QTest data columns can hold them and
// QFETCH can read them back.
Q_DECLARE_METATYPE(PlanDocument)
Q_DECLARE_METATYPE(PlanFileSaver::Outcome)

namespace {

// Keeps each test row to one call per piece; the arguments follow the order in which a piece
// record stores its fields: name, width, height, picture, then x and y, layer and rotation.
PlacedPiece piece(const QString &name, int width, int height, const QString &picture,
                  QPointF position, int layer, double rotation)
{
    // Brace-initialised in the order given, so the argument order here must follow PlacedPiece's
    // field order.
    return PlacedPiece{name, width, height, picture, position, layer, rotation};
}

// Every field takes PlacedPiece's defaults; the rows use it for blank records and as the start of
// a record that is cut short.
PlacedPiece emptyPiece()
{
    return PlacedPiece{};
}

// exampleFile spells these paths out byte for byte, so a change here must be made there too.
const QString chairPicture = QStringLiteral(":/Pictures/Pictures/chair.png");
const QString couchPicture = QStringLiteral(":/Pictures/Pictures/couch.png");

// The default room with a two-row catalogue, a couch just placed and a chair raised
// one layer and turned one wheel step; pieces are listed from the topmost down.
PlanDocument examplePlan()
{
    PlanDocument plan;
    plan.roomWidth = 1000;
    plan.roomHeight = 400;
    plan.roomPicture = QStringLiteral(":/Pictures/Pictures/background.png");
    // Catalogue cells are all strings, numbers included, so they are written and read back as
    // text; the row with cells that are no numbers relies on this.
    plan.catalogue = {{"chair", "40", "40", chairPicture}, {"couch", "170", "80", couchPicture}};
    // The chair on layer 1 comes before the couch on layer 0, and exampleFile keeps the same
    // order, so the writer keeps list order and does not sort.
    plan.pieces = {piece("chair", 40, 40, chairPicture, {350, 120.5}, 1, 22.5),
                   piece("couch", 170, 80, couchPicture, {200, 200}, 0, 0)};
    return plan;
}

// Spelled out line by line so that the blank closing the separator stays visible.
const QByteArray exampleFile = "1000\n"
                               "400\n"
                               ":/Pictures/Pictures/background.png\n"
                               "2\n"
                               "chair\n"
                               "40\n"
                               "40\n"
                               ":/Pictures/Pictures/chair.png\n"
                               "couch\n"
                               "170\n"
                               "80\n"
                               ":/Pictures/Pictures/couch.png\n"
                               "--- \n"
                               "2\n"
                               "chair\n"
                               "40\n"
                               "40\n"
                               ":/Pictures/Pictures/chair.png\n"
                               "350\n"
                               "120.5\n"
                               "1\n"
                               "22.5\n"
                               "couch\n"
                               "170\n"
                               "80\n"
                               ":/Pictures/Pictures/couch.png\n"
                               "200\n"
                               "200\n"
                               "0\n"
                               "0\n";

// Enough pieces that the text leaves the writer in several device writes.
PlanDocument largePlan()
{
    // Adds 2000 pieces to the two of the example. Widths cycle through 0 to 299, layers through 0
    // to 2, and rotations grow by 22.5. For i = 3 this gives width 3, position (1.5, -0.75), layer
    // 0 and rotation 67.5. The largest values, 999.5, -499.75 and 44977.5, still fit in six
    // significant digits, so the round trip stays exact.
    PlanDocument plan = examplePlan();
    for (int i = 0; i < 2000; ++i)
        plan.pieces.append(piece(QStringLiteral("piece %1").arg(i), i % 300, 40, chairPicture,
                                 {i * 0.5, -i * 0.25}, i % 3, i * 22.5));
    return plan;
}

// A device that takes writes until it holds `capacity` bytes, like a disk filling up.
// A write that does not fit fails, or with short writes stores what fits and says so.
class FillingDevice : public QIODevice
{
public:
    // Like any QIODevice it takes writes only after open(); capacity is counted in bytes and never
    // changes afterwards.
    FillingDevice(qint64 capacity, bool shortWrites)
        : capacity(capacity), shortWrites(shortWrites)
    {
    }

    // Holds every byte taken so far; the tests compare it with the whole text once a write
    // succeeds.
    QByteArray stored;

    // Returned both as the device's error string and to the tests, which expect the writer to pass
    // it on as its reason.
    static QString failure() { return QStringLiteral("No space left on device"); }

protected:
    // Write-only: any read fails.
    qint64 readData(char *, qint64) override { return -1; }

    qint64 writeData(const char *data, qint64 size) override
    {
        // Example: with capacity 10 and 8 bytes stored, a write of 5 finds room for 2. Without
        // short writes it fails and stores nothing. With short writes it stores 2 and returns 2,
        // and the next write finds no room and fails.
        const qint64 room = capacity - stored.size();
        if (size > room && (!shortWrites || room == 0)) {
            setErrorString(failure());
            return -1;
        }
        // A write that fits is taken whole, since qMin then gives size.
        const qint64 taken = qMin(size, room);
        stored.append(data, taken);
        return taken;
    }

private:
    qint64 capacity;
    bool shortWrites;
};

// A device that gives `bytes` but fails with an I/O error once `failAt` of them have
// been read, like a USB stick pulled out or a network share gone halfway through.
class FailingReadDevice : public QIODevice
{
public:
    FailingReadDevice(QByteArray bytes, qint64 failAt) : bytes(std::move(bytes)), failAt(failAt)
    {
    }

    static QString failure() { return QStringLiteral("Input/output error"); }

protected:
    // Hands out bytes up to failAt, then fails. When failAt is at least the size, it reports the
    // end of data with 0 instead.
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Bytes that may still be given before the failure point or the end, whichever comes
        // first; given never passes that point, so this is not negative.
        const qint64 left = qMin(failAt, qint64(bytes.size())) - given;
        // Fails only while bytes are still held back. With failAt 2 and 1000 bytes, the first read
        // gives 2 and the next one fails. With failAt 0, the first read fails.
        if (left <= 0 && given < bytes.size()) {
            setErrorString(failure());
            return -1;
        }
        const qint64 size = qMin(maxSize, left);
        if (size > 0) {
            std::memcpy(data, bytes.constData() + given, size_t(size));
            given += size;
        }
        // Returns 0 once every byte has been given, which QIODevice takes as the end of data.
        return qMax(size, qint64(0));
    }
    // Read-only: any write fails.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray bytes;
    qint64 failAt;
    qint64 given = 0;
};

// A pipe-like device that gives lines of letters, `total` bytes in all: a file that
// keeps growing while it is read, or one far larger than any plan.
class LetterLinesDevice : public QIODevice
{
public:
    explicit LetterLinesDevice(qint64 total) : total(total) {}

    // Being sequential, the device has no size the reader could ask for up front; that is why the
    // report's fileSize stays -1 when it is turned away.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Stops at total, so reads after that return 0 and the data ends there.
        const qint64 size = qMin(maxSize, total - given);
        for (qint64 i = 0; i < size; ++i)
            data[i] = (given + i) % 64 == 63 ? '\n' : char('a' + (given + i) % 26);
        given += size;
        return size;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 total;
    qint64 given = 0;
};

// A file on a failing disk. Writes that would reach past `capacity` bytes of the file
// store what fits and then fail, as on a disk that fills up; once one has failed, a
// disk that is `gone` fails every write after it, as one pulled out does.
class FailingDiskFile : public QFile
{
public:
    FailingDiskFile(const QString &name, qint64 capacity, bool gone)
        : QFile(name), capacity(capacity), gone(gone)
    {
    }

    // Refuses to grow the file beyond capacity. On a gone disk, after a write has failed, it
    // refuses any size at all, so a saver cannot shrink or restore the file that way either.
    bool resize(qint64 size) override
    {
        return !(failed && gone) && size <= capacity && QFile::resize(size);
    }

protected:
    qint64 writeData(const char *data, qint64 size) override
    {
        // Room is counted from the file position, so capacity limits the file and not one write.
        // Once a write has failed on a gone disk the room is 0 everywhere, even back at position
        // 0.
        const qint64 room = (failed && gone) ? 0 : capacity - pos();
        if (size <= room)
            return QFile::writeData(data, size);
        // Example: with capacity 2 and position 0, a write of 100 stores 2 bytes and returns 2, a
        // short write. The next write finds no room and fails with the error string below.
        failed = true;
        if (room > 0)
            return QFile::writeData(data, room);
        // The message tells the two disks apart. With capacity 0 and gone, the very first write
        // ends here, with nothing changed in the file.
        setErrorString(gone ? QStringLiteral("Input/output error") : QStringLiteral("File too large"));
        return -1;
    }

private:
    qint64 capacity;
    bool gone;
    bool failed = false;
};

} // namespace

// QtTest runs each private slot as a test. A slot ending in _data fills the rows for the slot of
// the same name, which then runs once per row.
class TestPlanFile : public QObject
{
    Q_OBJECT

private slots:
    void writeThenReadGivesTheSamePlan_data();
    void writeThenReadGivesTheSamePlan();
    void writesTheFormatByteForByte_data();
    void writesTheFormatByteForByte();
    void readsWhateverTheFileHolds_data();
    void readsWhateverTheFileHolds();
    void refusesFilesThatAreNoPlans_data();
    void refusesFilesThatAreNoPlans();
    void reportsDeviceReadErrors_data();
    void reportsDeviceReadErrors();
    void refusesMoreBytesThanAnyPlan();
    // QtTest matches a _data slot to its test by name, so this one still feeds
    // reportsDeviceWriteErrors declared further down.
    void reportsDeviceWriteErrors_data();
    void inPlaceSaveKeepsOrReportsTheEarlierFile_data();
    void inPlaceSaveKeepsOrReportsTheEarlierFile();
    void inPlaceSaveLeavesFilesLargerThanAnyPlan();
    void inPlaceSaveLeavesPipesAlone();
    void reportsDeviceWriteErrors();
    void refusesTextsWithControlCharacters_data();
    void refusesTextsWithControlCharacters();
};

void TestPlanFile::writeThenReadGivesTheSamePlan_data()
{
    QTest::addColumn<PlanDocument>("plan");

    // Keeps the example room and catalogue and swaps in only the pieces given.
    const auto withPieces = [](QList<PlacedPiece> pieces) {
        PlanDocument plan = examplePlan();
        plan.pieces = pieces;
        return plan;
    };

    QTest::newRow("example plan") << examplePlan();
    // A default plan must survive too: zero sizes, an empty picture path and no rows or pieces.
    QTest::newRow("empty plan") << PlanDocument{};
    QTest::newRow("fractional position")
        << withPieces({piece("chair", 40, 40, chairPicture, {153.5, 80.25}, 0, 0)});
    QTest::newRow("negative position")
        << withPieces({piece("chair", 40, 40, chairPicture, {-12.5, -300}, 0, 0)});
    QTest::newRow("far-away position")
        << withPieces({piece("chair", 40, 40, chairPicture, {123456, -99999}, 0, 0)});
    QTest::newRow("left edge of the room")
        << withPieces({piece("chair", 40, 40, chairPicture, {0, 120}, 0, 0)});
    // 540 comes back as 540, so rotations are stored as given and not folded into one turn.
    QTest::newRow("rotation of one and a half turns")
        << withPieces({piece("chair", 40, 40, chairPicture, {200, 200}, 0, 540)});
    QTest::newRow("rotations of wheel steps both ways")
        << withPieces({piece("chair", 40, 40, chairPicture, {200, 200}, 0, 67.5),
                       piece("chair", 40, 40, chairPicture, {200, 200}, 0, -22.5)});
    // Layers 2, 1 and 0; the reader keeps values in this range unchanged, as the
    // layers-out-of-range row shows.
    QTest::newRow("every layer")
        << withPieces({piece("a", 40, 40, chairPicture, {1, 1}, 2, 0),
                       piece("b", 40, 40, chairPicture, {1, 1}, 1, 0),
                       piece("c", 40, 40, chairPicture, {1, 1}, 0, 0)});

    PlanDocument noRows = examplePlan();
    noRows.catalogue.clear();
    QTest::newRow("no catalogue rows, with pieces") << noRows;

    // Each empty text becomes a blank line, which the reader must take as an empty string and not
    // skip; otherwise every later field would shift by one line.
    PlanDocument empties;
    empties.catalogue = {{"", "", "", ""}};
    empties.pieces = {emptyPiece(), emptyPiece()};
    QTest::newRow("empty texts") << empties;

    PlanDocument foreign = examplePlan();
    foreign.roomPicture = QStringLiteral("/tmp/Bilder/größe.png");
    foreign.catalogue[0] = {QStringLiteral("Kücheñ 椅子"), "40", "40", QStringLiteral("/tmp/Bilder/größe.png")};
    foreign.pieces[0].name = QStringLiteral("Kücheñ 椅子");
    foreign.pieces[0].picturePath = QStringLiteral("/tmp/Bilder/größe.png");
    QTest::newRow("non-ascii texts") << foreign;

    // Spaces and tabs around texts and number-like catalogue cells must come back untouched, so
    // neither side trims lines.
    PlanDocument blanks = examplePlan();
    blanks.roomPicture = QStringLiteral(" room.png\t");
    blanks.catalogue[0] = {"  chair  ", " 40", "40 ", "\tchair.png "};
    blanks.pieces[0].name = QStringLiteral("  chair ");
    blanks.pieces[0].picturePath = QStringLiteral(" chair.png ");
    QTest::newRow("leading and trailing blanks") << blanks;

    // A line is decoded on its own, so a zero-width no-break space that opens a text
    // must not be taken for a byte order mark.
    PlanDocument markLike = examplePlan();
    markLike.roomPicture = QStringLiteral("\uFEFF\uFEFFroom.png");
    markLike.catalogue[0].name = QStringLiteral("\uFEFFchair");
    markLike.pieces[0].name = QStringLiteral("\uFEFF");
    QTest::newRow("texts opening with a byte order mark") << markLike;

    // Catalogue cells are copied through as text, so non-numeric and fractional cells survive
    // unchanged.
    PlanDocument looseCells = examplePlan();
    looseCells.catalogue[1] = {"couch", "wide", "12.5", ""};
    QTest::newRow("catalogue cells that are no numbers") << looseCells;

    // Large enough that writing and reading both take more than one device transfer.
    QTest::newRow("many pieces") << largePlan();
}

void TestPlanFile::writeThenReadGivesTheSamePlan()
{
    QFETCH(PlanDocument, plan);

    // A null result means the writer finds no text in the plan that it refuses.
    QVERIFY(PlanFileWriter::firstUnstorableText(plan).isNull());
    bool ok = false;
    const QByteArray bytes = PlanBytes::written(plan, &ok);
    QVERIFY(ok);
    LoadReport report;
    const std::optional<PlanDocument> read = PlanBytes::read(bytes, &report);
    // Loaded is checked before the value, so that a failure names the report's kind rather than
    // just an empty optional.
    QCOMPARE(report.kind, LoadReport::Kind::Loaded);
    QVERIFY(read);
    // exactDifference gives an empty string when the plans match and a description of the first
    // difference otherwise.
    QCOMPARE(PlanComparison::exactDifference(*read, plan), QString());
}

void TestPlanFile::writesTheFormatByteForByte_data()
{
    QTest::addColumn<PlanDocument>("plan");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("example plan") << examplePlan() << exampleFile;
    // Worked example: width 0, height 0, a blank line for the empty room picture, catalogue count
    // 0, the separator, then piece count 0.
    QTest::newRow("empty plan") << PlanDocument{} << QByteArray("0\n0\n\n0\n--- \n0\n");

    // Whole numbers are written as they are, negative or near the int limit, and texts are written
    // as UTF-8 with no byte order mark in front. An empty picture path becomes a blank line.
    PlanDocument utf8;
    utf8.roomWidth = -40;
    utf8.roomHeight = 2000000000;
    utf8.roomPicture = QStringLiteral("/tmp/Bilder/größe.png");
    utf8.pieces = {piece(QStringLiteral("Kücheñ 椅子"), 1, 2, "", {0, 0}, 2, 0)};
    QTest::newRow("utf-8 without byte order mark")
        << utf8
        << QByteArray("-40\n2000000000\n/tmp/Bilder/gr\xc3\xb6\xc3\x9f" "e.png\n0\n--- \n1\n"
                      "K\xc3\xbc" "che\xc3\xb1 \xe6\xa4\x85\xe5\xad\x90\n1\n2\n\n0\n0\n2\n0\n");

    // Reals take at most six significant digits. So 1234567 becomes 1.23457e+06 and 1e-5 becomes
    // 1e-05, while 0.1, -67.5, 120.25 and 540 stay as written.
    PlanDocument reals;
    reals.pieces = {piece("a", 1, 1, "p", {1234567, 0.1}, 0, -67.5),
                    piece("b", 1, 1, "p", {1e-5, 120.25}, 1, 540)};
    QTest::newRow("reals in six significant digits")
        << reals
        << QByteArray("0\n0\n\n0\n--- \n2\n"
                      "a\n1\n1\np\n1.23457e+06\n0.1\n0\n-67.5\n"
                      "b\n1\n1\np\n1e-05\n120.25\n1\n540\n");
}

void TestPlanFile::writesTheFormatByteForByte()
{
    QFETCH(PlanDocument, plan);
    QFETCH(QByteArray, expected);

    bool ok = false;
    // The bytes must match exactly, line ends and the blank after the separator's dashes included.
    QCOMPARE(PlanBytes::written(plan, &ok), expected);
    QVERIFY(ok);
}

void TestPlanFile::readsWhateverTheFileHolds_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<PlanDocument>("expected");

    // room is the three header lines, and noRows adds an empty catalogue and a separator; lamp is
    // one complete piece record matching lampPiece.
    const QByteArray room = "100\n50\nroom.png\n";
    const QByteArray noRows = room + "0\n--- \n";
    const QByteArray lamp = "lamp\n20\n30\nlamp.png\n5\n6\n1\n45\n";
    const PlacedPiece lampPiece = piece("lamp", 20, 30, "lamp.png", {5, 6}, 1, 45);
    PlanDocument roomOnly;
    roomOnly.roomWidth = 100;
    roomOnly.roomHeight = 50;
    roomOnly.roomPicture = QStringLiteral("room.png");
    const auto withPieces = [&](QList<PlacedPiece> pieces) {
        PlanDocument plan = roomOnly;
        plan.pieces = pieces;
        return plan;
    };
    const auto withRows = [&](QList<CatalogueEntry> rows) {
        PlanDocument plan = roomOnly;
        plan.catalogue = rows;
        return plan;
    };

    // An empty file is no error: every field keeps its default and the report says Loaded.
    QTest::newRow("empty file") << QByteArray() << PlanDocument{};

    QByteArray otherSeparator = exampleFile;
    // The separator's line is only counted, never checked, so any text may stand in its place.
    otherSeparator.replace("--- \n", "=== anything at all\n");
    QTest::newRow("separator with other text") << otherSeparator << examplePlan();

    QByteArray windows = exampleFile;
    // Carriage returns before line ends are dropped, so the same plan comes out.
    windows.replace("\n", "\r\n");
    QTest::newRow("windows line ends") << windows << examplePlan();

    // The reader stops after the number of pieces announced and ignores what follows.
    QTest::newRow("lines after the last record ignored")
        << exampleFile + "chair\n40\n40\nchair.png\n\n" << examplePlan();

    // The last line counts even without a line end; the missing counts then read as zero rows and
    // zero pieces.
    QTest::newRow("last line without line end") << QByteArray("100\n50\nroom.png") << roomOnly;

    // The stool record stops after its width, so every field after that keeps the default of an
    // empty piece.
    PlacedPiece cut = emptyPiece();
    cut.name = QStringLiteral("stool");
    cut.width = 35;
    QTest::newRow("piece count beyond a record cut short")
        << noRows + "3\n" + lamp + "stool\n35" << withPieces({lampPiece, cut});

    QTest::newRow("catalogue count beyond a record cut short")
        << room + "2\nchair\n40\n40\nchair.png\nstool\n35\n"
        << withRows({{"chair", "40", "40", "chair.png"}, {"stool", "35", "", ""}});

    // Reading stops when the lines run out, so a count at the int limit gives only the records
    // actually present.
    QTest::newRow("huge catalogue count with two records")
        << room + "2147483647\nchair\n40\n40\nchair.png\ncouch\n170\n80\ncouch.png\n"
        << withRows({{"chair", "40", "40", "chair.png"}, {"couch", "170", "80", "couch.png"}});

    QTest::newRow("huge piece count with two records")
        << noRows + "2147483647\n" + lamp + lamp << withPieces({lampPiece, lampPiece});

    // Trace: -1 rows gives no catalogue, chair fills the separator's slot, and -5 gives no pieces,
    // so the lamp lines are ignored.
    QTest::newRow("negative counts")
        << room + "-1\nchair\n-5\n" + lamp << roomOnly;

    PlanDocument lettersPlan = withPieces({piece("x", 0, 0, "x.png", {0, 0}, 0, 0)});
    lettersPlan.roomWidth = 0;
    lettersPlan.roomHeight = 0;
    // A line that is no number reads as 0 wherever a number belongs, and the reader goes on with
    // the next line.
    QTest::newRow("letters where numbers belong")
        << QByteArray("wide\nhigh\nroom.png\nsome\n--- \n1\nx\nforty\nten\nx.png\nleft\ntop\nup\nturn\n")
        << lettersPlan;

    PlanDocument fractions = withPieces({piece("x", 0, 0, "x.png", {1.5, 2.5}, 0, 0)});
    fractions.roomWidth = 0;
    // Whole-number fields refuse fractions and exponents outright and do not truncate. 12.5, 40.5,
    // 1e2 and the layer 1.5 all read as 0, and 1.0 reads as zero rows. Real fields still take 1.5
    // and 2.5.
    QTest::newRow("fraction where a whole number belongs")
        << QByteArray("12.5\n50\nroom.png\n1.0\n--- \n1\nx\n40.5\n1e2\nx.png\n1.5\n2.5\n1.5\n0\n")
        << fractions;

    PlanDocument beyondInt = roomOnly;
    beyondInt.roomWidth = 0;
    beyondInt.roomHeight = 0;
    // 99999999999 lies past the int range and -2147483649 just below it, so both read as 0.
    QTest::newRow("whole numbers beyond int")
        << QByteArray("99999999999\n-2147483649\nroom.png\n0\n--- \n0\n") << beyondInt;

    // nan, inf, -inf and overflowing reals such as 1e999 all read as 0, so no plan holds a
    // non-finite position or rotation.
    QTest::newRow("non-finite reals")
        << noRows + "2\na\n1\n1\np\nnan\ninf\n0\n-inf\nb\n1\n1\np\n1e999\n-1e999\n0\nNaN\n"
        << withPieces({piece("a", 1, 1, "p", {0, 0}, 0, 0), piece("b", 1, 1, "p", {0, 0}, 0, 0)});

    // Sizes are not range-checked: 2000000000 and -40 come back as given, for both the room and a
    // piece.
    PlanDocument sizes = withPieces({piece("wall", 2000000000, -40, "w.png", {0, 0}, 0, 0)});
    sizes.roomWidth = 2000000000;
    sizes.roomHeight = -40;
    QTest::newRow("huge and negative sizes")
        << QByteArray("2000000000\n-40\nroom.png\n0\n--- \n1\nwall\n2000000000\n-40\nw.png\n0\n0\n0\n0\n")
        << sizes;

    // Layers are clamped: -3 becomes 0 and 7 becomes 2.
    QTest::newRow("layers out of range")
        << noRows + "2\na\n1\n1\np\n0\n0\n-3\n0\nb\n1\n1\np\n0\n0\n7\n0\n"
        << withPieces({piece("a", 1, 1, "p", {0, 0}, 0, 0), piece("b", 1, 1, "p", {0, 0}, 2, 0)});

    // One row announced, two given: the second record fills the separator and the
    // piece count, and from there on texts land where numbers belong and back.
    QTest::newRow("count that does not match shifts later lines")
        << room + "1\nchair\n40\n40\nchair.png\ncouch\n170\n80\ncouch.png\n--- \n1\n" + lamp
        << [&] {
               // Trace: after the chair row, couch is taken as the separator and 170 as the piece
               // count. The first piece then reads name 80, width from couch.png as 0, height from
               // the separator as 0, and picture 1. Its x comes from lamp as 0, y is 20, layer 30
               // is clamped to 2, and rotation from lamp.png is 0. The second piece gets 5, 6, 1
               // and 45 before the lines end.
               PlanDocument plan = withRows({{"chair", "40", "40", "chair.png"}});
               plan.pieces = {piece("80", 0, 0, "1", {0, 20}, 2, 0),
                              piece("5", 6, 1, "45", {0, 0}, 0, 0)};
               return plan;
           }();

    PlanDocument foreign = roomOnly;
    foreign.roomPicture = QStringLiteral("/tmp/Bilder/größe.png");
    foreign.catalogue = {{QStringLiteral("Kücheñ 椅子"), "40", "40", ""}};
    QTest::newRow("utf-8 texts")
        << QByteArray("100\n50\n/tmp/Bilder/gr\xc3\xb6\xc3\x9f" "e.png\n1\n"
                      "K\xc3\xbc" "che\xc3\xb1 \xe6\xa4\x85\xe5\xad\x90\n40\n40\n\n--- \n0\n")
        << foreign;

    // A UTF-8 byte order mark at the start of the file is dropped before the first line is read.
    QTest::newRow("utf-8 byte order mark skipped") << "\xef\xbb\xbf" + room << roomOnly;

    // FF FE would announce UTF-16; it is no UTF-8, so the file reads as Windows-1252,
    // where it is the two letters "ÿþ" before the room width.
    PlanDocument notUtf16 = roomOnly;
    notUtf16.roomWidth = 0;
    QTest::newRow("utf-16 byte order mark not honoured") << "\xff\xfe" + room << notUtf16;

    PlanDocument kitchen = roomOnly;
    kitchen.roomPicture = QStringLiteral("K\u00fcche.png");
    kitchen.catalogue = {{QStringLiteral("K\u00fcchenstuhl \u20ac"), "40", "40", ""}};
    // This line is no valid UTF-8, so it is read as Windows-1252, one character for each byte.
    QTest::newRow("windows-1252 texts")
        << QByteArray("100\n50\nK\xfc" "che.png\n1\nK\xfc" "chenstuhl \x80\n40\n40\n\n--- \n0\n")
        << kitchen;

    // Each line is decided on its own: a catalogue name edited in another editor does
    // not change how the UTF-8 lines around it read.
    PlanDocument mixed = kitchen;
    mixed.roomPicture = QStringLiteral("gr\u00f6\u00dfe.png");
    mixed.catalogue = {{QStringLiteral("K\u00fcchenstuhl \u20ac"), "40", "40",
                        QStringLiteral("/Bilder/gr\u00f6\u00dfe.png")}};
    QTest::newRow("one windows-1252 line among utf-8 lines")
        << QByteArray("100\n50\ngr\xc3\xb6\xc3\x9f" "e.png\n1\nK\xfc" "chenstuhl \x80\n40\n40\n"
                      "/Bilder/gr\xc3\xb6\xc3\x9f" "e.png\n--- \n0\n")
        << mixed;

    // The mark belongs to no line: the room width after it still reads as a number.
    PlanDocument markedKitchen = kitchen;
    // The width still reads as 600, so the mark is dropped before lines are decoded or parsed as
    // numbers.
    markedKitchen.roomWidth = 600;
    QTest::newRow("utf-8 byte order mark before windows-1252 text")
        << QByteArray("\xef\xbb\xbf" "600\n50\nK\xfc" "che.png\n1\nK\xfc" "chenstuhl \x80\n40\n40\n\n--- \n0\n")
        << markedKitchen;

    PlanDocument cutCharacter = roomOnly;
    cutCharacter.roomPicture = QStringLiteral("room \u00c3");
    // The lead byte at the end has no byte after it, so the line is no valid UTF-8. The whole line
    // then reads as Windows-1252 and no byte is lost.
    QTest::newRow("utf-8 cut inside the last character")
        << QByteArray("100\n50\nroom \xc3") << cutCharacter;

    // Every byte above ASCII, as Windows-1252 reads it: 0x80 to 0x9F by this table
    // (the five bytes the code page leaves undefined read as the code points of the
    // same number), 0xA0 to 0xFF as the code points of the same number.
    const char16_t from0x80[32] = {
        0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021,
        0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008d, 0x017d, 0x008f,
        0x0090, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014,
        0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x009d, 0x017e, 0x0178};
    // A run of bytes 0x80 to 0xFF starts with a continuation byte, so it is no valid UTF-8 and the
    // whole line must read as Windows-1252.
    QByteArray everyByte;
    QString everyCharacter;
    for (int byte = 0x80; byte <= 0xff; ++byte) {
        everyByte.append(char(byte));
        // Below 0xA0 the expected character comes from the table, indexed from 0x80; from 0xA0 up
        // it has the byte's own value.
        everyCharacter.append(QChar(byte < 0xa0 ? from0x80[byte - 0x80] : char16_t(byte)));
    }
    PlanDocument codePage = roomOnly;
    codePage.roomPicture = everyCharacter;
    QTest::newRow("every windows-1252 byte") << "100\n50\n" + everyByte + "\n" << codePage;
}

void TestPlanFile::readsWhateverTheFileHolds()
{
    QFETCH(QByteArray, file);
    QFETCH(PlanDocument, expected);

    LoadReport report;
    const std::optional<PlanDocument> read = PlanBytes::read(file, &report);
    QCOMPARE(report.kind, LoadReport::Kind::Loaded);
    QVERIFY(read);
    QCOMPARE(PlanComparison::exactDifference(*read, expected), QString());
}

void TestPlanFile::refusesFilesThatAreNoPlans_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<qsizetype>("offset"); // of the first byte no plan file holds

    // The offset is the position of the first refused byte in the whole file, so a NUL at the
    // start gives 0.
    QTest::newRow("NUL byte alone") << QByteArray(1, '\0') << qsizetype(0);
    QByteArray nulInName = exampleFile;
    // The explicit length keeps the embedded NUL, which a plain literal would end at. replace
    // changes both couch records, and the reported offset is that of the first one, in the
    // catalogue.
    nulInName.replace("couch\n170", QByteArray("cou\0ch\n170", 11));
    QTest::newRow("NUL byte inside a plan") << nulInName << exampleFile.indexOf("couch") + 3;
    // Tab, line feed and carriage return are the only control characters a plan may hold. Each of
    // the others is placed after 100\n50\nroom, which is 11 bytes long.
    for (int control = 0x01; control < 0x20; ++control) {
        if (control == '\t' || control == '\n' || control == '\r')
            continue;
        QTest::addRow("control character 0x%02x", control)
            << "100\n50\nroom" + QByteArray(1, char(control)) + ".png\n" << qsizetype(11);
    }
    // 100\n takes four bytes, so the delete character sits at offset 4.
    QTest::newRow("delete character") << QByteArray("100\n\x7f\n") << qsizetype(4);

    // Real picture files from the program's resources, found through QFINDTESTDATA relative to
    // this source.
    const auto resource = [](const char *name) {
        return FileBytes::read(
                QFINDTESTDATA(QStringLiteral("../resources/Pictures/") + QLatin1String(name)));
    };
    QTest::newRow("PNG picture") << resource("chair.png") << qsizetype(6);
    const QByteArray jpeg = resource("bed.jpg");
    // The expected offset is taken from the data itself: the first NUL in the JPEG.
    QTest::newRow("JPEG picture") << jpeg << qsizetype(jpeg.indexOf('\0'));
    const QString text = QStringLiteral("100\n50\nroom.png\n");
    // Each ASCII character is stored in two bytes, one of them zero, and the expected offset 1 is
    // where that zero falls when the low byte comes first.
    QTest::newRow("UTF-16 text")
        << QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2)
        << qsizetype(1);

    // Far past the first piece the reader takes, so that every piece is checked.
    QByteArray lateControl = "100\n50\n" + QByteArray(300000, 'a') + "\n0\n--- \n0\n";
    // The escape character sits inside the long room picture line, 250000 bytes into the file.
    lateControl[250000] = '\x1b';
    QTest::newRow("escape character deep inside") << lateControl << qsizetype(250000);
}

void TestPlanFile::refusesFilesThatAreNoPlans()
{
    QFETCH(QByteArray, file);
    QFETCH(qsizetype, offset);
    QVERIFY(offset >= 0);

    QByteArray bytes = file;
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    PlanFileReader reader;
    // A refused file gives an empty optional, not a partly read plan.
    QVERIFY(!reader.read(&buffer));
    QCOMPARE(reader.report().kind, LoadReport::Kind::NotAPlan);
    QCOMPARE(reader.report().offset, offset);

    // The same reader reads the next file afresh.
    QBuffer example;
    example.setData(exampleFile);
    QVERIFY(example.open(QIODevice::ReadOnly));
    const std::optional<PlanDocument> plan = reader.read(&example);
    QVERIFY(plan);
    QCOMPARE(reader.report().kind, LoadReport::Kind::Loaded);
    // Reading afresh also resets the report, so no offset is left over from the refused file and
    // it is -1 again.
    QCOMPARE(reader.report().offset, -1);
    QCOMPARE(PlanComparison::exactDifference(*plan, examplePlan()), QString());
}

void TestPlanFile::reportsDeviceReadErrors_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<qint64>("failAt"); // bytes read before the device fails

    QByteArray sixPieces = exampleFile;
    sixPieces.replace("--- \n2\n", "--- \n6\n");
    // The separator line and the count 2\n take 7 bytes together, so this cuts exactly before the
    // two piece records.
    const qsizetype records = exampleFile.indexOf("--- \n") + 7;
    // Adding the two records twice more gives six, matching the count changed to 6 above.
    sixPieces += exampleFile.mid(records) + exampleFile.mid(records);
    QTest::newRow("before the first byte") << sixPieces << qint64(0);
    QTest::newRow("inside the first line") << sixPieces << qint64(2);
    QTest::newRow("inside a picture path") << sixPieces << qint64(150);
    // Failing one byte before the end proves that the reader waits for the end of data before it
    // reports Loaded.
    QTest::newRow("at the last byte") << sixPieces << qint64(sixPieces.size() - 1);

    // Past the piece the reader asks for at a time, so that a later read fails.
    const QByteArray large = PlanBytes::written(largePlan());
    // The failure falls exactly where the second chunk of 64 KiB begins, and the next row falls
    // one byte into it.
    QTest::newRow("large plan, at the second read") << large << qint64(64 * 1024);
    QTest::newRow("large plan, inside the second read") << large << qint64(64 * 1024 + 1);
    QTest::newRow("large plan, at the last byte") << large << qint64(large.size() - 1);
}

// A device that fails partway must not read as the plan it had given until then.
void TestPlanFile::reportsDeviceReadErrors()
{
    QFETCH(QByteArray, file);
    QFETCH(qint64, failAt);

    FailingReadDevice device(file, failAt);
    QVERIFY(device.open(QIODevice::ReadOnly));
    PlanFileReader reader;
    // Reading fails, and the reason in the report is the device's own error string.
    QVERIFY(!reader.read(&device));
    QCOMPARE(reader.report().kind, LoadReport::Kind::ReadError);
    QCOMPARE(reader.report().reason, FailingReadDevice::failure());

    // Given the whole file, the same reader reads it.
    FailingReadDevice whole(file, file.size());
    QVERIFY(whole.open(QIODevice::ReadOnly));
    // Failing the first time leaves the reader ready to read again, and its reason is empty once
    // it has loaded.
    QVERIFY(reader.read(&whole));
    QCOMPARE(reader.report().kind, LoadReport::Kind::Loaded);
    QVERIFY(reader.report().reason.isEmpty());
}

// A plan of 10,000 pieces takes about 1 MB; text beyond 64 MiB is no plan, and is
// turned away once read that far rather than held whole.
void TestPlanFile::refusesMoreBytesThanAnyPlan()
{
    // Exactly this many bytes are still read; one more byte is refused.
    const qint64 bound = qint64(64) * 1024 * 1024;
    PlanFileReader reader;

    LetterLinesDevice atBound(bound);
    QVERIFY(atBound.open(QIODevice::ReadOnly));
    // The letters still load: numbers read as 0, texts as given, and reading stops after the
    // counts.
    QVERIFY(reader.read(&atBound));
    QCOMPARE(reader.report().kind, LoadReport::Kind::Loaded);

    LetterLinesDevice beyond(bound + 1);
    QVERIFY(beyond.open(QIODevice::ReadOnly));
    QVERIFY(!reader.read(&beyond));
    QCOMPARE(reader.report().kind, LoadReport::Kind::TooLarge);
    QCOMPARE(reader.report().fileSize, -1); // not known: it may grow on
}

void TestPlanFile::reportsDeviceWriteErrors_data()
{
    QTest::addColumn<PlanDocument>("plan");
    // The device's capacity is the whole text's size minus this, so a value equal to the size
    // accepts nothing at all.
    QTest::addColumn<qint64>("missingBytes"); // capacity short of the whole text
    QTest::addColumn<bool>("shortWrites");

    const qint64 everything = PlanBytes::written(largePlan()).size();
    QTest::newRow("nothing accepted") << examplePlan() << qint64(exampleFile.size()) << false;
    QTest::newRow("last byte refused") << examplePlan() << qint64(1) << false;
    QTest::newRow("last byte dropped by a short write") << examplePlan() << qint64(1) << true;
    QTest::newRow("large plan, last write refused") << largePlan() << qint64(1) << false;
    // A short write that stores half of a large plan; the write after it fails for lack of room,
    // and that failure supplies the reason.
    QTest::newRow("large plan, short write halfway") << largePlan() << everything / 2 << true;
}

void TestPlanFile::reportsDeviceWriteErrors()
{
    QFETCH(PlanDocument, plan);
    QFETCH(qint64, missingBytes);
    QFETCH(bool, shortWrites);

    const QByteArray whole = PlanBytes::written(plan);
    FillingDevice device(whole.size() - missingBytes, shortWrites);
    QVERIFY(device.open(QIODevice::WriteOnly));
    PlanFileWriter writer;
    // Writing fails, and the writer takes the device's error string as its reason.
    QVERIFY(!writer.write(plan, &device));
    // A short write is no reason: the writer learns the device's own from the next.
    QCOMPARE(writer.reason(), FillingDevice::failure());
    // This failure comes from the device, so no text is blamed as unstorable.
    QVERIFY(writer.unstorableText().isNull());

    // The same device with room for the whole text takes it, so the failure above
    // came from the missing room alone.
    FillingDevice roomy(whole.size(), shortWrites);
    QVERIFY(roomy.open(QIODevice::WriteOnly));
    QVERIFY(writer.write(plan, &roomy));
    // The stored bytes equal the writer's full output, so nothing is lost or sent twice.
    QCOMPARE(roomy.stored, whole);
}

void TestPlanFile::inPlaceSaveKeepsOrReportsTheEarlierFile_data()
{
    using Outcome = PlanFileSaver::Outcome;
    QTest::addColumn<QByteArray>("earlier");
    // A capacity of -1 becomes the largest qint64 in the test, so the disk never fills.
    QTest::addColumn<qint64>("capacity"); // bytes of the file the disk takes; -1: all
    QTest::addColumn<bool>("gone");
    QTest::addColumn<Outcome>("outcome");

    const QByteArray shorter = "an earlier plan\n";
    const qint64 size = exampleFile.size();
    // Three times longer than the plan, so a successful save must also cut the file shorter.
    const QByteArray longer = QByteArray(3 * size, 'x') + '\n';
    QTest::newRow("room for all over a shorter file") << shorter << qint64(-1) << false << Outcome::Saved;
    QTest::newRow("room for all over a longer file") << longer << qint64(-1) << false << Outcome::Saved;
    QTest::newRow("full before the first byte") << shorter << qint64(0) << false << Outcome::EarlierRestored;
    QTest::newRow("full inside the first line") << shorter << qint64(2) << false << Outcome::EarlierRestored;
    QTest::newRow("full in the middle") << shorter << size / 2 << false << Outcome::EarlierRestored;
    QTest::newRow("full at the last byte") << shorter << size - 1 << false << Outcome::EarlierRestored;
    QTest::newRow("full in the middle of a longer file")
        << longer << size / 2 << false << Outcome::EarlierRestored;
    QTest::newRow("longer file, full where it would be cut")
        << longer << size - 1 << false << Outcome::EarlierRestored;
    // Nothing had changed yet, so nothing needs putting back.
    QTest::newRow("gone before the first byte") << shorter << qint64(0) << true << Outcome::EarlierRestored;
    // A gone disk fails every write after the first failure, so the earlier bytes cannot be put
    // back and the save reports the file as incomplete.
    QTest::newRow("gone in the middle") << shorter << size / 2 << true << Outcome::Incomplete;
    QTest::newRow("gone in the middle of a longer file")
        << longer << size / 2 << true << Outcome::Incomplete;
}

// Where no temporary file can be made, the file is written in place: a failure puts
// the earlier bytes back, and says so only when they are back.
void TestPlanFile::inPlaceSaveKeepsOrReportsTheEarlierFile()
{
    QFETCH(QByteArray, earlier);
    QFETCH(qint64, capacity);
    QFETCH(bool, gone);
    QFETCH(PlanFileSaver::Outcome, outcome);

    QTemporaryDir folder;
    const QString name = folder.filePath("plan.sav");
    QVERIFY(FileBytes::write(name, earlier));
    // The file keeps the capacity and gone settings for the whole save, restore attempts included.
    FailingDiskFile file(name, capacity < 0 ? std::numeric_limits<qint64>::max() : capacity, gone);
    // Unbuffered, so each write the saver makes reaches writeData with its own size rather than
    // passing through QFile's buffer.
    QVERIFY(file.open(QIODevice::ReadWrite | QIODevice::Unbuffered));
    PlanFileSaver saver;
    QCOMPARE(saver.saveInPlace(examplePlan(), &file), outcome);
    // The report's outcome must agree with the value saveInPlace returned.
    QCOMPARE(saver.report().outcome, outcome);
    file.close();

    const QByteArray now = FileBytes::read(name);
    switch (outcome) {
    // A complete save leaves exactly the example bytes and no reason.
    case PlanFileSaver::Outcome::Saved:
        QCOMPARE(now, exampleFile);
        QVERIFY(saver.report().reason.isEmpty());
        break;
    // Restored means restored byte for byte, and the failure that forced it is still given as a
    // reason.
    case PlanFileSaver::Outcome::EarlierRestored:
        QCOMPARE(now, earlier);
        QVERIFY(!saver.report().reason.isEmpty());
        break;
    // Incomplete: the file has lost its earlier bytes, and a reason is given.
    default:
        QVERIFY(now != earlier);
        QVERIFY(!saver.report().reason.isEmpty());
        break;
    }
}

// What an in-place save keeps is held in memory; a file beyond any plan's size is not
// read whole for that, but left as it is. Sparse, so it takes no room on the disk.
void TestPlanFile::inPlaceSaveLeavesFilesLargerThanAnyPlan()
{
    QTemporaryDir folder;
    const QString name = folder.filePath("video.sav");
    QFile file(name);
    QVERIFY(file.open(QIODevice::ReadWrite | QIODevice::Unbuffered));
    // resize makes the file one byte larger than any plan may be, filled with zero bytes.
    QVERIFY(file.resize(PlanFileReader::maximumSize + 1));
    PlanFileSaver saver;
    QCOMPARE(saver.saveInPlace(examplePlan(), &file), PlanFileSaver::Outcome::TooLarge);
    // Unlike the pipe, this file has a known size, so the report carries it.
    QCOMPARE(saver.report().fileSize, PlanFileReader::maximumSize + 1);
    QCOMPARE(file.size(), PlanFileReader::maximumSize + 1);
    QVERIFY(file.seek(0));
    // The first bytes are still zero, so nothing was written over them.
    QCOMPARE(file.read(exampleFile.size()), QByteArray(exampleFile.size(), '\0'));
}

// A pipe opened in a file's place after its name was looked at: what it holds would be
// read without end, so it is neither read nor written.
void TestPlanFile::inPlaceSaveLeavesPipesAlone()
{
    QTemporaryDir folder;
    const QByteArray name = QFile::encodeName(folder.filePath("plan.sav"));
    // A named pipe stands where the plan file was; mkfifo returns 0 on success.
    QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    QFile pipe(QFile::decodeName(name));
    QVERIFY(pipe.open(QIODevice::ReadWrite | QIODevice::Unbuffered)); // Linux opens it at once
    PlanFileSaver saver;
    // NotAFile: the saver neither reads from nor writes to the pipe.
    QCOMPARE(saver.saveInPlace(examplePlan(), &pipe), PlanFileSaver::Outcome::NotAFile);

    const int reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    const auto closeReader = qScopeGuard([&] { ::close(reader); });
    char byte = 0;
    // The pipe is still open for writing, so an empty pipe makes a non-blocking read fail with
    // EAGAIN; had the saver written anything, this read would get a byte.
    QCOMPARE(::read(reader, &byte, 1), ssize_t(-1)); // empty, with a writer: it would block
    QCOMPARE(errno, EAGAIN);
}

void TestPlanFile::refusesTextsWithControlCharacters_data()
{
    QTest::addColumn<PlanDocument>("plan");
    QTest::addColumn<QString>("unstorable");

    const QString lf = QStringLiteral("two\nlines");
    const QString cr = QStringLiteral("two\rlines");
    const QString crlf = QStringLiteral("two\r\nlines");
    // Copies the example plan and applies one change, so each row differs from a plan that saves
    // in just one text.
    const auto changed = [](auto change) {
        PlanDocument plan = examplePlan();
        change(plan);
        return plan;
    };

    QTest::newRow("room picture") << changed([&](PlanDocument &p) { p.roomPicture = lf; }) << lf;
    QTest::newRow("catalogue name") << changed([&](PlanDocument &p) { p.catalogue[1].name = cr; }) << cr;
    QTest::newRow("catalogue width") << changed([&](PlanDocument &p) { p.catalogue[0].width = "4\n0"; })
                                     << QStringLiteral("4\n0");
    QTest::newRow("catalogue height") << changed([&](PlanDocument &p) { p.catalogue[0].height = "40\r"; })
                                      << QStringLiteral("40\r");
    QTest::newRow("catalogue picture")
        << changed([&](PlanDocument &p) { p.catalogue[1].picturePath = crlf; }) << crlf;
    QTest::newRow("piece name") << changed([&](PlanDocument &p) { p.pieces[0].name = "\n"; })
                                << QStringLiteral("\n");
    QTest::newRow("piece picture")
        << changed([&](PlanDocument &p) { p.pieces[1].picturePath = crlf; }) << crlf;

    PlanDocument lastOfMany = largePlan();
    lastOfMany.pieces.last().name = lf;
    QTest::newRow("last of many pieces") << lastOfMany << lf;

    // QStringLiteral takes the literal's full length, so the NUL stays inside the text.
    QTest::newRow("catalogue name with a NUL character")
        << changed([&](PlanDocument &p) { p.catalogue[0].name = QStringLiteral("ch\0air"); })
        << QStringLiteral("ch\0air");
    QTest::newRow("room picture with an escape character")
        << changed([&](PlanDocument &p) { p.roomPicture = "\x1b[1mroom.png"; })
        << QStringLiteral("\x1b[1mroom.png");
    QTest::newRow("piece name with a delete character")
        << changed([&](PlanDocument &p) { p.pieces[0].name = "chair\x7f"; })
        << QStringLiteral("chair\x7f");
    // The catalogue text is reported, not the piece name, so texts are checked in file order and
    // the first one found wins.
    QTest::newRow("first of several reported")
        << changed([&](PlanDocument &p) { p.catalogue[0].name = cr; p.pieces[0].name = lf; }) << cr;
}

void TestPlanFile::refusesTextsWithControlCharacters()
{
    QFETCH(PlanDocument, plan);
    QFETCH(QString, unstorable);

    // The text itself is returned, so the caller can show which entry cannot be stored.
    QCOMPARE(PlanFileWriter::firstUnstorableText(plan), unstorable);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    PlanFileWriter writer;
    QVERIFY(!writer.write(plan, &buffer));
    // Nothing is written at all: the whole plan is checked before the first byte. The
    // last-of-many-pieces row shows this even for a plan that would take several writes.
    QVERIFY(bytes.isEmpty());
    QCOMPARE(writer.unstorableText(), unstorable);

    // Saved, by either way, the plan leaves the earlier file as it was.
    QTemporaryDir folder;
    const QString name = folder.filePath("plan.sav");
    const QByteArray earlier = "an earlier plan\n";
    QVERIFY(FileBytes::write(name, earlier));
    PlanFileSaver saver;
    // save is given the file's name and returns Unstorable while the earlier file stays as it was.
    QCOMPARE(saver.save(plan, name), PlanFileSaver::Outcome::Unstorable);
    QCOMPARE(saver.report().unstorableText, unstorable);
    QFile file(name);
    QVERIFY(file.open(QIODevice::ReadWrite | QIODevice::Unbuffered));
    QCOMPARE(saver.saveInPlace(plan, &file), PlanFileSaver::Outcome::Unstorable);
    QCOMPARE(saver.report().unstorableText, unstorable);
    file.close();
    QCOMPARE(FileBytes::read(name), earlier);
    // The folder still holds only plan.sav. Hidden is included so that a dot-file left beside it
    // would also be listed and fail the test.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"plan.sav"});
}

// No application object is made; the moc include compiles the meta-object code for the QObject
// class declared in this source file.
QTEST_APPLESS_MAIN(TestPlanFile)
#include "tst_planfile.moc"
