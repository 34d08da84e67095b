/*
 * Shows a long list while keeping cell nodes only for the part in view. reloadData() measures the
 * cells into m_cellStarts, sizes the container and settles the offset; didScroll() then turns the
 * offset into a range of indices, recycles cells outside it and asks the data source for those
 * missing. The table's one reference to a cell moves between m_cellsUsed and m_cellsFreed. The
 * searches rely on m_cellStarts never decreasing and on m_cellsUsed staying sorted by index.
 */
#include "nodes/TableView.h"

#include <algorithm>

namespace engine {

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize, Node* container) {
    auto* table = new TableView();
    if (!table->initWithViewSize(viewSize, container)) {
        delete table;
        return nullptr;
    }
    table->autorelease();
    table->setDataSource(dataSource);
    table->reloadData();
    return table;
}

bool TableView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!ScrollView::initWithViewSize(viewSize, container)) return false;
    ScrollView::setDirection(Direction::Vertical);
    return true;
}

TableView::~TableView() {
    for (TableViewCell* cell : m_cellsUsed) cell->release();
    for (TableViewCell* cell : m_cellsFreed) cell->release();
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    m_tableDelegate = delegate;
    ScrollView::setDelegate(delegate);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (order == m_fillOrder) return;
    m_fillOrder = order;
    // The same offset shows different cells in the two orders, so the next reload starts from cell
    // 0.
    m_showStart = true;
    if (m_dataSource) reloadData();
}

void TableView::setDirection(Direction direction) {
    ScrollView::setDirection(direction == Direction::Horizontal ? Direction::Horizontal : Direction::Vertical);
    m_showStart = true;
    if (m_dataSource) reloadData();
}

float TableView::axisLength() const { return m_cellStarts.empty() ? 0 : m_cellStarts.back(); }

void TableView::updateContentSize() {
    const unsigned count = m_dataSource ? m_dataSource->numberOfCellsInTableView(this) : 0;
    const bool horizontal = getDirection() == Direction::Horizontal;
    // Sizes 40, 60 and 50 give 0, 40, 100, 150. A negative size counts as 0, which keeps the
    // values in order for the binary searches.
    m_cellStarts.assign(1, 0.0f);
    m_cellStarts.reserve(count + 1);
    for (unsigned i = 0; i < count; ++i) {
        const Size size = m_dataSource->tableCellSizeForIndex(this, i);
        m_cellStarts.push_back(m_cellStarts.back() + std::max(0.0f, horizontal ? size.width : size.height));
    }
    // The container is never shorter than the view, so a short top-down list starts at the top.
    const Size& view = getViewSize();
    const float length = axisLength();
    getContainer()->setContentSize(horizontal ? Size(std::max(length, view.width), view.height)
                                              : Size(view.width, std::max(length, view.height)));
}

Point TableView::offsetFromIndex(unsigned index) const {
    if (index + 1 >= m_cellStarts.size()) return Point();
    if (getDirection() == Direction::Horizontal) return Point(cellStart(index), 0);
    if (m_fillOrder == VerticalFillOrder::BottomUp) return Point(0, cellStart(index));
    // Top-down cells hang from the container's upper edge, and a position is a bottom-left corner,
    // so the cell's end is subtracted: with height 150 and cells of 40, 60 and 50, cell 0 sits at
    // 110 and cell 2 at 0.
    return Point(0, getContainer()->getContentSize().height - cellStart(index + 1));
}

unsigned TableView::indexAtDistance(float distance) const {
    if (m_cellStarts.size() < 2 || distance < 0 || distance >= axisLength()) return TableViewCell::kInvalidIndex;
    // The first cell whose end lies beyond the distance.
    const auto end = std::upper_bound(m_cellStarts.begin() + 1, m_cellStarts.end(), distance);
    // With ends 40, 100 and 150, distance 40 yields 1: a boundary belongs to the cell that begins
    // there.
    return unsigned(end - (m_cellStarts.begin() + 1));
}

unsigned TableView::indexFromOffset(const Point& offset) const {
    if (getDirection() == Direction::Horizontal) return indexAtDistance(offset.x);
    if (m_fillOrder == VerticalFillOrder::BottomUp) return indexAtDistance(offset.y);
    return indexAtDistance(getContainer()->getContentSize().height - offset.y);
}

TableViewCell* TableView::cellAtIndex(unsigned index) const {
    for (TableViewCell* cell : m_cellsUsed)
        if (cell->getIdx() == index) return cell;
    return nullptr;
}

TableViewCell* TableView::dequeueCell() {
    if (m_cellsFreed.empty()) return nullptr;
    TableViewCell* cell = m_cellsFreed.front();
    m_cellsFreed.erase(m_cellsFreed.begin());
    cell->autorelease();  // our reference goes to the pool; the caller or the table retains it
    return cell;
}

// Takes a position in m_cellsUsed, not a cell index. The delegate is told while the cell still has
// its index and parent. The queue holds the reference before the container lets go, so the cell
// stays alive.
void TableView::recycle(std::size_t usedPosition) {
    TableViewCell* cell = m_cellsUsed[usedPosition];
    m_cellsUsed.erase(m_cellsUsed.begin() + std::ptrdiff_t(usedPosition));
    if (m_tableDelegate) m_tableDelegate->tableCellWillRecycle(this, cell);
    m_cellsFreed.push_back(cell);  // the reference moves with it
    cell->removeFromParentAndCleanup(true);
    cell->reset();
}

void TableView::placeCell(unsigned index, TableViewCell* cell) {
    // This becomes the reference m_cellsUsed owns. Taken first, it keeps the cell alive when its
    // queue entry is released below.
    cell->retain();
    // A data source may hand back a cell that is still in view (or still queued): take it out
    // of both lists first so that it is held once.
    for (std::size_t i = m_cellsUsed.size(); i-- > 0;)
        if (m_cellsUsed[i] == cell) recycle(i);
    auto queued = std::find(m_cellsFreed.begin(), m_cellsFreed.end(), cell);
    if (queued != m_cellsFreed.end()) {
        m_cellsFreed.erase(queued);
        cell->release();
    }
    cell->setIdx(index);
    cell->setAnchorPoint(Point(0, 0));
    cell->setPosition(offsetFromIndex(index));
    if (cell->getParent() != getContainer()) {
        if (cell->getParent()) cell->removeFromParentAndCleanup(false);
        getContainer()->addChild(cell);
    }
    auto at = std::lower_bound(m_cellsUsed.begin(), m_cellsUsed.end(), index,
                               [](const TableViewCell* c, unsigned i) { return c->getIdx() < i; });
    m_cellsUsed.insert(at, cell);
}

void TableView::updateCellAtIndex(unsigned index) {
    if (!m_dataSource || index + 1 >= m_cellStarts.size()) return;
    for (std::size_t i = 0; i < m_cellsUsed.size(); ++i) {
        if (m_cellsUsed[i]->getIdx() != index) continue;
        // Recycling first lets the data source get this cell back from dequeueCell(). It also
        // changes m_cellsUsed, so the loop must not go on afterwards.
        recycle(i);
        if (TableViewCell* cell = m_dataSource->tableCellAtIndex(this, index)) placeCell(index, cell);
        return;
    }
}

void TableView::reloadData() {
    while (!m_cellsUsed.empty()) recycle(m_cellsUsed.size() - 1);
    updateContentSize();
    const Point offset = getContentOffset();
    if (m_showStart) {
        // Cell 0 first: a top-down list shows the top of its container.
        m_showStart = false;
        const bool topDown = getDirection() == Direction::Vertical && m_fillOrder == VerticalFillOrder::TopDown;
        setContentOffset(topDown ? Point(0, minContainerOffset().y) : Point(), false);
    }
    // A shorter list must not leave the view scrolled past its end.
    relocateContainer(false);
    if (getContentOffset() == offset) didScroll();  // lay the cells out even when nothing moved
}

void TableView::didScroll() {
    // A scroll made from a data source callback only reaches the base class; laying out again here
    // would change m_cellsUsed under the loops below.
    if (m_laying || !m_dataSource) {
        ScrollView::didScroll();
        return;
    }
    m_laying = true;
    const unsigned count = unsigned(m_cellStarts.size()) - 1;
    const Size& view = getViewSize();
    const Point offset = getContentOffset();
    // The visible stretch, as distances along the axis from where cell 0 begins.
    float from = 0, to = 0;
    if (getDirection() == Direction::Horizontal) {
        from = -offset.x;
        to = from + view.width;
    } else if (m_fillOrder == VerticalFillOrder::BottomUp) {
        from = -offset.y;
        to = from + view.height;
    } else {
        const float height = getContainer()->getContentSize().height;
        // With height 150, view height 100 and offset -50, the stretch is 0 to 100: the top of the
        // list.
        from = height - (-offset.y + view.height);
        to = height + offset.y;
    }
    unsigned first = 1, last = 0;  // empty unless cells are in view
    if (count > 0 && to > 0 && from < axisLength()) {
        // With starts 0, 40, 100, 150 and a stretch of 40 to 100, both come out as 1: cells that
        // merely touch an edge are left out. As `to` is above 0, the second search passes cell 0's
        // start and its subtraction cannot wrap.
        first = unsigned(std::upper_bound(m_cellStarts.begin() + 1, m_cellStarts.end(), from) - (m_cellStarts.begin() + 1));
        last = unsigned(std::lower_bound(m_cellStarts.begin(), m_cellStarts.end() - 1, to) - m_cellStarts.begin()) - 1;
        last = std::min(last, count - 1);
    }
    // Runs backwards because recycle() erases, and before new cells are asked for, so that those
    // just freed can be reused.
    for (std::size_t i = m_cellsUsed.size(); i-- > 0;) {
        const unsigned index = m_cellsUsed[i]->getIdx();
        if (index < first || index > last) recycle(i);
    }
    for (unsigned index = first; index <= last && first <= last; ++index) {
        if (cellAtIndex(index)) continue;
        // A null cell leaves a gap; it is asked for again at the next layout.
        if (TableViewCell* cell = m_dataSource->tableCellAtIndex(this, index)) placeCell(index, cell);
    }
    m_laying = false;
    ScrollView::didScroll();
}

void TableView::touchEnded(Touch* touch) {
    // Read before the base class handles the end of the touch, which may reset the drag state.
    const bool tap = isDragging() && !isTouchMoved();
    ScrollView::touchEnded(touch);
    if (!tap || !m_tableDelegate || !getViewRect().containsPoint(touch->getLocation())) return;
    const unsigned index = indexFromOffset(getContainer()->convertToNodeSpace(touch->getLocation()));
    if (TableViewCell* cell = cellAtIndex(index)) m_tableDelegate->tableCellTouched(this, cell);
}

}  // namespace engine
