#pragma once

#include <QImage>

namespace norvalt::test {

// A picture of the grid's painting: decorated (picture buttons, row
// gradients, the current row highlighted), a column gradient, a span,
// outlined, wrapped and ellipsised texts, a fixed cell held down and a cell
// hint showing.
QImage GridGallery();

} // namespace norvalt::test
