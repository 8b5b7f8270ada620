// SPDX-License-Identifier: BSD-3-Clause
#include "zintoptions.h"

#include "zintbarcode.h"

#include <QCommandLineParser>
#include <QStringList>

using namespace Linvar;

namespace ZintOptions {

// Text only: apply() never compares against these ranges but leaves them to the ZintBarcode
// setters, so a changed range has to be edited here by hand. The extern declaration in the header
// gives this const array external linkage.
const char Usage[] =
    "      --symbol-version N  microqr: 1 to 4 (M1 to M4), rmqr: size 1 to 38, hanxin: 1 to 84\n"
    "      --level N        microqr: 1 to 3 (L, M, Q), rmqr: 2 or 4 (M, H), hanxin: 1 to 4\n"
    "      --columns N      micropdf417: 1 to 4, compactpdf417: 1 to 30, codablockf: 9 to 67\n"
    "      --segments N     databarexpandedstacked: segments a row, even, 2 to 22\n"
    "      --maxicode-mode N  maxicode: mode 2 to 6\n"
    "      --carrier POSTCODE,COUNTRY,SERVICE  maxicode: structured carrier message\n"
    "      --linear ELEMENTS  gs1composite: the GS1-128 part, \"(01)09501101530003\"\n";

// The names are repeated in apply(), which looks them up in the parser, so both lists have to
// change together. The value name in each entry makes the option take a value; without one it
// would be a plain switch.
QList<QCommandLineOption> options()
{
    return {
        {QStringLiteral("symbol-version"), QString(), QStringLiteral("N")},
        {QStringLiteral("level"), QString(), QStringLiteral("N")},
        {QStringLiteral("columns"), QString(), QStringLiteral("N")},
        {QStringLiteral("segments"), QString(), QStringLiteral("N")},
        {QStringLiteral("maxicode-mode"), QString(), QStringLiteral("N")},
        {QStringLiteral("carrier"), QString(), QStringLiteral("POSTCODE,COUNTRY,SERVICE")},
        {QStringLiteral("linear"), QString(), QStringLiteral("ELEMENTS")},
    };
}

// Returns a null string on success. The first failing option ends the loop, and setters called
// before it have already changed barcode.
QString apply(AbstractBarcode &barcode, const QCommandLineParser &parser, const QString &typeName)
{
    // Null for other barcode classes, which is an error only once one of these options is set.
    auto *zint = dynamic_cast<ZintBarcode *>(&barcode);
    // This order, not that of the command line, decides which setter runs first. A name added here
    // needs its own branch below, or it falls into the last one and is set as the linear
    // component.
    const QStringList names = {QStringLiteral("symbol-version"), QStringLiteral("level"),
                               QStringLiteral("columns"),        QStringLiteral("segments"),
                               QStringLiteral("maxicode-mode"),  QStringLiteral("carrier"),
                               QStringLiteral("linear")};
    // Each setter ignores a value outside the symbology's range; reading it back tells.
    const auto number = [&](const QString &name, bool *ok) { return parser.value(name).toInt(ok); };
    for (const QString &name : names) {
        if (!parser.isSet(name))
            continue;
        if (!zint)
            return QStringLiteral("--%1 does not apply to %2").arg(name, typeName);
        bool ok = true;
        bool taken = false;
        if (name == QLatin1String("symbol-version")) {
            // Text that is no integer gives n = 0 and ok = false. The setter still runs, and ok
            // then rejects the value. An explicit 0 parses, so n > 0 has to refuse it.
            const int n = number(name, &ok);
            zint->setVersion(n);
            taken = ok && n > 0 && zint->version() == n;
        } else if (name == QLatin1String("level")) {
            const int n = number(name, &ok);
            zint->setErrorCorrection(n);
            taken = ok && n > 0 && zint->errorCorrection() == n;
        } else if (name == QLatin1String("columns")) {
            const int n = number(name, &ok);
            zint->setColumns(n);
            taken = ok && n > 0 && zint->columns() == n;
        } else if (name == QLatin1String("segments")) {
            const int n = number(name, &ok);
            zint->setSegmentsPerRow(n);
            taken = ok && n > 0 && zint->segmentsPerRow() == n;
        } else if (name == QLatin1String("maxicode-mode")) {
            const int n = number(name, &ok);
            zint->setMaxiCodeMode(n);
            taken = ok && n > 0 && zint->maxiCodeMode() == n;
        } else if (name == QLatin1String("carrier")) {
            // Empty parts are kept: "12345,840,1" gives three, while "12345,840" gives two and
            // leaves taken false.
            const QStringList parts = parser.value(name).split(QLatin1Char(','));
            bool country = false, service = false;
            if (parts.size() == 3) {
                zint->setStructuredCarrierMessage(parts.at(0), parts.at(1).toInt(&country),
                                                  parts.at(2).toInt(&service));
                // An empty postcode is refused first, as it would compare equal to one that was
                // never set.
                taken = country && service && !parts.at(0).isEmpty() && zint->postcode() == parts.at(0);
            }
        } else {
            zint->setLinearComponent(parser.value(name));
            taken = true;
        }
        // The three-argument arg() substitutes in one pass, so a "%2" typed in the value is
        // printed as it is.
        if (!taken)
            return QStringLiteral("bad value '%1' for --%2 of %3").arg(parser.value(name), name, typeName);
    }
    return QString();
}

} // namespace ZintOptions
