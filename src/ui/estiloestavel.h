#pragma once
// The toolkit's style caches what it paints (QPixmapCache) under a key that
// includes the palette's cacheKey(), and every palette a widget is given gets
// a new key, even with the same colours. A screen that colours its controls
// would so leave new cache entries at every open: the pixmaps are bounded by
// the cache's limit, but Qt 6 keeps the key strings of evicted entries
// (about 4 KiB per open of the classification screen, without bound).
// This style hands the real style one palette per set of colours, so a screen
// opened again finds what it painted before.
class QWidget;

namespace korva::ui {

// Gives `w` and the widgets under it the shared style (once per widget).
void aplicaEstiloEstavel(QWidget *w);

} // namespace korva::ui
