#pragma once
// Draws one picture of the skin set at its own size.

#include <QFont>
#include <QImage>
#include <QRectF>

#include "skins/SkinTable.h"

namespace skins {

QImage PaintSkinPicture(const SkinPicture& picture);

// The room a button face leaves its caption, inside its edge (unpressed).
QRectF FaceCaptionArea(const SkinPicture& picture);
// The font a button face's caption is drawn in: the caption fits its room.
QFont FaceCaptionFont(const SkinPicture& picture);

}  // namespace skins
