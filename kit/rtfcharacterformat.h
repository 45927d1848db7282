#pragma once

// The character attributes that the RTF writer and reader carry: the font and the colour as
// indexes into the document's tables (colour 0 is the automatic colour), and the size in
// half points.
struct RtfCharacterFormat
{
    static constexpr int defaultHalfPoints = 24;

    int font = -1;
    int halfPoints = defaultHalfPoints;
    int colour = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};
