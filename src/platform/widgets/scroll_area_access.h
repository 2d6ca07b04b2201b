#pragma once

namespace corvane {

// Has screen readers read scroll areas through an interface that answers no child for an index past
// its children. Qt's own reads past its list for such an index, and a reader asks for one whenever a
// scroll bar hides between its count of the children and its question: a page that goes away, or a
// form that no longer needs to scroll. Installed once; later calls do nothing.
void readScrollAreasWithinTheirChildren();

} // namespace corvane
