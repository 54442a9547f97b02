// Whether a label of the running program shows the whole of its caption, seen from outside:
// the label gets room beyond the end its caption runs out at, and no more of the caption may
// appear there. Also the extent of a caption in a font made here like the one it paints with.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace driver {

// The extent of `text`, one line per CR LF, in `font` on this process's screen.
SIZE CaptionExtent(const LOGFONTA& font, const std::string& text);
TEXTMETRICA FontMetrics(const LOGFONTA& font);
// Whether the client area of `label` is at least `extent` wide and high.
::testing::AssertionResult HoldsExtent(HWND label, const SIZE& extent);

// The pixels of a left-aligned label's caption that show only once the label is `room`
// pixels wider than its own size (it gets its size back after): 0 when the caption shows
// whole. The room must be free background of the label's parent.
int PixelsShownOnlyWithRoomRight(HWND label, int room);

// The same for a right-aligned caption, whose text keeps to the label's right end: the
// caption gets `blanks` trailing blanks, which the label's font measures `blanksWidth`
// pixels wide, and the rows above `baseline` (clear of an underline) are compared.
int PixelsShownOnlyWithTrailingBlanks(HWND label, const std::string& blanks, int blanksWidth,
                                      int baseline);

} // namespace driver
