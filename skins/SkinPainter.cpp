/*
 * Paints each skin picture as a QImage at its own size, choosing a drawing routine by the
 * picture's look. Frame pieces are not drawn alone: a whole login or colour window is painted and
 * the piece is copied out of it, so every piece of one window comes from the same drawing. Button
 * faces get a rounded gradient body coloured by their state, then a glyph and/or a caption inside
 * the room FaceCaptionArea gives. FaceCaptionArea and FaceCaptionFont are exported so the
 * caption's room and font are available exactly as Face uses them. Each call paints on a fresh
 * image with its own QPainter.
 */
#include "skins/SkinPainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "skins/Glyphs.h"
#include "skins/SkinPalette.h"

namespace skins {
namespace {

using namespace palette;

// The loop in FittingFont never tries 9 px itself; it is the fallback size, and below it only the
// letters' stretch shrinks, down to 51 per cent since the stretch loop stops above 50.
constexpr int kSmallestCaption = 9;   // pixels
constexpr int kNarrowestCaption = 50;  // per cent of the letters' own width

// The gradient runs along y only, so one gradient serves any x range of a fill.
QLinearGradient Vertical(double top, double bottom, const QColor& from, const QColor& to) {
    QLinearGradient gradient(0, top, 0, bottom);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    return gradient;
}

QFont CaptionFont(int pixels, bool bold = true) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// The largest bold font, from `largest` down to the smallest readable one, in
// which `text` fits `area` on one line; where even the smallest is too wide
// (three letters on a small key), its letters are narrowed until they fit.
QFont FittingFont(const QString& text, const QSizeF& area, int largest) {
    // With largest 16 this tries 16 down to 10. A font may be up to 2 px taller than the area and
    // still count as fitting.
    for (int pixels = largest; pixels > kSmallestCaption; --pixels) {
        const QFont font = CaptionFont(pixels);
        const QFontMetricsF metrics(font);
        if (metrics.horizontalAdvance(text) <= area.width() && metrics.height() <= area.height() + 2)
            return font;
    }
    QFont font = CaptionFont(kSmallestCaption);
    // Only width is checked here. If even stretch 51 is too wide, the font is returned at 51
    // anyway.
    for (int stretch = 100; stretch > kNarrowestCaption; --stretch) {
        font.setStretch(stretch);
        if (QFontMetricsF(font).horizontalAdvance(text) <= area.width())
            break;
    }
    return font;
}

// downwards runs dark at the top to light at the bottom; false reverses it, as the login window's
// bottom band uses.
void DrawBand(QPainter& p, const QRectF& area, bool downwards = true) {
    p.fillRect(area, Vertical(area.top(), area.bottom(), downwards ? kBandDark : kBandLight,
                              downwards ? kBandLight : kBandDark));
}

void DrawTitle(QPainter& p, const QPointF& baseline, int pixels) {
    p.setFont(CaptionFont(pixels));
    p.setPen(kGlyphOnDark);
    p.drawText(baseline, QStringLiteral("quenlo"));
}

// ---- Whole windows, of which the frame pictures are pieces --------------------

QImage LoginWindow() {
    // Title band 34 px high, bottom band from y 319 (22 px), and 3 px side strips filling the 285
    // px between them. Digit copies its ground from this same drawing at (182, 13).
    QImage image(304, 341, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), kGround);
    DrawBand(p, QRectF(0, 0, 304, 34));
    DrawBand(p, QRectF(0, 319, 304, 22), false);
    p.fillRect(QRectF(0, 34, 3, 285), kBandLight);
    p.fillRect(QRectF(301, 34, 3, 285), kBandLight);
    DrawTitle(p, {26, 29}, 15);
    // Two cards: the tool buttons, then the fields with the progress line.
    p.setPen(QPen(kEdge.lighter(150), 1));
    p.setBrush(kCard);
    // The half-pixel offsets put the 1 px pen on pixel centres, so the card edges stay one pixel
    // sharp.
    p.drawRoundedRect(QRectF(20.5, 43.5, 263, 47), 6, 6);
    p.drawRoundedRect(QRectF(20.5, 94.5, 263, 173), 6, 6);
    return image;
}

QImage ColourWindow() {
    QImage image(304, 196, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(image.rect(), QColor(221, 221, 221));
    DrawBand(p, QRectF(0, 0, 304, 32));
    // The 10 px side strips run light to dark across the 151 px between the top band and the
    // bottom band at y 183.
    p.fillRect(QRectF(0, 32, 10, 151), Vertical(32, 183, kBandLight, kBandDark));
    p.fillRect(QRectF(294, 32, 10, 151), Vertical(32, 183, kBandLight, kBandDark));
    DrawBand(p, QRectF(0, 183, 304, 13), false);
    return image;
}

// The whole window is repainted for every piece cut from it.
QImage Piece(const QImage& window, const SkinPicture& picture) {
    return window.copy(picture.origin.x(), picture.origin.y(), picture.width, picture.height);
}

// ---- Button faces -------------------------------------------------------------

struct FaceLook {
    QColor top, bottom, edge, ink;
    double sink;  // how far the glyph moves down (pressed)
};

// On and OnHover use the pressed colours with top and bottom swapped, so a latched button looks
// sunk without moving its glyph (sink 0). OnHover lightens both by 25 per cent. Disabled is one
// flat colour.
FaceLook LookOf(State state) {
    switch (state) {
    case State::Normal: return {kFaceTop, kFaceBottom, kFaceEdge, kGlyph, 0};
    case State::Hover: return {kHoverTop, kHoverBottom, kAccent, kGlyph, 0};
    case State::Pressed: return {kPressedTop, kPressedBottom, kBandDark, kGlyphOnDark, 1};
    case State::Disabled: return {kDisabledFace, kDisabledFace, kGlyphDisabled, kGlyphDisabled, 0};
    case State::On: return {kPressedBottom, kPressedTop, kHighlight, kGlyphOnDark, 0};
    case State::OnHover: return {kPressedBottom.lighter(125), kPressedTop.lighter(125), kHighlight, kGlyphOnDark, 0};
    }
    // Reached only for a state outside the enum: default colours and a sink of zero.
    return {};
}

}  // namespace

// A 2 px inset on every side; a 40×20 picture gives 36×16 at (2, 2).
QRectF FaceCaptionArea(const SkinPicture& picture) {
    return QRectF(0, 0, picture.width, picture.height).adjusted(2, 2, -2, -2);
}

QFont FaceCaptionFont(const SkinPicture& picture) {
    const QRectF inner = FaceCaptionArea(picture);
    // The starting size is 70 per cent of the inner height, capped at 16 and at least 9. Inner
    // height 16 gives 11; 26 gives 16; 6 gives 9.
    const int largest = std::max(kSmallestCaption, std::min(16, static_cast<int>(inner.height() * 0.7)));
    return FittingFont(picture.caption, inner.size(), largest);
}

namespace {

QImage Face(const SkinPicture& picture) {
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    image.fill(picture.ground);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const FaceLook look = LookOf(picture.state);
    const QRectF frame = QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A fifth of the shorter side, kept between 1 and 5. A 40×20 picture has a 39×19 frame, so
    // radius 3.8.
    const double radius = std::clamp(std::min(frame.width(), frame.height()) / 5.0, 1.0, 5.0);
    p.setPen(QPen(look.edge, 1));
    p.setBrush(Vertical(frame.top(), frame.bottom(), look.top, look.bottom));
    p.drawRoundedRect(frame, radius, radius);

    // Pressed moves glyph and caption down 1 px. The caption's font is still measured on the
    // unshifted area, so it keeps its size.
    const QRectF inner = FaceCaptionArea(picture).translated(0, look.sink);
    if (picture.glyph != Glyph::None) {
        // Glyphs get a 12 per cent margin on each side only when the room's shorter side is at
        // least 20 px; smaller faces give the glyph all of it.
        const double margin = std::min(inner.width(), inner.height()) >= 20 ? 0.12 : 0.0;
        const QRectF box = inner.adjusted(inner.width() * margin, inner.height() * margin, -inner.width() * margin,
                                          -inner.height() * margin);
        DrawGlyph(p, picture.glyph, box, look.ink, picture.turbo);
    }
    // A picture with both a glyph and a caption gets both, the caption drawn over the glyph.
    if (!picture.caption.isEmpty()) {
        p.setFont(FaceCaptionFont(picture));
        p.setPen(look.ink);
        p.drawText(inner, Qt::AlignCenter, picture.caption);
    }
    return image;
}

QImage GlyphPicture(const SkinPicture& picture) {
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    image.fill(picture.ground);
    QPainter p(&image);
    // A ground of lightness below 128 takes the light ink, any other the dark one; the glyph keeps
    // a 1 px border.
    const bool dark = picture.ground.lightness() < 128;
    DrawGlyph(p, picture.glyph, QRectF(image.rect()).adjusted(1, 1, -1, -1), dark ? kGlyphOnDark : kGlyph);
    return image;
}

// ---- The rest -----------------------------------------------------------------

QImage Digit(const SkinPicture& picture) {
    // The version row stands on the login band at y 13.
    QImage image = LoginWindow().copy(182, 13, picture.width, picture.height);
    // The digit is centred over the band's own pixels in 14 px bold, so it sits on the login band
    // as drawn.
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(CaptionFont(14));
    p.setPen(kGlyphOnDark);
    p.drawText(image.rect(), Qt::AlignCenter, picture.caption);
    return image;
}

QImage Running(const SkinPicture& picture) {
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    // This colour shows only in the corners and the 1 px margin the rounded bar leaves.
    image.fill(QColor(157, 216, 244));  // the progress bar's own colour, drawn under it
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Vertical(0, picture.height, kRunning.lighter(130), kRunning));
    p.drawRoundedRect(QRectF(1, 1, picture.width - 2, picture.height - 2), 4, 4);
    return image;
}

QImage WindowBackground(const SkinPicture& picture) {
    // split is the window's height with the panel closed. The bottom bar starts 42 px above it.
    // Split 400 gives bottomBar 358; height 400 is closed (a 42 px bar), height 600 is open (242
    // px of panel).
    const double w = picture.width, h = picture.height, closed = picture.split;
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    image.fill(kVideoWell);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    DrawBand(p, QRectF(0, 0, w, 30));
    DrawTitle(p, {14, 21}, 14);
    // Below the 30 px title band: a 33 px gradient bar to y 63, then 21 px of flat bar to y 84.
    p.fillRect(QRectF(0, 30, w, 33), Vertical(30, 63, kBarLight, kBarDark));
    p.fillRect(QRectF(0, 63, w, 21), kBarDark);
    // Under the video: the bar of the open-panel button, and with the panel open the panel.
    const double bottomBar = closed - 42;
    if (h > closed) {
        p.fillRect(QRectF(0, bottomBar, w, h - bottomBar), Vertical(bottomBar, h, kPanel.lighter(108), kPanel));
        p.fillRect(QRectF(0, bottomBar, w, 2), kEdge);
    } else {
        p.fillRect(QRectF(0, bottomBar, w, h - bottomBar), Vertical(bottomBar, h, kBarDark, kBarLight));
    }
    p.setPen(QPen(kEdge, 1));
    p.setBrush(Qt::NoBrush);
    // No brush, so the 7 px rounded outline goes over the fills without covering them.
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 7, 7);
    return image;
}

QImage StatusStrip(const SkinPicture& picture) {
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(image.rect(), Vertical(0, picture.height, kStatus.lighter(104), kStatus.darker(106)));
    p.setPen(kEdge);
    // Width and height minus 1 keep the 1 px outline inside the image.
    p.drawRect(QRectF(0, 0, picture.width - 1, picture.height - 1));
    return image;
}

QImage SensorBar(const SkinPicture& picture) {
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(image.rect(), Vertical(0, picture.height, kBarLight, kBarDark));
    p.setPen(kEdge);
    p.drawRect(QRectF(0, 0, picture.width - 1, picture.height - 1));
    return image;
}

}  // namespace

// A look outside the enum yields a null QImage.
QImage PaintSkinPicture(const SkinPicture& picture) {
    switch (picture.look) {
    case Look::Face: return Face(picture);
    case Look::Glyph: return GlyphPicture(picture);
    case Look::LoginPiece: return Piece(LoginWindow(), picture);
    case Look::ColourPiece: return Piece(ColourWindow(), picture);
    case Look::Digit: return Digit(picture);
    case Look::Running: return Running(picture);
    case Look::WindowBackground: return WindowBackground(picture);
    case Look::StatusStrip: return StatusStrip(picture);
    case Look::SensorBar: return SensorBar(picture);
    }
    return {};
}

}  // namespace skins
