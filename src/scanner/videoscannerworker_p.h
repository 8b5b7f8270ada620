#ifndef LINVAR_SCANNER_VIDEOSCANNERWORKER_P_H
#define LINVAR_SCANNER_VIDEOSCANNERWORKER_P_H

#include "linvarscanner_export.h"
#include "readerimage_p.h"

namespace Linvar {

class VideoScannerFrame;

// Scanner thread: the reader's view of a mapped (or copied, or converted) frame, or false when
// its pixel format is not scanned or its data does not hold every byte the view would cover.
// Converts the frame to its grey image first where its pixel format needs that.
LINVARSCANNER_AUTOTEST_EXPORT bool describeFrame(VideoScannerFrame &frame, ReaderImage *image);

} // namespace Linvar

#endif
