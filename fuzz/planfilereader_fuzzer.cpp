// Reads arbitrary bytes as a plan file. Bytes holding a control character other than
// tab and the line ends must be refused with a reason, any other bytes read. Whatever
// was read must survive a save and a load: texts, whole numbers, layers and record
// counts come back exactly, real numbers come back as their six-significant-digit text
// reads, a save is valid UTF-8, and a second save repeats the first byte for byte.

#include "planfile/planfiletext.h"
#include "planfile/planfilewriter.h"
#include "support/planbytes.h"
#include "support/plancomparison.h"

#include <QStringDecoder>

#include <algorithm>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

bool holdsForeignControl(const QByteArray &bytes)
{
    return std::any_of(bytes.cbegin(), bytes.cend(), [](char byte) {
        return PlanFileText::isForeignControl(static_cast<unsigned char>(byte));
    });
}

bool isUtf8(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    [[maybe_unused]] const QString text = utf8(bytes);
    return !utf8.hasError();
}

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "plan file property broken: %s\n", what);
    std::abort();
}

// What a real number becomes on its way through a file: six significant digits, and a
// text that overflows to infinity reads as 0 like any other non-finite number.
double throughFile(double value)
{
    const double read = QString::number(value).toDouble();
    return std::isfinite(read) ? read : 0.0;
}

void checkReadLimits(const PlanDocument &plan, size_t size)
{
    // Every record starts on a line the file holds, and a line takes at least a byte.
    if (size_t(plan.catalogue.size() + plan.pieces.size()) > size)
        fail("more records than the file has lines");
    for (const PlacedPiece &piece : plan.pieces) {
        if (piece.layer < 0 || piece.layer > 2)
            fail("layer outside 0 to 2");
        if (!std::isfinite(piece.position.x()) || !std::isfinite(piece.position.y())
            || !std::isfinite(piece.rotation))
            fail("non-finite real number");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    LoadReport report;
    const std::optional<PlanDocument> read = PlanBytes::read(bytes, &report);
    if (holdsForeignControl(bytes)) {
        if (read)
            fail("a file holding a control character was read as a plan");
        if (report.kind != LoadReport::Kind::NotAPlan)
            fail("a file holding a control character was refused for another reason");
        return 0;
    }
    if (!read)
        fail("a text file was refused");
    const PlanDocument &plan = *read;
    checkReadLimits(plan, size);

    bool wrote = false;
    const QByteArray saved = PlanBytes::written(plan, &wrote);
    if (!wrote) {
        // Only a line break inside a text may stop a save to memory (a file read holds
        // no other control character), and then before anything reaches the device.
        const QString unstorable = PlanFileWriter::firstUnstorableText(plan);
        if (unstorable.isNull())
            fail("save refused a plan whose texts can all be stored");
        if (!unstorable.contains(QLatin1Char('\n')) && !unstorable.contains(QLatin1Char('\r')))
            fail("reported text holds no line break");
        if (!saved.isEmpty())
            fail("refused save wrote something");
        return 0;
    }

    if (!isUtf8(saved))
        fail("a save is not valid UTF-8");

    PlanDocument expected = plan;
    for (PlacedPiece &piece : expected.pieces) {
        piece.position = QPointF(throughFile(piece.position.x()), throughFile(piece.position.y()));
        piece.rotation = throughFile(piece.rotation);
    }
    const std::optional<PlanDocument> reread = PlanBytes::read(saved);
    if (!reread)
        fail("a saved plan was refused");
    const PlanDocument &loaded = *reread;
    if (const QString difference = PlanComparison::exactDifference(loaded, expected);
        !difference.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(difference));
        fail("save then load changed the plan");
    }

    bool wroteAgain = false;
    const QByteArray savedAgain = PlanBytes::written(loaded, &wroteAgain);
    if (!wroteAgain)
        fail("a loaded plan could not be saved again");
    if (savedAgain != saved)
        fail("second save differs from the first");
    return 0;
}
