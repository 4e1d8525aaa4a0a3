// Loads arbitrary bytes as File > Load does: written to a file, read through the same
// loader, applied to the shown window's plan, and the plan then drawn, both as the
// window paints it and into a small image around the room's corner and each of the
// first pieces. Pictures are among the inputs: the program's own and a few small files
// of each format beside the plan, so that sizes from the file reach the decoders, which
// run in the picture workers; the plan is drawn once every picture asked for has
// arrived. Any crash, sanitizer report or hang is a finding; so is a plan refused
// without a reason, or a plan applied other than it was read.

#include "planfile/planfileloader.h"
#include "support/mainwindowaccess.h"
#include "support/plancomparison.h"
#include "support/picturefiles.h"
#include "support/plannerwindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <tuple>

namespace {

// Drawn pieces are looked at this large, one scene unit a pixel, as the view shows them.
const QSize drawnArea(64, 48);
constexpr int drawnPieces = 4;

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "loading a plan file broke: %s\n", what);
    std::abort();
}

QImage twoColours(const QSize &size, QImage::Format format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QPainter(&image).fillRect(0, 0, size.width() / 2, size.height(), Qt::yellow);
    return image.convertToFormat(format);
}

void writePicture(const QString &fileName, const QImage &image,
                  QImageIOHandler::Transformations turned = QImageIOHandler::TransformationNone)
{
    QImageWriter writer(fileName);
    writer.setTransformation(turned);
    if (!writer.write(image))
        fail(qPrintable(QStringLiteral("could not write the picture %1: %2")
                                .arg(fileName, writer.errorString())));
}

void writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        fail(qPrintable(QStringLiteral("could not write %1").arg(fileName)));
}

// The pictures a plan in the corpus names, beside it: every format the program is
// offered, sides that are not square and not multiples of 8 (the JPEG decoder's
// steps), a two-colour palette, EXIF turns, a HEIF file's own turn and mirror, and
// drawings that declare sizes unlike the ones they are drawn at. Each is larger than many pieces are
// drawn, so that it is decoded reduced.
void writePictures(const QDir &folder)
{
    writePicture(folder.filePath("p.png"), twoColours({120, 50}, QImage::Format_ARGB32));
    writePicture(folder.filePath("p.jpg"), twoColours({161, 67}, QImage::Format_RGB32));
    writePicture(folder.filePath("p.bmp"), twoColours({45, 155}, QImage::Format_RGB32));
    writePicture(folder.filePath("mono.png"), twoColours({165, 40}, QImage::Format_Mono));
    writePicture(folder.filePath("turned.jpg"), twoColours({150, 61}, QImage::Format_RGB32),
                 QImageIOHandler::TransformationRotate90);
    writePicture(folder.filePath("p.webp"), twoColours({130, 45}, QImage::Format_RGB32));
    writePicture(folder.filePath("p.tif"), twoColours({47, 150}, QImage::Format_RGB32),
                 QImageIOHandler::TransformationRotate90);
    for (const auto &[file, codec, orientation] :
         {std::tuple{"p.heic", PictureFiles::HeifCodec::Hevc, 1},
          std::tuple{"turned.heic", PictureFiles::HeifCodec::Hevc, 6},
          std::tuple{"p.avif", PictureFiles::HeifCodec::Av1, 2}}) {
        const QString failure = PictureFiles::writeHeif(folder.filePath(file),
                                                        twoColours({98, 46}, QImage::Format_RGB32),
                                                        codec, orientation);
        if (!failure.isEmpty())
            fail(qPrintable(failure));
    }
    writeBytes(folder.filePath("p.svg"), PictureFiles::svgQuarters("41", "170"));
    writeBytes(folder.filePath("p.pdf"), PictureFiles::pdfQuarters(QSizeF(300, 70), 2));
    QFile empty(folder.filePath("empty.png"));
    if (!empty.open(QIODevice::WriteOnly))
        fail("could not write an empty picture file");
}

struct Session
{
    Session(int *argc, char **argv) : application(*argc, argv)
    {
        if (!folder.isValid())
            fail("no temporary folder");
        // A plan's pictures are looked for beside it, so any path whose last part
        // names one of these finds it.
        writePictures(QDir(folder.path()));
        planFile = QDir(folder.path()).filePath("plan.sav");
        planner = new PlannerWindow;
        // The view still paints every plan; a small one paints it faster.
        planner->window.resize(480, 360);
        PlannerWindow::settle();
    }

    QApplication application;
    QTemporaryDir folder;
    QString planFile;
    PlannerWindow *planner = nullptr; // lives as long as the process
};

Session *session = nullptr;

void writePlanFile(const uint8_t *data, size_t size)
{
    QFile file(session->planFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        fail("could not write the plan file");
}

void draw(const QRectF &area)
{
    QImage image(drawnArea, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    session->planner->scene()->render(&painter, QRectF(), area);
}

// What the view shows at its scale of one centimetre a pixel: the room's top-left
// corner, and each of the first pieces where the user would scroll to find it.
void drawPlan()
{
    if (!session->planner->waitForPictures())
        fail("a picture never arrived");
    QGraphicsScene *scene = session->planner->scene();
    draw(QRectF(scene->sceneRect().topLeft(), drawnArea));
    const QList<QGraphicsItem *> items = scene->items(Qt::AscendingOrder);
    for (qsizetype i = 0; i < items.size() && i < drawnPieces; ++i) {
        const QPointF centre = items.at(i)->pos();
        draw(QRectF(centre - QPointF(drawnArea.width() / 2.0, drawnArea.height() / 2.0),
                    drawnArea));
    }
}

// The plan as the window gives it back: pieces listed from the topmost down, so the
// higher layer first and, within a layer, the piece added last first. A position
// that Qt's fuzzy comparison takes for the origin, such as (-0, 0) or (1e-13, 0),
// comes back as (0, 0): a new item stands there already, so moving it is skipped.
PlanDocument asTheWindowListsIt(PlanDocument plan)
{
    for (PlacedPiece &piece : plan.pieces) {
        if (piece.position == QPointF())
            piece.position = QPointF();
    }
    std::reverse(plan.pieces.begin(), plan.pieces.end());
    std::stable_sort(plan.pieces.begin(), plan.pieces.end(),
                     [](const PlacedPiece &a, const PlacedPiece &b) { return a.layer > b.layer; });
    return plan;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    session = new Session(argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    writePlanFile(data, size);
    PlanFileLoader loader;
    const std::optional<PlanDocument> plan = loader.load(session->planFile);
    if (!plan) {
        if (loader.report().kind == LoadReport::Kind::Loaded)
            fail("a refused file came without a reason");
        return 0;
    }
    MainWindow &window = session->planner->window;
    MainWindowAccess::apply(window, *plan, session->folder.path());
    if (const QString difference =
                PlanComparison::exactDifference(MainWindowAccess::plan(window), asTheWindowListsIt(*plan));
        !difference.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(difference));
        fail("the window holds another plan than the one read");
    }
    drawPlan();
    return 0;
}
