/*
 * Creates an autoreleased cell anchored at its bottom-left corner, or null if init() fails.
 */
#include "nodes/TableViewCell.h"

namespace engine {

TableViewCell* TableViewCell::create() {
    auto* cell = new TableViewCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->setAnchorPoint(Point(0, 0));
    cell->autorelease();
    return cell;
}

}  // namespace engine
