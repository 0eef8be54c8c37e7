// Colour profiles: the ICC profile embedded in a JPEG, and the one conversion
// of decoded pixels to sRGB, with Little CMS 2 (perceptual intent, black-point
// compensation), that every reader makes right after decoding, so that
// orientation, scaling, watermark, preview and export all see sRGB. An
// untagged picture is taken as sRGB already; export writes no profile.
//
// A profile that does not parse, or a transform that cannot be made, leaves
// the numbers as they are (the picture still opens) and is logged once per
// profile and thread under "imvaro.picture". Profiles equivalent to sRGB
// change nothing at all, so a tagged sRGB file reads exactly like an
// untagged one.
//
// Threads: transforms are built on the thread that reads (the loaders, the
// batch worker) and cached per profile in that thread's own cache; no
// transform or Little CMS context is ever used by two threads.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

namespace imvaro::picture {

// The profile carried in a JPEG's APP2 "ICC_PROFILE" chunks, joined in the
// order of their sequence numbers; empty when the file has none, or when its
// chunks do not make one profile (counts that differ, a number that is
// missing, repeated, 0 or beyond the count).
QByteArray jpegIccProfile(QByteArrayView jpeg);

enum class ProfileSpace { None, Rgb, Grey, Cmyk, Other };

// The colour space of a profile's device side; None for an empty or
// unparsable profile.
ProfileSpace profileSpace(QByteArrayView profile);

enum class ProfileUse {
    NoProfile,   // nothing given: the picture is sRGB as it stands
    Converted,   // the pixels were converted to sRGB
    AlreadySrgb, // the profile is sRGB's: nothing changed
    Refused,     // unparsable, unsuitable for the pixels, or the transform failed:
                 // nothing changed
};

// Converts a picture in RGB32 or (non-premultiplied) ARGB32 in place to sRGB
// through the profile; alpha is kept. An RGB profile converts any such
// picture; a grey profile converts a picture whose pixels are all grey and
// keeps them grey; a CMYK profile is refused here (see cmykToSrgb).
ProfileUse convertToSrgb(QImage& picture, QByteArrayView profile);

// A CMYK JPEG's rows as the row decoder gives them (jpeg_rows.h: each RGB32
// word holds the samples C, M, Y, K in that order in memory, as stored, which
// is inverted after Adobe's writers: 0 is full ink; a YCCK file decodes to the
// same) turned in place into opaque RGB32 in sRGB. Through the profile when it
// is a CMYK one Little CMS can use (Converted); otherwise, with no profile
// (NoProfile) or one that is refused (Refused: another colour space, or one
// that does not parse), each of red, green and blue is its sample times
// black's, over 255, rounded down: the conversion Qt's JPEG reader makes.
ProfileUse cmykToSrgb(QImage& picture, QByteArrayView profile);

} // namespace imvaro::picture
