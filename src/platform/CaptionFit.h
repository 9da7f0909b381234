#pragma once
// Labels keep their laid-out sizes; a caption that runs a pixel or two
// longer than its place in the installed face is set a little tighter
// instead of being cut at the edge.

class QLabel;

namespace orvane::captionfit {

// Sets the label's letter spacing so that its text fits its width (plain
// spacing when it fits as it is). Call again after changing the text.
void tighten(QLabel* label);

} // namespace orvane::captionfit
