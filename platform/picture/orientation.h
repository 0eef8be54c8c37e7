// Whole-picture pixel operations: the mirrors and quarter turns that make a
// stored picture upright, the orientation table over them, and the invert and
// black-and-white effects. Each returns a new picture and leaves its argument
// alone; a null picture gives a null picture. Decoding lives in readers/.
#pragma once

#include <QImage>

namespace imvaro::picture {

// Exchanges the left and right edges.
QImage mirrorLeftRight(const QImage& picture);
// Exchanges the top and bottom edges.
QImage mirrorTopBottom(const QImage& picture);
// A quarter turn clockwise: the stored left edge becomes the top.
QImage rotate90(const QImage& picture);
// A quarter turn counter-clockwise: the stored right edge becomes the top.
QImage rotate270(const QImage& picture);

// Every colour component c becomes its complement; alpha stays.
QImage invert(const QImage& picture);
// Each pixel becomes the grey of its luma (Rec. 601 weights); alpha stays.
QImage blackAndWhite(const QImage& picture);

// The picture made upright for an EXIF/TIFF orientation value. With S the
// stored picture (W × H) and D the result, D(x, y) is:
//   1 S(x, y)           2 S(W−1−x, y)      3 S(W−1−x, H−1−y)   4 S(x, H−1−y)
//   5 S(y, x)           6 S(y, H−1−x)      7 S(W−1−y, H−1−x)   8 S(W−1−y, x)
// and D is H × W for 5 to 8. 0 and any other value: the picture unchanged.
QImage applyOrientation(const QImage& picture, int value);

} // namespace imvaro::picture
