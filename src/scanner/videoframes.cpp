// SPDX-License-Identifier: BSD-3-Clause
#include "videoframes.h"
#include "pixellayout_p.h"

// The names, for both Qt versions; the frames themselves are made in qt5/ and qt6/.

namespace Linvar {
namespace VideoFrames {

QStringList pixelFormatNames()
{
    QStringList names;
    for (const PixelLayout &layout : PixelLayouts::Table)
        names << QLatin1String(layout.name);
    return names;
}

PixelFormat pixelFormatFromName(const QString &name)
{
    for (const PixelLayout &layout : PixelLayouts::Table) {
        if (name.compare(QLatin1String(layout.name), Qt::CaseInsensitive) == 0)
            return layout.pixelFormat;
    }
    return PixelFormat::Format_Invalid;
}

QString pixelFormatName(PixelFormat pixelFormat)
{
    const PixelLayout *layout = PixelLayouts::find(pixelFormat);
    return layout ? QLatin1String(layout->name) : QString();
}

} // namespace VideoFrames
} // namespace Linvar
