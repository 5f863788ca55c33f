#pragma once

#include <QImage>

namespace norvalt::test {

// A picture of the grid's in-place editor: above, an editable grid whose
// editor shows the ellipsis button; below, the same grid with the editor on
// a pick-list cell and its list dropped down (the list is a window of its
// own, painted in where it shows on the screen).
QImage EditorGallery();

} // namespace norvalt::test
